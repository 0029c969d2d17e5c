#include "stats/data_grid.h"

#include <algorithm>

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

// A column's values less its least one: whole numbers from 0, below 2^101.
// r does not change when a column moves or is scaled, and every sum below
// stays positive.
std::vector<WideNumber> fromLeast(const std::vector<std::string>& column) {
  const std::vector<ScaledDecimal> v = scaledColumn(column);
  __int128 least = v.front().units;
  for (const ScaledDecimal& value : v) least = std::min(least, value.units);
  std::vector<WideNumber> out;
  for (const ScaledDecimal& value : v) out.push_back(wideNumber(static_cast<unsigned __int128>(value.units - least)));
  return out;
}

}  // namespace

WideFraction ownCorrelation(const DataTable& table) {
  const std::vector<WideNumber> x = fromLeast(table.x), y = fromLeast(table.y);
  const WideNumber n = wideNumber(x.size());
  WideNumber sx, sy, sxx, syy, sxy;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sx = sx + x[i];
    sy = sy + y[i];
    sxx = sxx + x[i] * x[i];
    syy = syy + y[i] * y[i];
    sxy = sxy + x[i] * y[i];
  }
  // A, B and C stay below 2^212, their products below 2^424.
  const WideNumber b = n * sxx - sx * sx;
  const WideNumber c = n * syy - sy * sy;
  if (isZero(b)) return {};
  if (isZero(c)) return {false, wideNumber(1), wideNumber(1)};
  const WideNumber plus = n * sxy, minus = sx * sy;
  const bool negative = compare(plus, minus) < 0;
  const WideNumber a = negative ? minus - plus : plus - minus;
  return {negative, a * a, b * c};
}
