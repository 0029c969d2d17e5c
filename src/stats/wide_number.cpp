/*
 * Fixed-width arithmetic on sixteen 32-bit limbs. Sums, products and the short division work in 64
 * bits, so that what one limb cannot hold passes to its neighbour as a carry or remainder. Long
 * division and the square root settle one bit of the result at a time from the top, using shifts,
 * comparison and subtraction or multiplication. Bits beyond the top limb are dropped without a
 * signal.
 */
#include "stats/wide_number.h"

#include <algorithm>

namespace {

constexpr int limbCount = 16;

// v / d and v % d for a divisor of one limb.
std::uint32_t divideInPlace(WideNumber& v, std::uint32_t d) {
  std::uint64_t rest = 0;
  for (std::size_t i = limbCount; i-- > 0;) {
    // rest is below d, so part / d fits one limb.
    const std::uint64_t part = (rest << 32) | v.limbs[i];
    v.limbs[i] = static_cast<std::uint32_t>(part / d);
    rest = part % d;
  }
  return static_cast<std::uint32_t>(rest);
}

WideNumber bit(int at) { return shiftedLeft(wideNumber(1), at); }

}  // namespace

WideNumber wideNumber(unsigned __int128 v) {
  WideNumber w;
  for (int i = 0; i < 4; ++i) w.limbs[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v >> (32 * i));
  return w;
}

WideNumber shiftedLeft(const WideNumber& v, int bits) {
  WideNumber w;
  // A shift of 37 moves whole limbs by 1 and then bits by 5.
  const int whole = bits / 32;
  const int part = bits % 32;
  for (int i = limbCount - 1; i >= whole; --i) {
    std::uint64_t limb = std::uint64_t{v.limbs[static_cast<std::size_t>(i - whole)]} << part;
    // The bits that leave the limb below enter here. With part 0 the shift would be by 32,
    // undefined for a 32-bit limb.
    if (part != 0 && i - whole - 1 >= 0) limb |= v.limbs[static_cast<std::size_t>(i - whole - 1)] >> (32 - part);
    w.limbs[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(limb);
  }
  return w;
}

WideNumber shiftedRight(const WideNumber& v, int bits) {
  WideNumber w;
  const int whole = bits / 32;
  const int part = bits % 32;
  for (int i = 0; i + whole < limbCount; ++i) {
    std::uint64_t limb = v.limbs[static_cast<std::size_t>(i + whole)] >> part;
    if (part != 0 && i + whole + 1 < limbCount)
      limb |= std::uint64_t{v.limbs[static_cast<std::size_t>(i + whole + 1)]} << (32 - part);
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
    // d is at least -2^32 here, so adding 2^32 once brings it into a limb's range.
    if (d < 0) d += std::int64_t{1} << 32;
    w.limbs[i] = static_cast<std::uint32_t>(d);
  }
  return w;
}

WideNumber operator*(const WideNumber& a, const WideNumber& b) {
  WideNumber w;
  for (std::size_t i = 0; i < limbCount; ++i) {
    // Only a shortcut: a zero limb adds nothing to the product.
    if (a.limbs[i] == 0) continue;
    std::uint64_t carry = 0;
    // (2^32 − 1)² plus two limbs fits in 64 bits.
    for (std::size_t j = 0; i + j < limbCount; ++j) {
      const std::uint64_t t = std::uint64_t{a.limbs[i]} * b.limbs[j] + w.limbs[i + j] + carry;
      w.limbs[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  return w;
}

int compare(const WideNumber& a, const WideNumber& b) {
  // The highest limb that differs decides.
  for (std::size_t i = limbCount; i-- > 0;)
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  return 0;
}

int bitLength(const WideNumber& v) {
  for (int i = limbCount - 1; i >= 0; --i) {
    const std::uint32_t l = v.limbs[static_cast<std::size_t>(i)];
    // __builtin_clz is undefined for 0, hence the test. A top limb of 5 at i = 1 gives 32 + 32 -
    // 29 = 35.
    if (l != 0) return 32 * i + 32 - __builtin_clz(l);
  }
  return 0;
}

bool isZero(const WideNumber& v) {
  return std::all_of(v.limbs.begin(), v.limbs.end(), [](std::uint32_t l) { return l == 0; });
}

// Binary long division. The remainder starts each step below den, so after doubling and taking in
// a bit it is below 2 · den and one subtraction is enough. 13 / 3 gives quotient 4, remainder 1.
WideDivision divided(const WideNumber& num, const WideNumber& den) {
  WideDivision d;
  for (int at = bitLength(num) - 1; at >= 0; --at) {
    d.remainder = shiftedLeft(d.remainder, 1);
    if ((num.limbs[static_cast<std::size_t>(at / 32)] >> (at % 32)) & 1) d.remainder.limbs[0] |= 1;
    if (compare(d.remainder, den) >= 0) {
      d.remainder = d.remainder - den;
      d.quotient.limbs[static_cast<std::size_t>(at / 32)] |= std::uint32_t{1} << (at % 32);
    }
  }
  return d;
}

WideNumber squareRootFloor(const WideNumber& v) {
  WideNumber root;
  // Bit by bit from the highest the root can have: a square tried stays
  // below four times v, so within the 512 bits.
  for (int at = (bitLength(v) + 1) / 2 - 1; at >= 0; --at) {
    const WideNumber tried = root + bit(at);
    // For v = 10 the bits tried are 2 (4 fits) and then 1 (3 squared is 9, fits), so the root is
    // 3.
    if (compare(tried * tried, v) <= 0) root = tried;
  }
  return root;
}

std::string decimalDigits(const WideNumber& v) {
  WideNumber rest = v;
  std::string digits;
  do {
    // Nine digits at a time.
    std::string group = std::to_string(divideInPlace(rest, 1000000000));
    // Groups below the top one keep their leading zeros: 1000000005 gives "5", padded to
    // "000000005", then "1" in front.
    if (!isZero(rest)) group.insert(0, 9 - group.size(), '0');
    digits.insert(0, group);
  } while (!isZero(rest));
  return digits;
}
