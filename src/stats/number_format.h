#pragma once

#include <string>

// r or a slope as shown on the plot: a sign position (blank or '-'), the
// integer digits and up to three decimals without trailing zeros. The
// magnitude is cut, not rounded, after 0.00005 has been added to it.
std::string formatNumber(float v);
