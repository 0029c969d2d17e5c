#pragma once

#include <string>

// r or a slope as shown on the plot: a sign position (blank or '-'), the
// integer digits and up to three decimals without trailing zeros. The
// magnitude is cut, not rounded, after 0.00005 has been added to it.
std::string formatNumber(float v);

// A sum of squares as shown: a sign position (blank or '-'), the integer
// digits, a point and one decimal, rounded to the nearest tenth (halves
// away from zero) from the float's exact value.
std::string formatOneDecimal(float v);
