#include "stats/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace {

struct FormatCase {
  float v;
  const char* text;
};

TEST(FormatNumber, TableOfValues) {
  const std::vector<FormatCase> cases = {
      {0.5f, " 0.5"},
      {-0.25f, "-0.25"},
      {1.0f, " 1"},
      {0.0f, " 0"},
      {12.3456f, " 12.345"},
      {0.0004f, " 0"},
      {0.05f, " 0.05"},
      {6.0f / 7.0f, " 0.857"},
      {0.9999f, " 0.999"},
      {0.99996f, " 1"},
      {-1.0f, "-1"},
      {150.25f, " 150.25"},
      // The sign is decided before rounding: tiny negatives keep their minus.
      {-0.0004f, "-0"},
      {-0.00096f, "-0.001"},
      {-0.0f, " 0"},
      // r left just beyond 1 by rounding.
      {1.0000001f, " 1"},
      {-1.0000001f, "-1"},
      // Held as slightly smaller numbers; the added 0.00005 lifts them back.
      {2.3f, " 2.3"},
      {12.7f, " 12.7"},
      {0.0005f, " 0"},
      {0.4999f, " 0.499"},
      {-2.5f, "-2.5"},
      {0.125f, " 0.125"},
      {10.0f, " 10"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(formatNumber(c.v), c.text) << "v = " << c.v;
  }
}

// The program never asks for them, but every float has a text: NaN and the
// infinities show as 0 rather than as digits of an undefined conversion.
TEST(FormatNumber, NonFiniteValuesShowAsZero) {
  for (const float v : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
    EXPECT_EQ(formatNumber(v), " 0") << "v = " << v;
  // The ends of the range around them keep their digits.
  EXPECT_EQ(formatNumber(std::numeric_limits<float>::max()), " 340282346638528859811704183484516925440");
  EXPECT_EQ(formatNumber(-1e-30f), "-0");
}

TEST(FormatNumber, ShapeOfEveryText) {
  // Sign position, integer digits without leading zeros, and a decimal part
  // only when it has a non-zero digit, never ending in 0.
  const std::regex shape(R"([ -](0|[1-9][0-9]*)(\.[0-9]{0,2}[1-9])?)");
  for (int k = -250000; k <= 250000; k += 7) {
    const float v = static_cast<float>(k) / 10000.0f;
    const std::string text = formatNumber(v);
    EXPECT_TRUE(std::regex_match(text, shape)) << "v = " << v << ", text \"" << text << "\"";
    EXPECT_EQ(text[0] == '-', v < 0.0f) << "v = " << v;
  }
}

WideFraction fraction(long long num, long long den) {
  return {num < 0, wideNumber(static_cast<unsigned __int128>(num < 0 ? -num : num)),
          wideNumber(static_cast<unsigned __int128>(den))};
}

// An addition's number from its exact value: to the nearest, halves away
// from zero, with fixed decimals; no minus on a value that rounds to 0.
TEST(FormatRounded, RoundsTheExactValueHalvesAwayFromZero) {
  const struct {
    long long num, den;
    int decimals;
    const char* text;
  } cases[] = {
      {238391, 20, 1, " 11919.6"},  // 11919.55; its nearest float is below the half
      {28209, 20, 1, " 1410.5"},   {35, 4, 1, " 8.8"},          {-35, 4, 1, "-8.8"}, {1, 3, 1, " 0.3"},
      {2, 3, 1, " 0.7"},           {7499, 1000, 1, " 7.5"},     {-1, 20, 1, "-0.1"}, {-1, 30, 1, " 0.0"},
      {0, 1, 1, " 0.0"},           {184320, 1, 1, " 184320.0"}, {5, 2, 0, " 3"},     {-5, 2, 0, "-3"},
      {1, 2000, 3, " 0.001"},      {-999, 2000, 3, "-0.500"},   {1, 1, 3, " 1.000"}, {-9995, 10000, 3, "-1.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatRounded(fraction(c.num, c.den), c.decimals), c.text) << c.num << " / " << c.den;
  // Far past any float's digits: 2^300 + 1/2 rounds up to 2^300 + 1.
  const WideNumber big = shiftedLeft(wideNumber(1), 300);
  EXPECT_EQ(formatRounded({false, shiftedLeft(big, 1) + wideNumber(1), wideNumber(2)}, 0),
            " 2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397377");
}

// r from its square, A² / (B·C), and the sign of A.
TEST(FormatRounded, RoundsARootFromItsSquareExactly) {
  const struct {
    long long num, den;  // the square; negative for a negative root
    const char* text;
  } cases[] = {
      {169, 256, " 0.813"},               // 0.8125 exactly: the half goes up
      {-169, 256, "-0.813"},              // and away from zero below it
      {1, 4000000, " 0.001"},             // 0.0005 exactly
      {999999, 4000000000000, " 0.000"},  // just below 0.0005
      {-1, 9000000, " 0.000"},            // −0.00033…: rounds to 0, no minus
      {1, 1, " 1.000"},
      {-1, 1, "-1.000"},
      {0, 1, " 0.000"},
      {1, 2, " 0.707"},  // 0.70710…
      {2, 3, " 0.816"},  // 0.81649…
      {-2, 1, "-1.414"},
      // 0.7575^2 = 0.57380625 and 0.7585^2 = 0.57532225, the halves around 0.758.
      {57380625, 100000000, " 0.758"},
      {57380624, 100000000, " 0.757"},
      {57532224, 100000000, " 0.758"},
      {57532225, 100000000, " 0.759"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatRoundedRoot(fraction(c.num, c.den), 3), c.text) << c.num << " / " << c.den;
  EXPECT_EQ(formatRoundedRoot(fraction(1, 4), 1), " 0.5");
  EXPECT_EQ(formatRoundedRoot(fraction(2, 1), 0), " 1");
}

}  // namespace
