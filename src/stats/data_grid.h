#pragma once

#include <string>
#include <vector>

#include "stats/data_table.h"
#include "stats/wide_number.h"

// Data of any units on the plot's whole-number grid, one linear map per
// axis: the least value onto 10, the greatest onto 190, each rounded half
// up, worked out exactly from the decimal texts. A column whose values are
// all the same stands at 100, the plot's middle.
std::vector<int> gridColumn(const std::vector<std::string>& values);

// The table's points as the cloud (points 1..n; y grows upwards, as every
// cloud's does).
void loadDataTable(const DataTable& table);

// The data's own Pearson correlation, as a source states it (the program's
// r is that of the grid's points), exactly from the decimal texts: its sign
// and its square A² / (B·C), A, B and C the sums of the values brought to
// whole numbers. As the program's own r: every y the same gives 1.
WideFraction ownCorrelation(const DataTable& table);
