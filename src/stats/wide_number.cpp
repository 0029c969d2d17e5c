/*
 * Does unsigned arithmetic on sixteen 32-bit limbs and turns a quotient of two such numbers into a
 * float by binary long division, built from the shift, comparison and subtraction here. Bits
 * pushed past the top limb are dropped silently, so callers must leave headroom: the division
 * shifts the numerator by up to 149 bits and the divisor by 25 beyond its own scaling.
 */
#include "stats/wide_number.h"

#include <cmath>

namespace {

constexpr int limbCount = 16;

bool isZero(const WideNumber& v) {
  for (const std::uint32_t l : v.limbs)
    if (l != 0) return false;
  return true;
}

}  // namespace

WideNumber wideNumber(unsigned __int128 v) {
  WideNumber w;
  for (int i = 0; i < 4; ++i) w.limbs[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v >> (32 * i));
  return w;
}

WideNumber shiftedLeft(const WideNumber& v, int bits) {
  WideNumber w;
  const int whole = bits / 32;
  const int part = bits % 32;
  for (int i = limbCount - 1; i >= whole; --i) {
    std::uint64_t limb = std::uint64_t{v.limbs[static_cast<std::size_t>(i - whole)]} << part;
    // With bits = 40, limb i takes limb i-1 shifted by 8 plus the top 8 bits of limb i-2. A part
    // of 0 is skipped because shifting a 32-bit value by 32 is undefined.
    if (part != 0 && i - whole - 1 >= 0) limb |= v.limbs[static_cast<std::size_t>(i - whole - 1)] >> (32 - part);
    w.limbs[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(limb);
  }
  return w;
}

WideNumber operator+(const WideNumber& a, const WideNumber& b) {
  WideNumber w;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbCount; ++i) {
    const std::uint64_t sum = std::uint64_t{a.limbs[i]} + b.limbs[i] + carry;
    w.limbs[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  return w;
}

WideNumber operator-(const WideNumber& a, const WideNumber& b) {
  WideNumber w;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbCount; ++i) {
    std::int64_t d = std::int64_t{a.limbs[i]} - b.limbs[i] - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += std::int64_t{1} << 32;
    w.limbs[i] = static_cast<std::uint32_t>(d);
  }
  return w;
}

int compare(const WideNumber& a, const WideNumber& b) {
  // The most significant differing limb decides.
  for (std::size_t i = limbCount; i-- > 0;)
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  return 0;
}

int bitLength(const WideNumber& v) {
  for (int i = limbCount - 1; i >= 0; --i) {
    const std::uint32_t l = v.limbs[static_cast<std::size_t>(i)];
    // The zero test matters: __builtin_clz(0) is undefined.
    if (l != 0) return 32 * i + 32 - __builtin_clz(l);
  }
  return 0;
}

float nearestFloat(const WideNumber& num, const WideNumber& den) {
  if (isZero(num)) return 0.0f;
  // num · 2^k / den = q + r / d with 2^23 <= q < 2^24: the 24 bits of a
  // float, then rounded on the remainder. Below the normal range the bits
  // are those of 2^-149.
  int k = 24 - (bitLength(num) - bitLength(den));
  for (;;) {
    if (k > 149) k = 149;
    WideNumber r = k >= 0 ? shiftedLeft(num, k) : num;
    // A negative k scales the divisor up instead of the numerator down, which would lose bits.
    const WideNumber d = k >= 0 ? den : shiftedLeft(den, -k);
    std::uint32_t q = 0;
    // The first k keeps the quotient below 2^25, so these trial bits cover it.
    for (int bit = 25; bit >= 0; --bit) {
      const WideNumber step = shiftedLeft(d, bit);
      if (compare(step, r) <= 0) {
        r = r - step;
        q |= std::uint32_t{1} << bit;
      }
    }
    if (q >= (std::uint32_t{1} << 24)) {
      // One bit too many: 3 / 1 starts at k = 23 with q = 3·2^23, then k = 22 gives 3·2^22.
      // Dividing again keeps the remainder exact for a single rounding.
      --k;
      continue;
    }
    // Comparing 2r with d tests r / d against one half without a fraction.
    const int half = compare(shiftedLeft(r, 1), d);
    if (half > 0 || (half == 0 && (q & 1) != 0)) ++q;
    // Exact below the largest float; past it, infinity.
    return std::ldexp(static_cast<float>(q), -k);
  }
}
