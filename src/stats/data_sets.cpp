#include "stats/data_sets.h"

#include <array>
#include <stdexcept>

const DataTable& builtInDataSet(int number) {
  static const std::array<DataTable, builtInDataSetCount> tables = [] {
    std::array<DataTable, builtInDataSetCount> read;
    for (int k = 0; k < builtInDataSetCount; ++k) {
      DataFault fault;
      // The build's own files: a fault is the build's, found by its tests.
      if (!parseDataTable(builtInDataTexts[k], read[static_cast<std::size_t>(k)], fault))
        throw std::logic_error("built-in data set " + std::to_string(k + 1) + ": " + dataFaultInEnglish(fault));
    }
    return read;
  }();
  return tables.at(static_cast<std::size_t>(number - 1));
}
