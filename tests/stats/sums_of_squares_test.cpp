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

// Sums worked out by hand: Σ(y − ȳ − m·(x − x̄))² through the mean point.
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
      {"two points", {{10, 20}, {30, 60}}, " 0.0", 1.0f, " 200.0"},
      // 20 · 96²; a line of slope 1 adds (B / n) = Σ(x − x̄)² = 2 · 18² · 82.5.
      {"the largest", widestCloud(), " 184320.0", 1.0f, " 237780.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactSums sums = sumsOf(c.points);
    EXPECT_EQ(formatOneDecimal(leastSquaresSum(sums)), c.least);
    EXPECT_EQ(formatOneDecimal(squaresSumWithSlope(c.slope, sums)), c.student);
  }
}

// The sum for slope m = M / 2^q as a fraction over n² · 4^q, from the deviations
// n·y − Σy and n·x − Σx, another road than the sums A, B and C.
struct Reference {
  Wide num = 0;
  Wide den = 1;
};
Reference referenceSum(const std::vector<Pt>& points, float m) {
  int q = 0;
  float scaled = m;
  while (scaled != std::floor(scaled)) {
    scaled *= 2;
    ++q;
  }
  const Wide n = static_cast<Wide>(points.size());
  Wide sumX = 0, sumY = 0;
  for (const Pt& p : points) {
    sumX += p.x;
    sumY += p.y;
  }
  Reference ref;
  const auto M = static_cast<Wide>(scaled);
  for (const Pt& p : points) {
    const Wide d = (n * p.y - sumY) * (Wide{1} << q) - M * (n * p.x - sumX);
    ref.num += d * d;
  }
  ref.den = n * n * (Wide{1} << (2 * q));
  return ref;
}

float nearestByLongDouble(const Reference& r) {
  return static_cast<float>(static_cast<long double>(r.num) / static_cast<long double>(r.den));
}

// Random clouds and the slopes the turning reaches: each sum is the float
// nearest to the exact one, the student's never below the least, and equal
// to it at the regression slope when a float holds it.
TEST(SumsOfSquares, AreTheNearestFloatsOfTheExactSumsOnRandomClouds) {
  std::mt19937 random(25);
  std::uniform_int_distribution<int> coordinate(4, 196);
  std::uniform_int_distribution<int> size(2, 20);
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<Pt> points(static_cast<std::size_t>(size(random)));
    for (Pt& p : points) p = {coordinate(random), coordinate(random)};
    const ExactSums sums = sumsOf(points);
    const float least = leastSquaresSum(sums);
    float s = 1;
    for (int turn = 0; turn < 70; ++turn) {
      s = std::tan(std::atan(s) - 0.025f);
      const float own = squaresSumWithSlope(s, sums);
      ASSERT_EQ(own, nearestByLongDouble(referenceSum(points, s))) << "trial " << trial << ", slope " << s;
      ASSERT_LE(least, own);
    }
  }
  // The regression slope 1/2 is a float: the student's sum there is the least.
  const ExactSums sums = sumsOf({{10, 10}, {20, 30}, {30, 20}});
  EXPECT_EQ(squaresSumWithSlope(0.5f, sums), leastSquaresSum(sums));
  EXPECT_EQ(leastSquaresSum(sums), 150.0f);
}

TEST(SumsOfSquares, StayExactForSlopesFarFromTheTurnedOnes) {
  const std::vector<Pt> points = {{10, 10}, {20, 30}, {40, 20}};
  const ExactSums sums = sumsOf(points);
  // Tiny slopes square their power of two past 128 bits.
  for (const float m : {std::ldexp(1.0f, -40), -std::ldexp(3.0f, -60), std::numeric_limits<float>::denorm_min()}) {
    SCOPED_TRACE(m);
    // (C − 2·A·m + B·m²) / n with C / n = 200 and A / n = 100: 200 − 200·m.
    const float own = squaresSumWithSlope(m, sums);
    EXPECT_EQ(own, static_cast<float>(200.0L - 200.0L * static_cast<long double>(m)));
  }
  // Every y equal: the sum is (B / n)·m², down to the least floats.
  const ExactSums flat = sumsOf({{10, 50}, {20, 50}, {40, 50}});
  EXPECT_EQ(squaresSumWithSlope(std::ldexp(1.0f, -60), flat), std::ldexp(1400.0f / 3.0f, -120));
  EXPECT_EQ(squaresSumWithSlope(std::ldexp(1.0f, -100), flat), 0.0f) << "below every float but 0";
  EXPECT_EQ(squaresSumWithSlope(std::ldexp(1.0f, 30), flat), std::ldexp(1400.0f / 3.0f, 60));
  EXPECT_EQ(squaresSumWithSlope(std::numeric_limits<float>::max(), flat), std::numeric_limits<float>::infinity());
}

TEST(NearestFloat, RoundsToTheNearestAndTiesToEven) {
  const auto wide = [](unsigned __int128 v) { return wideNumber(v); };
  const struct {
    const char* name;
    WideNumber num, den;
    float want;
  } cases[] = {
      {"whole", wide(12), wide(4), 3.0f},
      {"a third", wide(1), wide(3), 1.0f / 3.0f},
      {"a tie goes down to even", wide((1u << 24) + 1), wide(1), 16777216.0f},
      {"a tie goes up to even", wide((1u << 24) + 3), wide(1), 16777220.0f},
      {"past the tie", shiftedLeft(wide((1u << 24) + 1), 1) + wide(1), wide(2), 16777218.0f},
      {"large and exact", shiftedLeft(wide(5), 300), shiftedLeft(wide(1), 300), 5.0f},
      {"past the largest float", shiftedLeft(wide(1), 200), wide(1), std::numeric_limits<float>::infinity()},
      {"the least float", wide(1), shiftedLeft(wide(1), 149), std::numeric_limits<float>::denorm_min()},
      {"a tie below the normal range", wide(3), shiftedLeft(wide(1), 150), std::ldexp(1.0f, -148)},
      {"below every float", wide(1), shiftedLeft(wide(1), 151), 0.0f},
      {"zero", wide(0), wide(7), 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nearestFloat(c.num, c.den), c.want);
  }
  // Against IEEE division, exact for operands of 24 bits.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> operand(1, (1u << 24) - 1);
  for (int k = 0; k < 20000; ++k) {
    const std::uint32_t a = operand(random), b = operand(random);
    ASSERT_EQ(nearestFloat(wide(a), wide(b)), static_cast<float>(a) / static_cast<float>(b)) << a << " / " << b;
  }
}

TEST(FormatOneDecimal, WritesTheSignPositionTheDigitsAndOneDecimal) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0.0"},
      {0.04f, " 0.0"},
      {0.05f, " 0.1"},
      {8.75f, " 8.8"},
      {12.25f, " 12.3"},
      {178.571426f, " 178.6"},
      {9.96f, " 10.0"},
      {184320.0f, " 184320.0"},
      {722000.5f, " 722000.5"},
      {-2.5f, "-2.5"},
      {-0.0f, " 0.0"},
      {1e20f, " 100000002004087734272.0"},  // the float's own digits
      {std::numeric_limits<float>::quiet_NaN(), " 0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatOneDecimal(c.value), c.text) << c.value;
}

}  // namespace
