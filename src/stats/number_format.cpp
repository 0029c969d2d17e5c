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

namespace {

WideNumber powerOfTen(int exponent) {
  WideNumber p = wideNumber(1);
  for (int k = 0; k < exponent; ++k) p = p * wideNumber(10);
  return p;
}

// units / 10^decimals with its sign position.
std::string fixedText(bool negative, const WideNumber& units, int decimals) {
  std::string digits = decimalDigits(units);
  const auto wanted = static_cast<std::size_t>(decimals) + 1;
  if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  return (negative && !isZero(units) ? "-" : " ") + digits;
}

}  // namespace

std::string formatRounded(const WideFraction& v, int decimals) {
  const WideDivision d = divided(v.num * powerOfTen(decimals), v.den);
  WideNumber units = d.quotient;
  // A remainder of half the denominator or more goes up, away from zero.
  if (compare(shiftedLeft(d.remainder, 1), v.den) >= 0) units = units + wideNumber(1);
  return fixedText(v.negative, units, decimals);
}

std::string formatRoundedRoot(const WideFraction& square, int decimals) {
  // k = floor(x + 1/2) for x = 10^decimals · √(num / den) is floor((t + 1) / 2)
  // for t = floor(2x), the root of the whole part of 4 · 100^decimals · num / den.
  const WideNumber scaled = shiftedLeft(square.num * powerOfTen(2 * decimals), 2);
  const WideNumber t = squareRootFloor(divided(scaled, square.den).quotient);
  return fixedText(square.negative, shiftedRight(t + wideNumber(1), 1), decimals);
}
