#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "stats/exact_stats.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"
#include "stats/wide_number.h"
#include "support/exact_sums_reference.h"

namespace {

using Wide = __int128;

struct Pt {
  int x, y;
};

ExactSums sumsOf(const std::vector<Pt>& points) {
  cloud = PointCloud{};
  cloud.n = static_cast<int>(points.size());
  for (int i = 1; i <= cloud.n; ++i) {
    cloud.x[i] = static_cast<float>(points[static_cast<std::size_t>(i - 1)].x);
    cloud.y[i] = static_cast<float>(points[static_cast<std::size_t>(i - 1)].y);
  }
  return exactSums();
}

// The twenty points farthest from any line: half at the bottom of the
// cursor's range, half at its top, in pairs on one x.
std::vector<Pt> widestCloud() {
  std::vector<Pt> points;
  for (int k = 0; k < 10; ++k) {
    points.push_back({10 + 18 * k, 4});
    points.push_back({10 + 18 * k, 196});
  }
  return points;
}

// Sums worked out by hand: Σ(y − ȳ − m·(x − x̄))² through the mean point,
// each rounded to a tenth from its exact value, halves up.
TEST(SumsOfSquares, EqualTheSumsWorkedOutByHandToTheirPrintedDigits) {
  const struct {
    const char* name;
    std::vector<Pt> points;
    const char* least;
    float slope;  // of the student's line
    const char* student;
  } cases[] = {
      {"on a line", {{10, 10}, {20, 20}, {30, 30}}, " 0.0", 0.5f, " 50.0"},
      {"on a line, turned flat", {{10, 10}, {20, 20}, {30, 30}}, " 0.0", 0.0f, " 200.0"},
      {"on a line, the line itself", {{10, 10}, {20, 20}, {30, 30}}, " 0.0", 1.0f, " 0.0"},
      // A = 300, B = 1400, C = 600: (B·C − A²) / (n·B) = 750000 / 4200.
      {"a fraction", {{10, 10}, {20, 30}, {40, 20}}, " 178.6", 0.0f, " 200.0"},
      // B = 0: every line through the mean has C / n = 1400 / 3.
      {"every x equal", {{50, 10}, {50, 20}, {50, 40}}, " 466.7", 1.0f, " 466.7"},
      {"every x equal, a steep line", {{50, 10}, {50, 20}, {50, 40}}, " 466.7", -57.0f, " 466.7"},
      // C / n = 35 / 4 = 8.75: the half goes up.
      {"a half", {{50, 10}, {50, 11}, {50, 12}, {50, 14}}, " 8.8", 3.0f, " 8.8"},
      // C = 0: the least sum is 0, the student's (B / n)·m² = 1400 / 3 · 1.
      {"every y equal", {{10, 50}, {20, 50}, {40, 50}}, " 0.0", -1.0f, " 466.7"},
      {"every y equal, flat", {{10, 50}, {20, 50}, {40, 50}}, " 0.0", 0.0f, " 0.0"},
      // A = −57960, B = 81000, C = 82019: 3284177400 / 324000 = 10136.35
      // exactly, whose nearest float, 10136.349609375, is below the half.
      {"a half the nearest float misses", {{10, 96}, {190, 23}, {95, 10}, {25, 190}}, " 10136.4", 0.0f, " 20504.8"},
      {"two points", {{10, 20}, {30, 60}}, " 0.0", 1.0f, " 200.0"},
      // 20 · 96²; a line of slope 1 adds (B / n) = Σ(x − x̄)² = 2 · 18² · 82.5.
      {"the largest", widestCloud(), " 184320.0", 1.0f, " 237780.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactSums sums = sumsOf(c.points);
    EXPECT_EQ(formatRounded(leastSquaresSum(sums), 1), c.least);
    EXPECT_EQ(formatRounded(squaresSumWithSlope(c.slope, sums), 1), c.student);
  }
}

std::vector<exact_reference::Pt> referencePoints(const std::vector<Pt>& points) {
  std::vector<exact_reference::Pt> out;
  for (const Pt& p : points) out.push_back({p.x, p.y});
  return out;
}

WideNumber wide(Wide v) { return wideNumber(static_cast<unsigned __int128>(v)); }

// The fraction is num / den exactly: cross-multiplied.
::testing::AssertionResult isExactly(const WideFraction& f, const WideNumber& num, const WideNumber& den) {
  if (!f.negative && compare(f.num * den, num * f.den) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << decimalDigits(f.num) << " / " << decimalDigits(f.den) << ", not "
                                       << decimalDigits(num) << " / " << decimalDigits(den);
}

// Random clouds and the slopes the turning reaches: each sum is the exact
// one, the student's never below the least, and equal to it at the
// regression slope when a float holds it.
TEST(SumsOfSquares, AreTheExactSumsOnRandomClouds) {
  std::mt19937 random(25);
  std::uniform_int_distribution<int> coordinate(4, 196);
  std::uniform_int_distribution<int> size(2, 20);
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<Pt> points(static_cast<std::size_t>(size(random)));
    for (Pt& p : points) p = {coordinate(random), coordinate(random)};
    const ExactSums sums = sumsOf(points);
    const WideFraction least = leastSquaresSum(sums);
    const exact_reference::Sum leastRef = exact_reference::leastSum(referencePoints(points));
    ASSERT_TRUE(isExactly(least, wide(leastRef.num), wide(leastRef.den))) << "trial " << trial;
    float s = 1;
    for (int turn = 0; turn < 70; ++turn) {
      s = std::tan(std::atan(s) - 0.025f);
      const WideFraction own = squaresSumWithSlope(s, sums);
      const exact_reference::Sum ref = exact_reference::sumWithSlope(referencePoints(points), s);
      ASSERT_TRUE(isExactly(own, wide(ref.num), wide(ref.den))) << "trial " << trial << ", slope " << s;
      ASSERT_LE(compare(least.num * own.den, own.num * least.den), 0);
    }
  }
  // The regression slope 1/2 is a float: the student's sum there is the least.
  const ExactSums sums = sumsOf({{10, 10}, {20, 30}, {30, 20}});
  EXPECT_TRUE(isExactly(squaresSumWithSlope(0.5f, sums), wide(150), wide(1)));
  EXPECT_TRUE(isExactly(leastSquaresSum(sums), wide(150), wide(1)));
}

TEST(SumsOfSquares, StayExactForSlopesFarFromTheTurnedOnes) {
  const std::vector<Pt> points = {{10, 10}, {20, 30}, {40, 20}};
  const ExactSums sums = sumsOf(points);
  const auto power = [](int bits) { return shiftedLeft(wideNumber(1), bits); };
  // Tiny slopes square their power of two past 128 bits. (C − 2·A·m + B·m²) / n
  // with C / n = 200, A / n = 100 and B / n = 1400 / 3.
  EXPECT_TRUE(isExactly(squaresSumWithSlope(std::ldexp(1.0f, -40), sums),
                        wide(3 * 200) * power(80) - wide(3 * 200) * power(40) + wide(1400), wide(3) * power(80)));
  EXPECT_TRUE(isExactly(squaresSumWithSlope(-std::ldexp(3.0f, -60), sums),
                        wide(3 * 200) * power(120) + wide(3 * 600) * power(60) + wide(1400 * 9), wide(3) * power(120)));
  EXPECT_TRUE(isExactly(squaresSumWithSlope(std::numeric_limits<float>::denorm_min(), sums),
                        wide(3 * 200) * power(298) - wide(3 * 200) * power(149) + wide(1400), wide(3) * power(298)));
  // Every y equal: the sum is (B / n)·m², however small or large m is.
  const ExactSums flat = sumsOf({{10, 50}, {20, 50}, {40, 50}});
  EXPECT_TRUE(isExactly(squaresSumWithSlope(std::ldexp(1.0f, -100), flat), wide(1400), wide(3) * power(200)));
  EXPECT_TRUE(isExactly(squaresSumWithSlope(std::ldexp(1.0f, 30), flat), wide(1400) * power(60), wide(3)));
  // The largest float, (2^24 − 1) · 2^104.
  const WideNumber largest = wide((1 << 24) - 1) * power(104);
  EXPECT_TRUE(
      isExactly(squaresSumWithSlope(std::numeric_limits<float>::max(), flat), wide(1400) * largest * largest, wide(3)));
}

}  // namespace
