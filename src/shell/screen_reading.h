#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a screen reader hears of the screen: the browser's mirror. It reads
// the list of screen texts (platform/screen_text.h) as a person reads the
// screen, which the list itself (state.json's screenText) does not:
//   - no frame or box-drawing characters, and runs of blanks as one;
//   - on the text screen each band of one background colour on its own,
//     band after band in reading order, row by row inside a band;
//   - a label that a function key toggles ("F1 mitjana i eixos") with what
//     its key will do, as the legend's colours tell ("F1 mitjana i eixos:
//     veure"); the legend itself is not read;
//   - after a toggle, what it changed ("Mitjana i eixos visibles").
class ScreenReading {
 public:
  // The screen as it stands, a line each; a toggle's line last. A reading
  // stays as it is while the screen's texts do.
  const std::vector<std::string>& lines();

 private:
  std::optional<std::uint64_t> version_;
  std::vector<std::string> lines_;
  // What F1, F2, F3 and F5 toggled showed at the last reading, if their
  // labels stood there.
  std::array<std::optional<bool>, 4> shown_{};
};

// The points of the cloud that the plot shows, (x, y) in data units; none
// while no cloud is on the screen. Only the points: never what an exercise
// asks about them.
std::optional<std::vector<std::array<float, 2>>> pointsOnPlot();
