#include "platform/screen_history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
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
  std::uint64_t h = 1469598103934665603ULL;
  for (const std::uint32_t p : rgb) h = (h ^ p) * 1099511628211ULL;
  return h ^ borderColour();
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
