/*
 * Checks the exact statistics of a cloud (the signs of r and of the slope, their comparison
 * between two clouds, and the tolerance on a given slope) against fractions of 128-bit whole
 * numbers. CloudSource makes random clouds and moves, reference works out one cloud independently,
 * and sumsOf loads it into the global cloud and returns the sums under test. Fractions are
 * compared by cross products, so nothing is rounded and a tie is a true tie. computeStats works on
 * whichever cloud was loaded last, so the order of the sumsOf calls matters.
 */
#include "stats/exact_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "stats/point_cloud.h"

namespace {

using Wide = __int128;

struct Pt {
  int x, y;
};

// r² and |slope| as fractions worked out another way: from the deviations
// n·x − Σx and n·y − Σy, whose sums of products are n times A, B and C.
struct Reference {
  // The extra factor n cancels in both fractions. With at most 20 points and coordinates from 4 to
  // 196, sxx stays below 7.4·10^7, but the cross product of two r² fractions can come near
  // 3·10^31, far beyond 64 bits.
  Wide sxy = 0, sxx = 0, syy = 0;
  // The order of the two rules matters when all points coincide and both sums are 0: equal x comes
  // first and gives 0, not 1.
  int signOfR() const {
    if (sxx == 0) return 0;
    if (syy == 0) return 1;
    return (sxy > 0) - (sxy < 0);
  }
  int signOfSlope() const { return sxx == 0 ? 0 : (sxy > 0) - (sxy < 0); }
  // r² = num / den.
  Wide rNum() const { return sxx == 0 ? 0 : syy == 0 ? 1 : sxy * sxy; }
  // Always positive, so multiplying across never turns a comparison round. The special cases
  // become plain fractions, 0/1 for equal x and 1/1 for equal y.
  Wide rDen() const { return sxx == 0 || syy == 0 ? 1 : sxx * syy; }
  Wide slopeNum() const { return sxx == 0 ? 0 : sxy < 0 ? -sxy : sxy; }
  Wide slopeDen() const { return sxx == 0 ? 1 : sxx; }
};

Reference reference(const std::vector<Pt>& points) {
  const Wide n = static_cast<Wide>(points.size());
  Wide sumX = 0, sumY = 0;
  for (const Pt& p : points) {
    sumX += p.x;
    sumY += p.y;
  }
  Reference ref;
  for (const Pt& p : points) {
    // Scaling by n avoids a division for the mean: x values 10, 20, 20 give 30 - 50 = -20, then 10
    // and 10.
    const Wide dx = n * p.x - sumX;
    const Wide dy = n * p.y - sumY;
    ref.sxy += dx * dy;
    ref.sxx += dx * dx;
    ref.syy += dy * dy;
  }
  return ref;
}

int sign(Wide v) { return (v > 0) - (v < 0); }

// Replaces the global cloud and leaves it loaded, which the later calls of computeStats rely on.
// The conversion to float is exact for coordinates this small.
ExactSums sumsOf(const std::vector<Pt>& points) {
  cloud = PointCloud{};
  cloud.n = static_cast<int>(points.size());
  for (int i = 1; i <= cloud.n; ++i) {
    cloud.x[i] = static_cast<float>(points[static_cast<std::size_t>(i - 1)].x);
    cloud.y[i] = static_cast<float>(points[static_cast<std::size_t>(i - 1)].y);
  }
  return exactSums();
}

std::string describe(const std::vector<Pt>& points) {
  std::string text;
  for (const Pt& p : points) text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") ";
  return text;
}

// Clouds, and moves of one of their points, of the kinds that leave r or
// the slope unchanged in truth: no move, a vertical move at the mean of x,
// a mirror image, few distinct coordinates, all on one x or one y; and
// plain random ones.
class CloudSource {
 public:
  explicit CloudSource(unsigned seed) : random_(seed) {}

