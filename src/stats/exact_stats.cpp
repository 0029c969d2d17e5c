#include "stats/exact_stats.h"

#include <cmath>

#include "stats/point_cloud.h"

namespace {

using Wide = __int128;

// A fraction num / den with den > 0; both fit in 64 bits for a cloud of
// at most 20 points within the plot, so cross products fit in 128.
struct Fraction {
  Wide num;
  Wide den;
};

Wide crossA(const ExactSums& s) { return Wide{s.n} * s.sumXY - Wide{s.sumX} * s.sumY; }
Wide crossB(const ExactSums& s) { return Wide{s.n} * s.sumXX - Wide{s.sumX} * s.sumX; }
Wide crossC(const ExactSums& s) { return Wide{s.n} * s.sumYY - Wide{s.sumY} * s.sumY; }

int sign(Wide v) { return (v > 0) - (v < 0); }

int compare(const Fraction& a, const Fraction& b) { return sign(a.num * b.den - b.num * a.den); }

// r² as a fraction, by the rules in their order.
Fraction rSquared(const ExactSums& s) {
  const Wide b = crossB(s);
  if (b == 0) return {0, 1};
  const Wide c = crossC(s);
  if (c == 0) return {1, 1};
  const Wide a = crossA(s);
  return {a * a, b * c};
}

Fraction absSlope(const ExactSums& s) {
  const Wide b = crossB(s);
  if (b == 0) return {0, 1};
  const Wide a = crossA(s);
  // With every y equal A is 0 as well: the slope is 0.
  return {a < 0 ? -a : a, b};
}

// The regression slope A / B (0 where every x is equal), den > 0.
Fraction slope(const ExactSums& s) {
  const Wide b = crossB(s);
  if (b == 0) return {0, 1};
  return {crossA(s), b};
}

// -1, 0 or 1 as s, exactly as it is held, is below, on or above f. For a
// cloud within the plot |f| < 2^30 and its denominator is below 2^31, which
// bounds the products below.
int compareFloat(float s, const Fraction& f) {
  if (std::isinf(s)) return s > 0 ? 1 : -1;
  if (s == 0) return -sign(f.num);
  int e = 0;
  const float m = std::frexp(s, &e);  // s = m · 2^e, 0.5 <= |m| < 1
  const Wide mantissa = static_cast<Wide>(std::ldexp(m, 24));
  const int power = e - 24;  // s = mantissa · 2^power
  if (power >= 0) {
    if (power > 40) return s > 0 ? 1 : -1;  // |s| >= 2^40 > |f|
    return sign(mantissa * f.den * (Wide{1} << power) - f.num);
  }
  if (-power > 90) {
    // |s| < 2^-66, below every non-zero |f|.
    return f.num == 0 ? (s > 0 ? 1 : -1) : -sign(f.num);
  }
  return sign(mantissa * f.den - f.num * (Wide{1} << -power));
}

unsigned __int128 magnitude(Wide v) { return static_cast<unsigned __int128>(v < 0 ? -v : v); }

}  // namespace

ExactSums exactSums() {
  ExactSums s;
  s.n = cloud.n;
  for (int i = 1; i <= cloud.n; ++i) {
    const std::int64_t x = std::lround(cloud.x[i]);
    const std::int64_t y = std::lround(cloud.y[i]);
    s.sumX += x;
    s.sumY += y;
    s.sumXX += x * x;
    s.sumYY += y * y;
    s.sumXY += x * y;
  }
  return s;
}

int signOfR(const ExactSums& s) {
  if (crossB(s) == 0) return 0;
  if (crossC(s) == 0) return 1;
  return sign(crossA(s));
}

int signOfSlope(const ExactSums& s) {
  if (crossB(s) == 0) return 0;
  return sign(crossA(s));
}

int compareAbsR(const ExactSums& after, const ExactSums& before) { return compare(rSquared(after), rSquared(before)); }

int compareAbsSlope(const ExactSums& after, const ExactSums& before) {
  return compare(absSlope(after), absSlope(before));
}

int compareAbsRWith(const ExactSums& s, int p, int q) {
  return compare(rSquared(s), Fraction{Wide{p} * p, Wide{q} * q});
}

float shownR(float r, const ExactSums& s) { return signOfR(s) == 0 ? 0.0f : r; }

float shownSlope(float slope, const ExactSums& s) { return signOfSlope(s) == 0 ? 0.0f : slope; }

int compareWithSlope(float s, const ExactSums& sums) { return compareFloat(s, slope(sums)); }

bool slopeWithinTolerance(float s, const ExactSums& sums) {
  // A/B − 1/50 < s < A/B + 1/50, both limits over 50·B.
  const Fraction b = slope(sums);
  return compareFloat(s, {50 * b.num - b.den, 50 * b.den}) > 0 && compareFloat(s, {50 * b.num + b.den, 50 * b.den}) < 0;
}

WideFraction leastSquaresSum(const ExactSums& s) {
  if (s.n <= 0) return {};
  const Wide b = crossB(s);
  const Wide c = crossC(s);
  if (b == 0) return {false, wideNumber(magnitude(c)), wideNumber(magnitude(s.n))};
  const Wide a = crossA(s);
  // Cauchy-Schwarz: B·C >= A².
  return {false, wideNumber(magnitude(b * c - a * a)), wideNumber(magnitude(Wide{s.n} * b))};
}

WideFraction squaresSumWithSlope(float m, const ExactSums& s) {
  if (s.n <= 0 || !std::isfinite(m)) return {};
  const Wide a = crossA(s);
  const Wide b = crossB(s);
  const Wide c = crossC(s);
  if (m == 0) return {false, wideNumber(magnitude(c)), wideNumber(magnitude(s.n))};
  // m = M · 2^e with M a whole number of at most 24 bits.
  int e = 0;
  const float fraction = std::frexp(m, &e);
  const auto mantissa = static_cast<Wide>(std::ldexp(fraction, 24));
  e -= 24;
  const unsigned __int128 bm2 = magnitude(b * mantissa * mantissa);  // B·M², below 2^71
  const unsigned __int128 am2 = magnitude(2 * a * mantissa);         // 2·|A·M|, below 2^49
  const bool twoAmPositive = (a > 0) == (mantissa > 0) && a != 0;
  // Over n·4^-e for a negative e, over n otherwise; the sum is never negative.
  const int q = e < 0 ? -e : 0;
  const int p = e > 0 ? e : 0;
  const WideNumber square = shiftedLeft(wideNumber(magnitude(c)), 2 * q) + shiftedLeft(wideNumber(bm2), 2 * p);
  const WideNumber middle = shiftedLeft(wideNumber(am2), q + p);
  const WideNumber num = twoAmPositive ? square - middle : square + middle;
  return {false, num, shiftedLeft(wideNumber(magnitude(s.n)), 2 * q)};
}
