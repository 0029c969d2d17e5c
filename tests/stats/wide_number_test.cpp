/*
 * Checks wide-number arithmetic in two ranges. Operands that fit 128 bits are compared with the
 * built-in integer's results, and larger ones with decimal texts and algebraic identities. Most
 * expectations go through compare or decimalDigits, so a mistake in either shows up across many of
 * the checks.
 */
#include "stats/wide_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using U128 = unsigned __int128;

WideNumber power(int bits) { return shiftedLeft(wideNumber(1), bits); }

WideNumber powerOf(unsigned base, int k) {
  WideNumber p = wideNumber(1);
  for (int i = 0; i < k; ++i) p = p * wideNumber(base);
  return p;
}

// Digits come out lowest first and each goes in front: 120 grows as "0", "20", "120". The loop
// body runs before the test, so 0 gives "0" and not an empty text.
std::string digits128(U128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

// Against the compiler's 128-bit arithmetic, where the operands fit.
TEST(WideNumber, AgreesWithBuiltInArithmeticOnRandomOperands) {
  std::mt19937_64 random(11);
  for (int k = 0; k < 5000; ++k) {
    // The shift narrows b from 64 bits down to a single bit as k goes round, so short factors and
    // divisors are tried as well as full ones.
    const std::uint64_t a = random(), b = random() >> (k % 64);
    const U128 product = U128{a} * b;
    ASSERT_EQ(compare(wideNumber(a) * wideNumber(b), wideNumber(product)), 0) << a << " * " << b;
    const U128 num = (U128{random()} << 64) | random();
    // A narrowed b can be 0, and the built-in division below is undefined for that, so 1 takes its
    // place.
    const U128 den = (b == 0 ? 1 : b);
    const WideDivision d = divided(wideNumber(num), wideNumber(den));
    ASSERT_EQ(compare(d.quotient, wideNumber(num / den)), 0);
    ASSERT_EQ(compare(d.remainder, wideNumber(num % den)), 0);
    ASSERT_EQ(decimalDigits(wideNumber(num)), digits128(num));
    // Shifting the built-in type by 128 or more is undefined, so for 128 and 129 the expected 0 is
    // written out.
    ASSERT_EQ(compare(shiftedRight(wideNumber(num), k % 130), wideNumber(k % 130 >= 128 ? 0 : num >> (k % 130))), 0);
    // The root r is the one with r² <= v < (r + 1)².
    const WideNumber r = squareRootFloor(wideNumber(num));
    ASSERT_LE(compare(r * r, wideNumber(num)), 0);
    ASSERT_GT(compare((r + wideNumber(1)) * (r + wideNumber(1)), wideNumber(num)), 0);
  }
}

// Past 128 bits: values worked out with arbitrary-precision arithmetic.
TEST(WideNumber, StaysExactPastOneHundredAndTwentyEightBits) {
  EXPECT_EQ(decimalDigits(power(300)),
            "2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397376");
  EXPECT_EQ(decimalDigits(powerOf(3, 200)),
            "265613988875874769338781322035779626829233452653394495974574961739092490901302182994384699044001");
  // (2^200 + 1)(2^200 − 1) = 2^400 − 1, whose 400 bits are all ones: a lost carry or borrow breaks
  // the equality.
  EXPECT_EQ(compare((power(200) + wideNumber(1)) * (power(200) - wideNumber(1)), power(400) - wideNumber(1)), 0);
  const WideDivision d = divided(powerOf(3, 200), powerOf(7, 50));
  EXPECT_EQ(decimalDigits(d.quotient), "147689269781346654697366079240021362541982658661987020");
  EXPECT_EQ(decimalDigits(d.remainder), "1043054234746676783066714664998769142256021");
  EXPECT_EQ(decimalDigits(squareRootFloor(powerOf(3, 200) * wideNumber(7))),
            "1363560751169937197151911350106985369191747740017");
  EXPECT_EQ(compare(squareRootFloor(power(510)), power(255)), 0) << "the widest root the callers ask for";
  EXPECT_EQ(decimalDigits(wideNumber(0)), "0");
  EXPECT_EQ(decimalDigits(wideNumber(1000000000)), "1000000000") << "a group of nine digits carried";
  EXPECT_TRUE(isZero(squareRootFloor(wideNumber(0))));
}

}  // namespace