  // Kinds 1 to 3 draw from ever fewer places (a lattice of step 3, then nine places far apart,
  // then nine side by side), which makes repeated points and equal statistics likely.
  std::vector<Pt> cloud() {
    const int n = pick(2, 20);
    const int kind = pick(0, 3);
    std::vector<Pt> points(static_cast<std::size_t>(n));
    for (Pt& p : points) {
      switch (kind) {
        case 0:
          p = {pick(4, 196), pick(7, 196)};
          break;
        case 1:
          p = {4 + 3 * pick(0, 64), 4 + 3 * pick(1, 64)};
          break;
        case 2:
          p = {10 + 60 * pick(0, 2), 10 + 60 * pick(0, 2)};
          break;
        default:
          p = {pick(99, 101), pick(99, 101)};
          break;
      }
    }
    // One cloud in ten gets a single x, and one in ten of the others a single y, so that the
    // special rules also come up with many points.
    if (pick(0, 9) == 0) {
      for (Pt& p : points) p.x = points[0].x;
    } else if (pick(0, 9) == 0) {
      for (Pt& p : points) p.y = points[0].y;
    }
    return points;
  }

  std::vector<Pt> moved(std::vector<Pt> points) {
    const std::size_t k = static_cast<std::size_t>(pick(0, static_cast<int>(points.size()) - 1));
    switch (pick(0, 4)) {
      case 0:
        break;
      case 1: {
        // A point placed at the mean of x, then moved up or down.
        long sumX = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
          if (i != k) sumX += points[i].x;
        const long rest = static_cast<long>(points.size()) - 1;
        // A point can stand on the mean of the others only if that mean is a whole number; if not,
        // the cloud is returned unmoved.
        if (rest > 0 && sumX % rest == 0) {
          // Here the point leaves the mean of x where it was and adds nothing to sxx or sxy
          // whatever its height, so the slope stays the same while syy, and with it r, may change.
          points[k].x = static_cast<int>(sumX / rest);
          std::vector<Pt> before = points;
          before[k].y = pick(7, 196);
          points[k].y = pick(7, 196);
          // The caller's own cloud still has the point at its old x, so the matching cloud before
          // the move is kept for takeBefore.
          pending_ = before;
        }
        break;
      }
      case 2:
        // Maps 4..196 onto itself. r and the slope only change sign, so their absolute values must
        // tie.
        for (Pt& p : points) p.x = 200 - p.x;
        break;
      case 3:
        points[k].y = 203 - points[k].y;
        break;
      default:
        points[k] = {pick(4, 196), pick(7, 196)};
        break;
    }
    return points;
  }

