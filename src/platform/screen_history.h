#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The screens of a run kept as it goes, so that the screen of any step can
// be shown again without running the program to it: what renderScreen
// reads of the machine (the mode, the border, the print position and
// cursor, the text cells, the 2-bit graphics pixels), kept as the
// differences of the cells and pixels from one step to the next, with a
// whole screen every so often to rebuild from.
class ScreenHistory {
 public:
  // The machine's screen now, as the screen of `step` (steps grow).
  void capture(std::uint64_t step);

  std::size_t size() const { return frames_.size(); }
  std::uint64_t stepAt(std::size_t index) const { return frames_[index].step; }
  // The first screen kept at or after `step` (size() past the last).
  std::size_t indexOfStep(std::uint64_t step) const;

  // Puts the screen kept at `index` into the machine, for renderScreen.
  // The graphics pixels are those of the screen only where it shows them
  // (the mode is graphics); the program's other state is not touched.
  void show(std::size_t index) const;

  // Bytes held, for the benchmark.
  std::size_t bytes() const;

  // Whole screens: a cell's three bytes, then four pixels a byte.
  static constexpr std::size_t cellBytes = 80 * 25 * 3;
  static constexpr std::size_t screenBytes = cellBytes + 320 * 200 / 4;

 private:
  struct Frame {
    std::uint64_t step = 0;
    std::uint32_t changesFrom = 0;  // into changes_; to the next frame's
    std::int32_t keyframe = -1;     // into keyframes_, or -1: a difference
    std::uint8_t mode = 0;
    std::uint8_t border = 0;
    std::uint8_t cursorVisible = 0;
    std::uint8_t row = 0;
    std::uint8_t column = 0;
  };
  void addRun(std::size_t at, std::size_t length);

  std::vector<Frame> frames_;
  // Runs of changed bytes of the whole screen: offset (2 bytes), length
  // (2 bytes), the bytes.
  std::vector<std::uint8_t> changes_;
  std::vector<std::vector<std::uint8_t>> keyframes_;
  std::vector<std::size_t> keyframeFrames_;  // the frame of each keyframe
  // The screen as last kept, whole, and the machine's cells and pixels as
  // last compared.
  std::vector<std::uint8_t> current_ = std::vector<std::uint8_t>(screenBytes, 0);
  std::vector<std::uint8_t> lastCells_;
  std::vector<std::uint8_t> lastPixels_;
  std::uint64_t lastVersion_ = 0;
  std::size_t changedSinceKeyframe_ = 0;
};
