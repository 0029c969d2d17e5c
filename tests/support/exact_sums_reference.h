#pragma once

// The sums of squared residuals of whole-number points another way than the
// program's: from the deviations d = n·x − Σx and e = n·y − Σy, in 128-bit
// integers, and their tenths rounded halves up in whole numbers.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace exact_reference {

struct Pt {
  long long x, y;
};

// num / den, den > 0.
struct Sum {
  __int128 num = 0;
  __int128 den = 1;
};

// The line through the mean point with slope m, the float taken as the
// exact value M / 2^q it holds (q below 40 here): Σ(e·2^q − M·d)² / (n²·4^q).
inline Sum sumWithSlope(const std::vector<Pt>& points, float m) {
  int q = 0;
  float scaled = m;
  while (scaled != std::floor(scaled)) {
    scaled *= 2;
    ++q;
  }
  const auto n = static_cast<__int128>(points.size());
  __int128 sumX = 0, sumY = 0;
  for (const Pt& p : points) {
    sumX += p.x;
    sumY += p.y;
  }
  Sum s;
  const auto M = static_cast<__int128>(scaled);
  for (const Pt& p : points) {
    const __int128 r = (n * p.y - sumY) * (__int128{1} << q) - M * (n * p.x - sumX);
    s.num += r * r;
  }
  s.den = n * n * (__int128{1} << (2 * q));
  return s;
}

// The least: (Σd²·Σe² − (Σde)²) / (n²·Σd²); Σe² / n² where every x is equal.
inline Sum leastSum(const std::vector<Pt>& points) {
  const auto n = static_cast<__int128>(points.size());
  __int128 sumX = 0, sumY = 0;
  for (const Pt& p : points) {
    sumX += p.x;
    sumY += p.y;
  }
  __int128 dd = 0, ee = 0, de = 0;
  for (const Pt& p : points) {
    const __int128 d = n * p.x - sumX, e = n * p.y - sumY;
    dd += d * d;
    ee += e * e;
    de += d * e;
  }
  if (dd == 0) return {ee, n * n};
  return {dd * ee - de * de, n * n * dd};
}

// " 123.4": the blank of the sign, the tenths rounded halves up.
inline std::string tenths(const Sum& s) {
  const __int128 t = (20 * s.num + s.den) / (2 * s.den);
  char text[48];
  std::snprintf(text, sizeof text, " %lld.%lld", static_cast<long long>(t / 10), static_cast<long long>(t % 10));
  return text;
}

}  // namespace exact_reference
