#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "stats/point_cloud.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// Poisons every entry, index 0 and those above n included, so that reading
// anything but points 1..n shows up as NaN in the statistics.
void setCloud(const Points& points) {
  const float poison = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i <= 20; ++i) {
    cloud.x[i] = poison;
    cloud.y[i] = poison;
  }
  cloud.n = static_cast<int>(points.size());
  for (int i = 1; i <= cloud.n; ++i) {
    cloud.x[i] = points[i - 1].first;
    cloud.y[i] = points[i - 1].second;
  }
  stats = CloudStats{1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f};
}

void expectStats(const CloudStats& want) {
  EXPECT_EQ(stats.sumX, want.sumX) << "sumX";
  EXPECT_EQ(stats.sumY, want.sumY) << "sumY";
  EXPECT_EQ(stats.meanX, want.meanX) << "meanX";
  EXPECT_EQ(stats.meanY, want.meanY) << "meanY";
  EXPECT_EQ(stats.sxx, want.sxx) << "sxx";
  EXPECT_EQ(stats.syy, want.syy) << "syy";
  EXPECT_EQ(stats.sxy, want.sxy) << "sxy";
  EXPECT_EQ(stats.r, want.r) << "r";
  EXPECT_EQ(stats.slope, want.slope) << "slope";
}

struct StatsCase {
  const char* name;
  Points points;
  CloudStats want;  // sumX, sumY, meanX, meanY, sxx, syy, sxy, r, slope
};

TEST(ComputeStats, ReproducesWorkedCloudsBitForBit) {
  // r as the single-precision steps give it (root of syy, root of sxx,
  // their product, then the quotient): 100 / (sqrt(300) * 10) is one step
  // below the nearest float to 1 / sqrt(3).
  const std::vector<StatsCase> cases = {
      {"all on one y", {{10, 50}, {20, 50}, {30, 50}}, {60, 150, 20, 50, 200, 0, 0, 1, 0}},
      {"r 0.8", {{10, 10}, {20, 30}, {30, 20}, {40, 40}}, {100, 100, 25, 25, 500, 500, 400, 0.8f, 0.8f}},
      {"rising pair", {{10, 20}, {20, 40}}, {30, 60, 15, 30, 50, 200, 100, 1.0f, 2}},
      {"falling pair", {{10, 40}, {20, 20}}, {30, 60, 15, 30, 50, 200, -100, -1.0f, -2}},
      {"coinciding points count twice",
       {{10, 10}, {10, 10}, {20, 10}, {20, 30}},
       {60, 60, 15, 15, 100, 300, 100, 0.577350199f, 1}},
      // Not clamped: sqrt(2) squared is just below 2 in single precision.
      {"pair on y = x beyond 1", {{10, 10}, {12, 12}}, {22, 22, 11, 11, 2, 2, 2, 1.0000001f, 1}},
  };
  for (const StatsCase& c : cases) {
    SCOPED_TRACE(c.name);
    setCloud(c.points);
    PointCloud before;
    std::memcpy(&before, &cloud, sizeof cloud);
    computeStats();
    expectStats(c.want);
    EXPECT_EQ(std::memcmp(&before, &cloud, sizeof cloud), 0) << "computeStats changed the cloud";
  }
}

TEST(ComputeStats, EveryXEqualGivesFiniteZeroRAndSlope) {
  const std::vector<std::pair<const char*, Points>> clouds = {
      {"vertical line", {{50, 10}, {50, 20}, {50, 40}}},
      {"pair one above the other", {{100, 7}, {100, 196}}},
      {"all points coincide", {{50, 50}, {50, 50}, {50, 50}}},
  };
  for (const auto& [name, points] : clouds) {
    SCOPED_TRACE(name);
    setCloud(points);
    computeStats();
    EXPECT_EQ(stats.sxx, 0.0f);
    EXPECT_EQ(stats.meanX, points[0].first);
    EXPECT_TRUE(std::isfinite(stats.meanY));
    EXPECT_TRUE(std::isfinite(stats.syy));
    EXPECT_EQ(stats.r, 0.0f);
    EXPECT_EQ(stats.slope, 0.0f);
  }
}

TEST(ComputeStats, OverwritesStatisticsOfAnEarlierCloud) {
  setCloud({{10, 10}, {20, 30}, {30, 20}, {40, 40}});
  computeStats();
  // Shrink to the first two points: the two left over must not count.
  cloud.n = 2;
  computeStats();
  expectStats({30, 40, 15, 20, 50, 200, 100, 100.0f / (std::sqrt(200.0f) * std::sqrt(50.0f)), 2});
}

}  // namespace
