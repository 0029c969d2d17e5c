/*
 * Checks the generator that hands out floats from 0 up to but excluding 1, and the parser for
 * lists of such values. The generator keeps its source between calls, either a seeded stream or a
 * fixed list, so each generator test picks a source before it draws. The parser tests look at the
 * returned flag, the values and the error text together.
 */
#include "stats/uniform_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(UniformRandom, SeededStreamIsRepeatableAndInRange) {
  seedUniform(12345);
  std::vector<float> first;
  for (int i = 0; i < 100000; ++i) {
    const float u = nextUniform();
    ASSERT_GE(u, 0.0f) << "draw " << i;
    ASSERT_LT(u, 1.0f) << "draw " << i;
    // 24-bit values: 65 * u and the like can never round up to a full step.
    ASSERT_EQ(u * 16777216.0f, std::floor(u * 16777216.0f)) << "draw " << i;
    first.push_back(u);
  }
  seedUniform(12345);
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(nextUniform(), first[i]) << "draw " << i << " after reseeding";
  }
  seedUniform(54321);
  int same = 0;
  // Compares draws at the same position in both streams; ten or more equal ones among these 1000
  // count as the same stream.
  for (int i = 0; i < 1000; ++i) {
    same += nextUniform() == first[i] ? 1 : 0;
  }
  EXPECT_LT(same, 10) << "another seed gave nearly the same stream";
}

TEST(UniformRandom, ListIsReturnedInOrderThenRunsOut) {
  useUniformList({0.5f, 0.0f, 0.25f});
  EXPECT_EQ(nextUniform(), 0.5f);
  EXPECT_EQ(nextUniform(), 0.0f);
  EXPECT_EQ(nextUniform(), 0.25f);
  // Caught by hand instead of with EXPECT_THROW because the message is inspected too.
  try {
    nextUniform();
    FAIL() << "a fourth draw from a list of three did not throw";
  } catch (const UniformExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("exhausted"), std::string::npos) << e.what();
  }
  EXPECT_THROW(nextUniform(), UniformExhausted) << "the list must stay used up";
}

TEST(UniformRandom, SeedingLeavesTheList) {
  // An empty list has no value to give, so a draw that succeeds shows that seeding replaced the
  // list.
  useUniformList({});
  seedUniform(7);
  EXPECT_NO_THROW(nextUniform());

  useUniformList({});
  seedUniformFromTimeOfDay();
  EXPECT_NO_THROW(nextUniform());
}

TEST(ParseUniformList, AcceptsValuesInRange) {
  std::vector<float> values;
  std::string error;
  ASSERT_TRUE(parseUniformList("0.5,0.2,0.9", values, error)) << error;
  EXPECT_EQ(values, (std::vector<float>{0.5f, 0.2f, 0.9f}));

  ASSERT_TRUE(parseUniformList("0,0.99999994", values, error)) << error;
  EXPECT_EQ(values, (std::vector<float>{0.0f, std::nextafter(1.0f, 0.0f)}));

  // Too small for single precision: 0.
  ASSERT_TRUE(parseUniformList("1e-40,0.5,1e-400", values, error)) << error;
  EXPECT_EQ(values, (std::vector<float>{0.0f, 0.5f, 0.0f}));
}

TEST(ParseUniformList, RefusesWithOneLineReason) {
  // The second text must appear in the reason: the refused item in quotes, or its position counted
  // from 1.
  const std::vector<std::pair<const char*, const char*>> refused = {
      {"1", "\"1\""},
      {"0.5,1", "item 2"},
      {"-0.1", "\"-0.1\""},
      {"abc", "\"abc\""},
      {"0.5,abc", "\"abc\""},
      {"0.5x", "\"0.5x\""},
      {"", "item 1"},
      {"0.5,,0.2", "item 2"},
      {",0.5", "item 1"},
      {"0.5,", "item 2"},
      {"nan", "\"nan\""},
      {"1e3", "\"1e3\""},
      {"1e40", "\"1e40\""},
      // Below 1 as written, but 1 once it is a float.
      {"0.99999999", "\"0.99999999\""},
  };
  for (const auto& [text, mention] : refused) {
    // A value that none of the inputs contains, so that a write to the output during a refusal
    // shows up below.
    std::vector<float> values = {0.125f};
    std::string error;
    EXPECT_FALSE(parseUniformList(text, values, error)) << "accepted \"" << text << "\"";
    EXPECT_FALSE(error.empty()) << "no reason for \"" << text << "\"";
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find(mention), std::string::npos) << "reason for \"" << text << "\": " << error;
    EXPECT_EQ(values, std::vector<float>{0.125f}) << "refused list \"" << text << "\" changed the output";
  }
}

}  // namespace
