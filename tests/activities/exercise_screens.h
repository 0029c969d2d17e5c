#pragma once

// The exercises' screens as their tables describe them, drawn by the same
// routines on a blank screen, for comparison with what a driven run drew.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "activities/activity_driver.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace exercise_screens {

using activity_driver::Screen;
using activity_driver::Step;

// The pixels that the drawing leaves on a blank screen. The machine's own
// screen is kept, and no poll point acts meanwhile.
inline Screen drawnAlone(const std::function<void()>& draw) {
  PollShield shield;
  const Screen kept = machine.pixels;
  machine.pixels = Screen{};
  draw();
  Screen alone = machine.pixels;
  machine.pixels = kept;
  return alone;
}

// A text as the tables give it: readable UTF-8, at a pixel position.
struct PanelLine {
  std::string utf8;
  int colour;
  int x;
  int y;
};

inline PanelLine atCell(std::string utf8, int colour, int row, int column) {
  return PanelLine{std::move(utf8), colour, 4 * column - 4, 8 * row - 8};
}

inline std::vector<PanelLine> operator+(std::vector<PanelLine> a, const std::vector<PanelLine>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Screen textsAlone(const std::vector<PanelLine>& texts) {
  return drawnAlone([&] {
    for (const PanelLine& t : texts)
      drawText(cp437(t.utf8), t.colour, static_cast<float>(t.x), static_cast<float>(t.y));
  });
}

// The plot as the exercise menu leaves it: the frame and the points.
inline Screen plainPlot() { return drawnAlone(drawPlotFrame); }

// A step that keeps the screen as the program shows it while it waits.
inline Step keep(Screen& into) {
  return std::function<void()>([&into] { into = machine.pixels; });
}

// A step that runs a look at the program while it waits.
inline Step look(std::function<void()> check) { return check; }

// Empty when every pixel that the overlay sets on a blank screen has the
// overlay's colour on the screen too.
inline std::string firstMissing(const Screen& overlay, const Screen& got, activity_driver::Box box) {
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x)
      if (overlay[y][x] != 0 && got[y][x] != overlay[y][x])
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
               std::to_string(overlay[y][x]) + ", got " + std::to_string(got[y][x]);
  return "";
}

}  // namespace exercise_screens