  // The cloud before the move, when the move chose its own.
  bool takeBefore(std::vector<Pt>& into) {
    if (pending_.empty()) return false;
    into = pending_;
    // Emptied so that a later move that sets no cloud of its own is not paired with this one.
    pending_.clear();
    return true;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  std::mt19937 random_;
  std::vector<Pt> pending_;
};

TEST(ExactStats, AgreesWithRationalArithmeticOnRandomClouds) {
  CloudSource source(20240611);
  std::set<int> rOutcomes, slopeOutcomes, classes;
  for (int trial = 0; trial < 200000; ++trial) {
    std::vector<Pt> before = source.cloud();
    std::vector<Pt> after = source.moved(before);
    source.takeBefore(before);
    SCOPED_TRACE("before " + describe(before) + "after " + describe(after));
    const Reference r0 = reference(before);
    const Reference r1 = reference(after);
    const ExactSums s0 = sumsOf(before);
    // Must come after s0: it leaves the moved cloud loaded, and computeStats below is compared
    // with s1 and r1.
    const ExactSums s1 = sumsOf(after);

    ASSERT_EQ(signOfR(s1), r1.signOfR());
    ASSERT_EQ(signOfSlope(s1), r1.signOfSlope());

    // The sign of r1² - r0² over a common denominator. Swapping the arguments must turn the sign,
    // which the second assertion checks.
    const int rWant = sign(r1.rNum() * r0.rDen() - r0.rNum() * r1.rDen());
    ASSERT_EQ(compareAbsR(s1, s0), rWant);
    ASSERT_EQ(compareAbsR(s0, s1), -rWant);
    rOutcomes.insert(rWant);

    const int slopeWant = sign(r1.slopeNum() * r0.slopeDen() - r0.slopeNum() * r1.slopeDen());
    ASSERT_EQ(compareAbsSlope(s1, s0), slopeWant);
    ASSERT_EQ(compareAbsSlope(s0, s1), -slopeWant);
    slopeOutcomes.insert(slopeWant);

    for (int k = 1; k <= 5; ++k) {
      // |r| against k/5 is r² against k²/25. For r = 0.8 and k = 4 this is 25·0.64 - 16 = 0, a
      // tie.
      const int limitWant = sign(25 * r1.rNum() - k * k * r1.rDen());
      ASSERT_EQ(compareAbsRWith(s1, k, 5), limitWant) << "against " << k << "/5";
      if (limitWant == 0) classes.insert(k);
    }

    computeStats();
    // Rounding can leave the single-precision r slightly off 0 when the exact one is 0. The shown
    // value must then be 0, and otherwise the float unchanged.
    ASSERT_EQ(shownR(stats.r, s1), r1.signOfR() == 0 ? 0.0f : stats.r);
    ASSERT_EQ(shownSlope(stats.slope, s1), r1.signOfSlope() == 0 ? 0.0f : stats.slope);
  }
  // The clouds reached every outcome, ties and limits among them.
  EXPECT_EQ(rOutcomes, (std::set<int>{-1, 0, 1}));
  EXPECT_EQ(slopeOutcomes, (std::set<int>{-1, 0, 1}));
  EXPECT_TRUE(classes.count(5)) << "|r| = 1";
}

// The coinciding points meet both rules and must follow the one for equal x. In the null r cloud
// no two coordinates are equal, yet 5·Σxy = 5·73305 = 366525 = 543·675 = Σx·Σy, so r is exactly 0
// although neither mean of x nor any single term shows it.
TEST(ExactStats, TheRulesOfTheDegenerateCloudsComeInTheirOrder) {
  const struct {
    const char* name;
    std::vector<Pt> points;
    int rSign, slopeSign;
    int onOne;  // compareAbsRWith(1, 1)
  } cases[] = {
      {"every x equal", {{10, 50}, {10, 60}, {10, 70}}, 0, 0, -1},
      {"coinciding points", {{10, 50}, {10, 50}}, 0, 0, -1},
      {"every y equal", {{10, 50}, {20, 50}, {30, 50}}, 1, 0, 0},
      {"falling pair", {{10, 40}, {20, 20}}, -1, -1, 0},
      {"r 0.8", {{10, 10}, {20, 30}, {30, 20}, {40, 40}}, 1, 1, -1},
      {"null r", {{181, 177}, {30, 150}, {25, 108}, {185, 76}, {122, 164}}, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactSums s = sumsOf(c.points);
    EXPECT_EQ(signOfR(s), c.rSign);
    EXPECT_EQ(signOfSlope(s), c.slopeSign);
    EXPECT_EQ(compareAbsRWith(s, 1, 1), c.onOne);
  }
}

// The student's slope against the regression slope, worked out another
// way: s scaled by 2^60 to a whole number (exact for 2^-20 <= |s| < 2^12,
// whose 24 bits then lie within the scale).
int referenceCompare(float s, Wide num, Wide den) {
  // Scaled values stay below 2^72 and the denominators used here below 2^32, so the products below
  // fit in 128 bits.
  const Wide scaled = static_cast<Wide>(std::ldexp(static_cast<long double>(s), 60));
  return sign(scaled * den - num * (Wide{1} << 60));
}

TEST(ExactStats, TheStudentsSlopeIsJudgedAsTheExactValueItHolds) {
  std::mt19937 random(7);
  CloudSource source(99);
  for (int trial = 0; trial < 100000; ++trial) {
    const std::vector<Pt> points = source.cloud();
    SCOPED_TRACE(describe(points));
    const Reference ref = reference(points);
    const ExactSums sums = sumsOf(points);
    computeStats();
    // b = sxy / sxx with the sign kept; 0 where every x is equal.
    const Wide bNum = ref.sxx == 0 ? 0 : ref.sxy;
    const Wide bDen = ref.sxx == 0 ? 1 : ref.sxx;
    // Slopes near the regression slope and near either limit, a few units
    // in the last place apart, and turned ones.
    const float b = ref.sxx == 0 ? 0 : stats.slope;
    // A third of the trials start at the slope itself and a third at each limit. As b and 0.02f
    // are both rounded, the few steps that follow can fall on either side of the exact boundary.
    const float centre = std::uniform_int_distribution<int>(0, 2)(random) == 0   ? b
                         : std::uniform_int_distribution<int>(0, 1)(random) == 0 ? b - 0.02f
                                                                                 : b + 0.02f;
    float s = centre;
    // Moves s by up to three neighbouring floats, with k counting down to 0 from either side.
    for (int k = std::uniform_int_distribution<int>(-3, 3)(random); k != 0; k += k > 0 ? -1 : 1)
      s = std::nextafter(s, k > 0 ? 1e9f : -1e9f);
    // Outside this span the scaled whole number need not be exact; the next test covers such
    // slopes with fixed cases.
    if (std::fabs(s) < 0x1p-20f || std::fabs(s) >= 0x1p12f) continue;
    ASSERT_EQ(compareWithSlope(s, sums), referenceCompare(s, bNum, bDen)) << "s " << s;
    // b - 1/50 and b + 1/50 as fractions over 50·bDen. Both comparisons are strict, so a slope
    // exactly on a limit is outside.
    const bool within =
        referenceCompare(s, 50 * bNum - bDen, 50 * bDen) > 0 && referenceCompare(s, 50 * bNum + bDen, 50 * bDen) < 0;
    ASSERT_EQ(slopeWithinTolerance(s, sums), within) << "s " << s;
  }
}

// Fixed cases at the scales the random test leaves out, from the smallest positive float to 3e30.
// Against 1/50 a slope of 0 lies exactly on the limit and fails, and the smallest step towards
// 1/50 passes, which a difference rounded to float could not tell apart.
TEST(ExactStats, TheToleranceHoldsAtEveryScaleOfTheStudentsSlope) {
  const std::vector<Pt> fiftieth = {{10, 50}, {60, 51}};       // b = 1/50
  const std::vector<Pt> minusFiftieth = {{10, 51}, {60, 50}};  // b = -1/50
  const std::vector<Pt> flat = {{10, 50}, {60, 50}};           // b = 0
  const float tiny = std::numeric_limits<float>::denorm_min();
  const struct {
    const char* name;
    const std::vector<Pt>* points;
    float s;
    int order;  // compareWithSlope
    bool within;
  } cases[] = {
      {"0 is exactly 1/50 from 1/50", &fiftieth, 0.0f, -1, false},
      {"a tiny positive slope is inside", &fiftieth, tiny, -1, true},
      {"a tiny negative slope is outside", &fiftieth, -tiny, -1, false},
      {"mirrored: a tiny negative slope is inside", &minusFiftieth, -tiny, 1, true},
      {"a flat line: 0 itself", &flat, 0.0f, 0, true},
      {"a flat line: -0", &flat, -0.0f, 0, true},
      {"a flat line: 1e-30", &flat, 1e-30f, 1, true},
      {"a steep slope", &fiftieth, 3e7f, 1, false},
      {"a steeper slope", &fiftieth, -3e30f, -1, false},
      {"the float nearest 0.02 is below 1/50", &flat, 0.02f, 1, true},
      {"the float above it is outside", &flat, std::nextafter(0.02f, 1.0f), 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactSums sums = sumsOf(*c.points);
    EXPECT_EQ(compareWithSlope(c.s, sums), c.order);
    EXPECT_EQ(slopeWithinTolerance(c.s, sums), c.within);
  }
}

}  // namespace
