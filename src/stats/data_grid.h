#pragma once

#include <string>
#include <vector>

#include "stats/data_table.h"

// Data of any units on the plot's whole-number grid, one linear map per
// axis: the least value onto 10, the greatest onto 190, each rounded half
// up, worked out exactly from the decimal texts. A column whose values are
// all the same stands at 100, the plot's middle.
std::vector<int> gridColumn(const std::vector<std::string>& values);

// The table's points as the cloud (points 1..n; y grows upwards, as every
// cloud's does).
void loadDataTable(const DataTable& table);

// The data's own Pearson correlation, from its values in double precision,
// as a source states it (the program's r is that of the grid's points).
double ownCorrelation(const DataTable& table);
