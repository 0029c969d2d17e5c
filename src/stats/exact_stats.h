#pragma once

#include <cstdint>

#include "stats/wide_number.h"

// Every coordinate of a cloud is a whole number, so the sums behind r and
// the slope are exact integers. Decisions on r and the slope (signs,
// comparisons, classes) are taken from these, never from the single-
// precision statistics, whose rounding can make a value that did not change
// look changed, or a null r look negative.
//
// With A = n·Σxy − Σx·Σy, B = n·Σx² − (Σx)² and C = n·Σy² − (Σy)²:
// slope = A / B and r² = A² / (B·C). As in computeStats, every x equal
// (B = 0) gives r = 0 and slope 0; then every y equal (C = 0) gives r = 1
// and slope 0; otherwise r and the slope have the sign of A.
struct ExactSums {
  std::int64_t n = 0;
  std::int64_t sumX = 0, sumY = 0;
  std::int64_t sumXX = 0, sumYY = 0, sumXY = 0;
};

// Of points 1..n of the current cloud; the coordinates are whole numbers
// within the plot.
ExactSums exactSums();

int signOfR(const ExactSums& s);      // -1, 0 or 1
int signOfSlope(const ExactSums& s);  // -1, 0 or 1

// -1, 0 or 1 as |r| (or |slope|) of `after` is smaller than, equal to or
// greater than that of `before`.
int compareAbsR(const ExactSums& after, const ExactSums& before);
int compareAbsSlope(const ExactSums& after, const ExactSums& before);

// -1, 0 or 1 as |r| is below, on or above the fraction p / q (p >= 0, q > 0).
int compareAbsRWith(const ExactSums& s, int p, int q);

// Exercise 2's judgement of the student's slope s, a single-precision number
// taken as the exact value it holds, against the regression slope A / B:
// -1, 0 or 1 as s is below, on or above it, and whether it lies within the
// tolerance, |s − A/B| < 1/50.
int compareWithSlope(float s, const ExactSums& sums);
bool slopeWithinTolerance(float s, const ExactSums& sums);

// The single-precision value to show for r or the slope: the value itself,
// except that an exact 0 shows as 0 (never as -0 from rounding).
float shownR(float r, const ExactSums& s);
float shownSlope(float slope, const ExactSums& s);

// The sum of the squared vertical residuals of the regression line,
// (B·C − A²) / (n·B), or C / n where every x is equal, exactly.
WideFraction leastSquaresSum(const ExactSums& s);
// The same for the line of slope m through the mean point, m taken as the
// exact value it holds: (C − 2·A·m + B·m²) / n, which is the least sum plus
// (B / n)·(m − A/B)², and C / n for every m where every x is equal. Below
// 2^400 over a denominator below 2^350 for every finite m.
WideFraction squaresSumWithSlope(float m, const ExactSums& s);
