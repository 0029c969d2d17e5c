#pragma once

#include <string_view>

#include "stats/data_table.h"

// The real data sets, numbered as the keys of their menu: Anscombe's four,
// Forbes' boiling points, the women's heights and weights, the vapour
// pressure of mercury, Longley's GNP and employment. The numbers never
// change, so that a lesson finds the same set whatever else is added.
constexpr int builtInDataSetCount = 8;

// Their CSV texts (data/sets/), generated at build time.
extern const std::string_view builtInDataTexts[builtInDataSetCount];

// Their ids, the files' stems ("anscombe-1"): what an outcome names a set
// by, whatever the language.
extern const std::string_view builtInDataNames[builtInDataSetCount];

// Set 1..builtInDataSetCount, read once.
const DataTable& builtInDataSet(int number);
