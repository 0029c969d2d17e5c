#include "stats/data_grid.h"

#include <algorithm>
#include <cmath>

#include "stats/point_cloud.h"

std::vector<int> gridColumn(const std::vector<std::string>& values) {
  const std::vector<ScaledDecimal> v = scaledColumn(values);
  std::vector<int> grid;
  if (v.empty()) return grid;
  const auto [low, high] =
      std::minmax_element(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.units < b.units; });
  const __int128 least = low->units, range = high->units - least;
  for (const ScaledDecimal& value : v) {
    if (range == 0) {
      grid.push_back(100);
      continue;
    }
    // floor(10 + 180·(v − least)/range + 1/2), every term a whole number:
    // values and range stay below 10^31, so the products fit.
    const __int128 numerator = 21 * range + 360 * (value.units - least);
    grid.push_back(static_cast<int>(numerator / (2 * range)));
  }
  return grid;
}

void loadDataTable(const DataTable& table) {
  const std::vector<int> xs = gridColumn(table.x), ys = gridColumn(table.y);
  cloud.n = static_cast<int>(xs.size());
  for (int i = 1; i <= cloud.n; ++i) {
    cloud.x[i] = static_cast<float>(xs[static_cast<std::size_t>(i - 1)]);
    cloud.y[i] = static_cast<float>(ys[static_cast<std::size_t>(i - 1)]);
  }
}

namespace {

// The column's values from their exact form: one rounding to double and a
// division by a power of ten that double holds exactly.
std::vector<double> valuesOf(const std::vector<std::string>& column) {
  std::vector<double> values;
  for (const ScaledDecimal& v : scaledColumn(column))
    values.push_back(static_cast<double>(v.units) / std::pow(10.0, v.scale));
  return values;
}

}  // namespace

double ownCorrelation(const DataTable& table) {
  const std::size_t n = table.x.size();
  const std::vector<double> x = valuesOf(table.x), y = valuesOf(table.y);
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < n; ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  // As the program's own r: every y the same counts as r = 1.
  if (syy == 0) return 1;
  return sxy / std::sqrt(sxx * syy);
}
