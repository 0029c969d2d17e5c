#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The screens of a run kept as it goes, so that the screen of any step can
// be shown again without running the program to it: what renderScreen
// reads of the machine (the mode, the border, the print position and
// cursor, the text cells, the 2-bit graphics pixels), kept as the
// differences of the cells and pixels from one screen kept to the next,
// with a whole screen every so often to rebuild from.
//
// It never holds more than its limit. Where the run's screens would take
// more, it thins itself to the first screen of every two steps, then of
// every four, and so on (the first and the last screen captured are always
// kept); a thinning lets go of the old screens as it goes, so that it too
// stays within the limit. A step whose screen was let go is shown by
// running the program to it again.
class ScreenHistory {
 public:
  static constexpr std::size_t defaultLimit = std::size_t{64} << 20;
  explicit ScreenHistory(std::size_t limit = defaultLimit);

  // The machine's screen now, as the screen of `step` (steps never go
  // down): kept, unless a screen of a step of the same stretch of stride()
  // steps is kept already; `always` keeps it whatever the stride.
  void capture(std::uint64_t step, bool always = false);

  // A run of about this many steps in all (a record's keys and empty
  // polls): the stride starts where the list of its screens alone would
  // thin it, so that no screen is compared only to be let go.
  void expectSteps(std::uint64_t steps);

  // Steps are kept from stretches of this many (a power of two; 1 while
  // every screen captured is kept).
  std::uint64_t stride() const { return stride_; }
  bool complete() const { return stride_ == 1; }

  std::size_t size() const { return frames_.size(); }
  std::uint64_t stepAt(std::size_t index) const { return frames_[index].step; }
  // The first screen kept at or after `step` (size() past the last).
  std::size_t indexOfStep(std::uint64_t step) const;

  // Puts the screen kept at `index` into the machine, for renderScreen.
  // The graphics pixels are those of the screen only where it shows them
  // (the mode is graphics); the program's other state is not touched.
  void show(std::size_t index) const;

  // Bytes held now, and the most held at any moment, thinnings included.
  std::size_t bytes() const;
  std::size_t mostBytes() const { return most_; }

  // Whole screens: a cell's three bytes, then four pixels a byte.
  static constexpr std::size_t cellBytes = 80 * 25 * 3;
  static constexpr std::size_t screenBytes = cellBytes + 320 * 200 / 4;

 private:
  struct Frame {
    std::uint64_t step = 0;
    // Its differences: from here (chunk * chunkBytes_ + offset) to the next
    // frame's start in the same chunk, or to the chunk's end.
    std::uint32_t changesFrom = 0;
    std::int32_t keyframe = -1;  // into keyframes_, or -1: a difference
    std::uint8_t mode = 0;
    std::uint8_t border = 0;
    std::uint8_t cursorVisible = 0;
    std::uint8_t row = 0;
    std::uint8_t column = 0;
  };
  using Chunk = std::vector<std::uint8_t>;
  // The differences of frames_[index], as [from, end).
  void changesOf(std::size_t index, const std::uint8_t*& from, const std::uint8_t*& end) const;
  // Keeps `frame`, whose screen is current_ and whose differences from the
  // screen kept before it are in pending_.
  void keep(Frame frame);
  // Whether one more frame of `changes` bytes of differences, or a whole
  // screen, keeps the history within its limit with room for a thinning.
  bool roomFor(std::size_t changes) const;
  // The stride doubled, and the screens of the steps it lets go dropped.
  void thin();

  std::size_t limit_;
  std::size_t chunkBytes_;
  std::uint64_t stride_ = 1;
  std::deque<Frame> frames_;
  // Runs of changed bytes of the whole screen: offset (2 bytes), length
  // (2 bytes), the bytes; in chunks, so that no list is ever copied whole.
  std::vector<Chunk> changes_;
  std::size_t changeBytes_ = 0;  // the chunks' room
  std::vector<std::vector<std::uint8_t>> keyframes_;
  std::vector<std::size_t> keyframeFrames_;  // the frame of each keyframe
  std::size_t changedSinceKeyframe_ = 0;
  std::size_t framesSinceKeyframe_ = 0;
  // The screen last kept, whole; the differences of the one being kept;
  // the machine's cells and pixels as last compared.
  std::vector<std::uint8_t> current_ = std::vector<std::uint8_t>(screenBytes, 0);
  std::vector<std::uint8_t> pending_;
  std::vector<std::uint8_t> lastCells_;
  std::vector<std::uint8_t> lastPixels_;
  std::uint64_t lastVersion_ = 0;
  std::size_t most_ = 0;
};
