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

}  // namespace
