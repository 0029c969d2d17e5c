#include "platform/screen_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/review.h"
#include "platform/machine.h"
#include "platform/screen_render.h"
#include "shell/program.h"

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELDAMOR_SOURCE_DIR) + "/tests/app/review/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::uint64_t imageHash() {
  std::vector<std::uint32_t> rgb;
  renderScreen(rgb);
  const std::string_view bytes(reinterpret_cast<const char*>(rgb.data()), rgb.size() * sizeof rgb[0]);
  return std::hash<std::string_view>{}(bytes) ^ borderColour();
}

struct Kept {
  ScreenHistory history;
  std::vector<std::uint64_t> steps;
  std::vector<std::uint64_t> images;  // as the program showed them
};

Kept replayKeeping(const std::string& name, const std::string& text) {
  Kept kept;
  reviewRecord(name, text, [&kept](std::uint64_t step) {
    kept.history.capture(step);
    kept.steps.push_back(step);
    kept.images.push_back(imageHash());
  });
  return kept;
}

// Every step shown again is the image the program showed there, in text and
// graphics modes, across the switches between them and past the whole
// screens kept every so often, in any order.
TEST(ScreenHistory, EveryStepShowsTheImageOfItsStep) {
  // A long session of short changes: a rising diagonal, the cursor carried
  // about the plot, then the menus again.
  std::string wander = "seed:3\nSPACE SPACE SPACE 1 4 3 ENTER CLICK:100,300 CLICK:200,200 CLICK:300,100 F4";
  for (int k = 0; k < 300; ++k) wander += k % 2 ? " RIGHT UP" : " LEFT DOWN";
  wander += " F9 2 1 1 3 SPACE\n";
  const struct {
    const char* name;
    std::string text;
    std::size_t atLeast;  // screens kept
  } cases[] = {
      {"ana.keys", fixture("ana.keys"), 20},
      {"bernat.keys", fixture("bernat.keys"), 20},
      {"carla.keys", fixture("carla.keys"), 20},
      {"wander.keys", wander, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.text.empty());
    Kept kept = replayKeeping(c.name, c.text);
    ASSERT_GE(kept.history.size(), c.atLeast);
    ASSERT_EQ(kept.history.size(), kept.steps.size());
    // Backwards, so that no step is shown right after the one before it.
    for (std::size_t i = kept.history.size(); i-- > 0;) {
      EXPECT_EQ(kept.history.stepAt(i), kept.steps[i]);
      kept.history.show(i);
      ASSERT_EQ(imageHash(), kept.images[i]) << "step " << kept.steps[i] << ", screen " << i;
    }
  }
}

// Short of its limit a history thins itself: of each stretch of stride()
// steps it keeps the first screen captured (and always the last), each the
// image the program showed at its step, and it never holds more than its
// limit, while it thins too. Started from the steps a run will take, it
// thins no less than it would have had to.
TEST(ScreenHistory, ALongRunIsThinnedToItsLimitAndKeepsTheImagesOfItsSteps) {
  // Every F1 redraws the mean and the axes, more than a kilobyte of
  // changes a step; then exercise 2's line turned, another screen at
  // every step.
  const std::string toggles =
      "seed:1 SPACE*3 1 1 F1*600 F9 2 4 3 ENTER CLICK:100,300 CLICK:200,100 CLICK:300,200 2 SPACE +*600\n";
  constexpr std::size_t limit = std::size_t{512} << 10;
  for (const bool expected : {false, true}) {
    SCOPED_TRACE(expected ? "expecting its steps" : "thinning as it goes");
    ScreenHistory history(limit);
    if (expected) history.expectSteps(1210);
    // The images of every second step, as the program showed them.
    std::map<std::uint64_t, std::uint64_t> images;
    std::vector<std::uint64_t> captured;
    const ReviewedSession session = reviewRecord("toggles.keys", toggles, [&](std::uint64_t step) {
      history.capture(step);
      captured.push_back(step);
      if (step % 2 == 0) images[step] = imageHash();
    });
    images[session.row.keys] = imageHash();
    history.capture(session.row.keys, true);
    ASSERT_GE(history.stride(), 2u);
    EXPECT_FALSE(history.complete());
    EXPECT_LE(history.mostBytes(), limit);
    EXPECT_GT(history.mostBytes(), limit / 2);
    ASSERT_EQ(history.stepAt(0), 0u);
    EXPECT_EQ(history.stepAt(history.size() - 1), session.row.keys);
    // The first step captured in each stretch is kept, and few others.
    for (std::size_t k = 0; k < captured.size(); ++k) {
      if (k > 0 && captured[k] / history.stride() == captured[k - 1] / history.stride()) continue;
      EXPECT_EQ(history.stepAt(history.indexOfStep(captured[k])), captured[k]);
    }
    EXPECT_LE(history.size(), 2 * (session.row.keys / history.stride() + 1));
    for (std::size_t i = history.size(); i-- > 0;) {
      const auto image = images.find(history.stepAt(i));
      if (image == images.end()) continue;
      history.show(i);
      ASSERT_EQ(imageHash(), image->second) << "step " << history.stepAt(i);
    }
  }
}

TEST(ScreenHistory, FindsTheFirstScreenAtOrAfterAStep) {
  ScreenHistory history;
  resetProgramState();
  for (const std::uint64_t step : {0, 1, 5, 6, 9}) history.capture(step);
  const struct {
    std::uint64_t step;
    std::size_t index;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {6, 3}, {7, 4}, {9, 4}, {10, 5}};
  for (const auto& c : cases) EXPECT_EQ(history.indexOfStep(c.step), c.index) << "step " << c.step;
}

}  // namespace
