#include "stats/data_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "stats/data_sets.h"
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
  double r;  // as the sets' README gives it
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
      {1, 11, 0.816421, {{0, 118, 113}, {7, 10, 10}, {8, 154, 190}}},
      {2, 11, 0.816237, {{7, 10, 10}, {4, 136, 190}}},
      {3, 11, 0.816287, {{2, 172, 190}, {7, 10, 10}}},
      // Ten x of 8 and one of 19.
      {4, 11, 0.816521, {{0, 10, 43}, {7, 190, 190}}},
      {5, 17, 0.997210, {{0, 10, 12}, {16, 190, 190}}},
      // Height 58..72: 65 at 100; weight 115..164: 139 at 10 + 180·24/49 = 98.16.
      {6, 15, 0.995495, {{7, 100, 83}, {8, 113, 98}, {0, 10, 10}, {14, 190, 190}}},
      // 0.0002 mm at 0 °C is the least y; 4.2 mm at 160 °C only 10 + 180·4.1998/805.9998 = 10.94.
      {7, 19, 0.757792, {{0, 10, 10}, {8, 90, 11}, {18, 190, 190}}},
      {8, 16, 0.983552, {{0, 10, 13}, {15, 190, 190}}},
  };
  for (const PublishedSet& s : sets) {
    const DataTable& table = builtInDataSet(s.number);
    ASSERT_EQ(table.x.size(), s.points) << "set " << s.number;
    EXPECT_EQ(gridColumn(table.x), referenceGrid(table.x)) << "set " << s.number;
    EXPECT_EQ(gridColumn(table.y), referenceGrid(table.y)) << "set " << s.number;
    EXPECT_NEAR(ownCorrelation(table), s.r, 5e-7) << "set " << s.number;
    loadDataTable(table);
    ASSERT_EQ(cloud.n, static_cast<int>(s.points));
    for (const auto& l : s.landings) {
      EXPECT_EQ(cloud.x[l.index + 1], static_cast<float>(l.gridX)) << "set " << s.number << " point " << l.index;
      EXPECT_EQ(cloud.y[l.index + 1], static_cast<float>(l.gridY)) << "set " << s.number << " point " << l.index;
    }
    // The grid's rounding moves r only in its last digits.
    computeStats();
    EXPECT_NEAR(stats.r, s.r, 0.01) << "set " << s.number;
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

}  // namespace
