#pragma once

#include <array>
#include <cstdint>

// An unsigned whole number of up to 512 bits: the exact sums of squares of
// a line whose slope is a single-precision number pass 128 bits (the slope's
// power of two is squared), and only their quotient is ever shown.
struct WideNumber {
  std::array<std::uint32_t, 16> limbs{};  // least significant first
};

WideNumber wideNumber(unsigned __int128 v);
WideNumber shiftedLeft(const WideNumber& v, int bits);
WideNumber operator+(const WideNumber& a, const WideNumber& b);
// a − b, for a >= b.
WideNumber operator-(const WideNumber& a, const WideNumber& b);
int compare(const WideNumber& a, const WideNumber& b);  // -1, 0 or 1
int bitLength(const WideNumber& v);                     // 0 for 0

// The single-precision number nearest to num / den (den > 0), ties to the
// even one, as IEEE rounding gives; infinity past the largest.
float nearestFloat(const WideNumber& num, const WideNumber& den);
