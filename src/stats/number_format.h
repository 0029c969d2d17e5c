#pragma once

#include <string>

#include "stats/wide_number.h"

// r or a slope as shown on the original's screens: a sign position (blank
// or '-'), the integer digits and up to three decimals without trailing
// zeros. The magnitude is cut, not rounded, after 0.00005 has been added.
std::string formatNumber(float v);

// A number of the additions: the exact value rounded to the nearest with
// `decimals` fixed decimals, halves away from zero, after a sign position
// ('-', or a blank where the rounded value is not below 0). num · 10^decimals
// must stay below 2^510.
std::string formatRounded(const WideFraction& v, int decimals);

// The same for a value known by its square, as r = A / √(B·C) is:
// √(num / den), negative where `square` is. 4 · num · 100^decimals must stay
// below 2^510.
std::string formatRoundedRoot(const WideFraction& square, int decimals);
