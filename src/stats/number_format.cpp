#include "stats/number_format.h"

#include <cmath>
#include <cstdio>

std::string formatNumber(float v) {
  // NaN and the infinities have no digits; the text of 0 keeps the layout
  // of every screen that shows a number.
  if (!std::isfinite(v)) v = 0.0f;
  // Decided before rounding, so -0.0004 keeps its minus although it shows as 0.
  std::string text(1, v < 0.0f ? '-' : ' ');

  const float a = std::fabs(v) + 0.00005f;
  const float whole = std::floor(a);
  // Printed from the float itself, so no integer type can overflow.
  char digits[48];
  std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(whole));
  text += digits;

  const float f = a - whole;
  if (f == 0.0f) {
    return text;
  }
  const int d = static_cast<int>(std::floor(f * 1000.0f));
  std::string decimals = std::to_string(d);
  decimals.insert(0, 3 - decimals.size(), '0');
  while (!decimals.empty() && decimals.back() == '0') {
    decimals.pop_back();
  }
  if (!decimals.empty()) {
    text += '.';
    text += decimals;
  }
  return text;
}

std::string formatOneDecimal(float v) {
  if (!std::isfinite(v)) v = 0.0f;
  std::string text(1, v < 0.0f ? '-' : ' ');
  // Ten times a float and a half more are exact in double for every float
  // with a fraction; larger ones are whole and stay so.
  const double tenths = std::floor(std::fabs(static_cast<double>(v)) * 10.0 + 0.5);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", tenths);
  std::string all = digits;
  if (all.size() < 2) all.insert(0, 1, '0');
  text += all.substr(0, all.size() - 1);
  text += '.';
  text += all.back();
  return text;
}
