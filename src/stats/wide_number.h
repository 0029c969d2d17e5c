#pragma once

#include <array>
#include <cstdint>
#include <string>

// An unsigned whole number of up to 512 bits: the exact sums of squares of
// a line whose slope is a single-precision number pass 128 bits (the slope's
// power of two is squared), and so do the sums behind a teacher's data's r
// (values of 30 digits, multiplied in fours). Every operation is modulo
// 2^512; the callers' values stay well below it.
struct WideNumber {
  std::array<std::uint32_t, 16> limbs{};  // least significant first
};

WideNumber wideNumber(unsigned __int128 v);
WideNumber shiftedLeft(const WideNumber& v, int bits);
WideNumber shiftedRight(const WideNumber& v, int bits);
WideNumber operator+(const WideNumber& a, const WideNumber& b);
// a − b, for a >= b.
WideNumber operator-(const WideNumber& a, const WideNumber& b);
WideNumber operator*(const WideNumber& a, const WideNumber& b);
int compare(const WideNumber& a, const WideNumber& b);  // -1, 0 or 1
int bitLength(const WideNumber& v);                     // 0 for 0
bool isZero(const WideNumber& v);

// num = quotient · den + remainder, 0 <= remainder < den (den > 0).
struct WideDivision {
  WideNumber quotient, remainder;
};
WideDivision divided(const WideNumber& num, const WideNumber& den);

// The greatest whole number whose square is at most v.
WideNumber squareRootFloor(const WideNumber& v);

// Its decimal digits, "0" for 0.
std::string decimalDigits(const WideNumber& v);

// A value held exactly: num / den (den > 0), negative or not.
struct WideFraction {
  bool negative = false;
  WideNumber num;
  WideNumber den = wideNumber(1);
};
