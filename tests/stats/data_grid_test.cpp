#include "stats/data_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "stats/data_sets.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"

namespace {

// The grid value of v another way: the whole number g of 10..190 nearest
// to 10 + 180·(v − least)/range, a tie going up, found by comparing
// distances in whole numbers of ten-thousandths.
int nearestOnGrid(std::int64_t v, std::int64_t least, std::int64_t greatest) {
  const std::int64_t range = greatest - least;
  int best = 10;
  std::int64_t bestDistance = -1;
  for (int g = 10; g <= 190; ++g) {
    // |g − exact| · range; going up, a tie takes the greater g.
    const std::int64_t distance = std::llabs((g - 10) * range - 180 * (v - least));
    if (bestDistance < 0 || distance <= bestDistance) {
      best = g;
      bestDistance = distance;
    }
  }
  return best;
}

std::int64_t tenThousandths(const std::string& text) { return std::llround(std::stod(text) * 10000); }

std::vector<int> referenceGrid(const std::vector<std::string>& column) {
  std::vector<std::int64_t> v;
  for (const std::string& t : column) v.push_back(tenThousandths(t));
  std::int64_t least = v.front(), greatest = v.front();
  for (const std::int64_t k : v) {
    least = std::min(least, k);
    greatest = std::max(greatest, k);
  }
  std::vector<int> grid;
  for (const std::int64_t k : v) grid.push_back(nearestOnGrid(k, least, greatest));
  return grid;
}

struct PublishedSet {
  int number;
  std::size_t points;
  const char* r;  // as the sets' README gives it, to six decimals
  // A few points by hand: (x, y) as published and where they land.
  struct Landing {
    std::size_t index;
    int gridX, gridY;
  };
  std::vector<Landing> landings;
};

TEST(DataGrid, EachRealSetIsItsPublishedValuesUnderTheMap) {
  const PublishedSet sets[] = {
      // x 4..14: x 10 at 10 + 180·6/10 = 118; y 4.26..10.84: 8.04 at 10 + 180·3.78/6.58 = 113.40.
      {1, 11, " 0.816421", {{0, 118, 113}, {7, 10, 10}, {8, 154, 190}}},
      {2, 11, " 0.816237", {{7, 10, 10}, {4, 136, 190}}},
      {3, 11, " 0.816287", {{2, 172, 190}, {7, 10, 10}}},
      // Ten x of 8 and one of 19.
      {4, 11, " 0.816521", {{0, 10, 43}, {7, 190, 190}}},
      {5, 17, " 0.997210", {{0, 10, 12}, {16, 190, 190}}},
      // Height 58..72: 65 at 100; weight 115..164: 139 at 10 + 180·24/49 = 98.16.
      {6, 15, " 0.995495", {{7, 100, 83}, {8, 113, 98}, {0, 10, 10}, {14, 190, 190}}},
      // 0.0002 mm at 0 °C is the least y; 4.2 mm at 160 °C only 10 + 180·4.1998/805.9998 = 10.94.
      {7, 19, " 0.757792", {{0, 10, 10}, {8, 90, 11}, {18, 190, 190}}},
      {8, 16, " 0.983552", {{0, 10, 13}, {15, 190, 190}}},
  };
  for (const PublishedSet& s : sets) {
    const DataTable& table = builtInDataSet(s.number);
    ASSERT_EQ(table.x.size(), s.points) << "set " << s.number;
    EXPECT_EQ(gridColumn(table.x), referenceGrid(table.x)) << "set " << s.number;
    EXPECT_EQ(gridColumn(table.y), referenceGrid(table.y)) << "set " << s.number;
    EXPECT_EQ(formatRoundedRoot(ownCorrelation(table), 6), s.r) << "set " << s.number;
    loadDataTable(table);
    ASSERT_EQ(cloud.n, static_cast<int>(s.points));
    for (const auto& l : s.landings) {
      EXPECT_EQ(cloud.x[l.index + 1], static_cast<float>(l.gridX)) << "set " << s.number << " point " << l.index;
      EXPECT_EQ(cloud.y[l.index + 1], static_cast<float>(l.gridY)) << "set " << s.number << " point " << l.index;
    }
    // The grid's rounding moves r only in its last digits.
    computeStats();
    EXPECT_NEAR(stats.r, std::stod(s.r), 0.01) << "set " << s.number;
  }
}

TEST(DataGrid, HalvesRoundUpExactlyWhereBinaryArithmeticMissesThem) {
  // Range 0.36 from 0.1: 0.103 lies at 11.5 and 0.111 at 15.5 exactly; in
  // double precision both come out just below the half.
  EXPECT_EQ(gridColumn({"0.1", "0.46", "0.103", "0.111", "0.28"}), (std::vector<int>{10, 190, 12, 16, 100}));
  // Fifteen digits on either side of the point: beyond a double's reach.
  EXPECT_EQ(gridColumn({"100000000000000", "100000000000000.000000000000002", "100000000000000.000000000000001"}),
            (std::vector<int>{10, 190, 100}));
  // Negative values, written with different numbers of decimals.
  EXPECT_EQ(gridColumn({"-2", "-1.5", "2.000", "+0"}), (std::vector<int>{10, 33, 190, 100}));
  // Every value the same: the plot's middle.
  EXPECT_EQ(gridColumn({"3.5", "3.50", "3.5"}), (std::vector<int>{100, 100, 100}));
}

// Decimal texts a double cannot hold apart still give their r exactly.
TEST(DataGrid, TheDatasOwnRIsExactFromTheDecimalTexts) {
  const auto table = [](std::vector<std::string> x, std::vector<std::string> y) {
    DataTable t;
    t.x = std::move(x);
    t.y = std::move(y);
    return t;
  };
  const std::vector<std::string> apart = {"100000000000000", "100000000000000.000000000000001",
                                          "100000000000000.000000000000002"};
  const struct {
    const char* what;
    DataTable data;
    const char* r;
  } cases[] = {
      {"x a millionth of a billionth apart", table(apart, {"1", "2", "3"}), " 1.000"},
      {"the same, y falling", table(apart, {"3", "2", "1"}), "-1.000"},
      {"a bend", table(apart, {"1", "3", "2"}), " 0.500"},
      // A = −22, B = 20, C = 35: r = −22 / √700 = −0.8315.
      {"negative values", table({"-1", "0", "1", "2"}, {"1", "-2", "-1", "-3"}), "-0.832"},
      {"every y the same counts as 1", table({"1", "2", "3"}, {"5", "5.0", "5.00"}), " 1.000"},
      // Fifteen digits on each side of the point, and twenty rows.
      {"the widest values",
       table({"-999999999999999.999999999999999", "999999999999999.999999999999999", "0", "1"},
             {"999999999999999.999999999999999", "-999999999999999.999999999999999", "0", "-1"}),
       "-1.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatRoundedRoot(ownCorrelation(c.data), 3), c.r) << c.what;
}

// Small whole-number data against r worked out in long double, away from
// the halves where the last bits of a long double would decide.
TEST(DataGrid, TheDatasOwnRRoundsAsLongDoubleDoesAwayFromHalves) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> value(-50, 50);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> size(2, 20);
  int compared = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    DataTable t;
    const int n = size(random);
    std::vector<long double> x, y;
    for (int i = 0; i < n; ++i) {
      t.x.push_back(std::to_string(value(random)) + "." + std::to_string(digit(random)));
      t.y.push_back(std::to_string(value(random)));
      x.push_back(std::stold(t.x.back()));
      y.push_back(std::stold(t.y.back()));
    }
    long double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
      mx += x[i] / n;
      my += y[i] / n;
    }
    long double sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
      sxx += (x[i] - mx) * (x[i] - mx);
      syy += (y[i] - my) * (y[i] - my);
      sxy += (x[i] - mx) * (y[i] - my);
    }
    if (sxx == 0 || syy == 0) continue;
    const long double r = sxy / std::sqrt(sxx * syy);
    const long double thousandths = std::fabs(r) * 1000;
    if (std::fabs(thousandths - std::floor(thousandths) - 0.5L) < 1e-9L) continue;
    const long double rounded = std::round(thousandths) / 1000;
    char want[16];
    std::snprintf(want, sizeof want, "%c%.3Lf", r < 0 && rounded != 0 ? '-' : ' ', rounded);
    ASSERT_EQ(formatRoundedRoot(ownCorrelation(t), 3), want) << "trial " << trial;
    ++compared;
  }
  EXPECT_GT(compared, 2900);
}

}  // namespace
