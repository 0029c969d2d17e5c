#pragma once

// For the activities' tests: drives a routine by direct calls from a list of
// keys, on any cloud; makes the random cloud come out as known points; and
// compares what was drawn with what the renderer draws alone.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "activities/activity_state.h"
#include "graphics/glyph_table.h"
#include "graphics/text_renderer.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "shell/program.h"
#include "stats/point_cloud.h"

namespace activity_driver {

using Screen = decltype(Machine::pixels);

// Ends a driven run once its steps are used up.
struct StepsUsedUp {};

// A key pressed at the program's next wait, or a look taken at it.
using Step = std::variant<Key, std::function<void()>>;

inline Key fn(int number) { return Key::extended(functionKeyCode(number)); }
inline Key ext(int code) { return Key::extended(code); }
inline Key chr(char c) { return Key::character(static_cast<std::uint8_t>(c)); }
inline std::vector<Step> times(int count, Key key) { return std::vector<Step>(static_cast<std::size_t>(count), key); }
inline std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class StepBackend : public Backend {
 public:
  explicit StepBackend(std::vector<Step> steps) : steps_(std::move(steps)) {}
  void pumpEvents() override {}
  void waitForInput(Wait) override {
    while (next_ < steps_.size()) {
      Step& step = steps_[next_++];
      if (const Key* key = std::get_if<Key>(&step)) {
        pressKey(*key);
        return;
      }
      std::get<std::function<void()>>(step)();
    }
    throw StepsUsedUp{};
  }
  void beep() override {}

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

// A fresh machine on the graphics screen holding the cloud and its
// statistics, with the activities' state as at start-up.
inline void setUpCloud(const std::vector<Point>& points) {
  resetProgramState();
  loadGlyphTable();
  enterGraphicsScreen();
  cloud.n = static_cast<int>(points.size());
  for (int i = 1; i <= cloud.n; ++i) {
    cloud.x[i] = points[static_cast<std::size_t>(i - 1)].x;
    cloud.y[i] = points[static_cast<std::size_t>(i - 1)].y;
  }
  computeStats();
}

// Runs the routine on the steps; returns whether it came back by itself
// (rather than being stopped at the end of the steps).
inline bool runWith(void (*routine)(), std::vector<Step> steps) {
  StepBackend backend(std::move(steps));
  const ServicesScope services({.backend = &backend});
  bool returned = true;
  try {
    routine();
  } catch (const StepsUsedUp&) {
    returned = false;
  }
  return returned;
}

// The screen's pixels under the text equal those that drawText of it (code
// page 437 bytes) draws on a blank screen.
inline ::testing::AssertionResult textShownAt(const std::string& text, int colour, int x, int y) {
  Screen alone{};
  {
    PollShield shield;
    const Screen kept = machine.pixels;
    machine.pixels = Screen{};
    drawText(text, colour, static_cast<float>(x), static_cast<float>(y));
    alone = machine.pixels;
    machine.pixels = kept;
  }
  int width = 0;
  for (const char c : text) width += c == 'N' ? 5 : 4;
  for (int py = y; py < y + 8; ++py)
    for (int px = x; px < x + width && px < graphicsWidth; ++px)
      if (machine.pixels[py][px] != alone[py][px]) {
        std::ostringstream out;
        out << "text \"" << text << "\" at (" << x << ", " << y << "): pixel (" << px << ", " << py << ") expected "
            << int{alone[py][px]} << ", got " << int{machine.pixels[py][px]};
        return ::testing::AssertionFailure() << out.str();
      }
  return ::testing::AssertionSuccess();
}

// A random cloud of 20 points on the generator's lattice; point 1 sits under
// the cursor's first hot spot (100, 100), no other point within 10 pixels.
inline const std::vector<Point> spreadCloud = {
    {100, 100}, {10, 22},   {19, 40},   {31, 49},   {40, 64},   {52, 70},   {61, 85},
    {70, 91},   {82, 121},  {121, 112}, {130, 145}, {142, 154}, {151, 169}, {160, 178},
    {172, 181}, {181, 190}, {190, 196}, {28, 61},   {112, 139}, {136, 88},
};

// The values that make the random cloud (source menu choice 1) exactly
// these 20 points: x[1], y[1], x[2], ... each drawn as 4 + 3 floor(65 u).
inline std::vector<float> randomCloudDraws(const std::vector<Point>& points) {
  EXPECT_EQ(points.size(), 20u) << "the random cloud has 20 points";
  std::vector<float> draws;
  for (const Point& p : points) {
    for (const float c : {p.x, p.y}) {
      const int k = (static_cast<int>(c) - 4) / 3;
      EXPECT_EQ(static_cast<float>(4 + 3 * k), c) << "not a coordinate of the random cloud";
      draws.push_back((static_cast<float>(k) + 0.5f) / 65.0f);
    }
  }
  return draws;
}

struct Box {
  int left, top, right, bottom;
};
constexpr Box wholeScreen{0, 0, 319, 199};
constexpr Box plotArea{0, 0, 200, 199};
constexpr Box textPanel{201, 0, 319, 199};

// Empty when the two screens agree inside the box.
inline std::string firstDifference(const Screen& expected, const Screen& got, Box box = wholeScreen) {
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x)
      if (expected[y][x] != got[y][x]) {
        std::ostringstream out;
        out << "pixel (" << x << ", " << y << "): expected " << int{expected[y][x]} << ", got " << int{got[y][x]};
        return out.str();
      }
  return "";
}

// Empty when every pixel of the colour in `drawn` has that colour on `shown`.
inline std::string firstUncovered(const Screen& drawn, int colour, const Screen& shown) {
  for (int y = 0; y < graphicsHeight; ++y)
    for (int x = 0; x < graphicsWidth; ++x)
      if (drawn[y][x] == colour && shown[y][x] != colour) {
        std::ostringstream out;
        out << "pixel (" << x << ", " << y << "): expected " << colour << ", got " << int{shown[y][x]};
        return out.str();
      }
  return "";
}

inline int countColour(int colour, Box box) {
  int count = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) count += machine.pixels[y][x] == colour;
  return count;
}

struct PanelText {
  std::string text;  // UTF-8
  int colour, x, y;
};

// The text panel holds these texts and nothing else.
inline std::string panelDifference(const std::vector<PanelText>& texts) {
  const Screen shown = machine.pixels;
  {
    PollShield shield;
    machine.pixels = Screen{};
    for (const PanelText& t : texts)
      drawText(cp437(t.text), t.colour, static_cast<float>(t.x), static_cast<float>(t.y));
  }
  const Screen alone = machine.pixels;
  machine.pixels = shown;
  return firstDifference(alone, shown, textPanel);
}

}  // namespace activity_driver
