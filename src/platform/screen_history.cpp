/*
 * Records a screen for each captured step and puts a chosen one back. When screenVersion has
 * moved, capture compares the machine with lastCells_ and lastPixels_, brings current_ up to date
 * and appends the changed runs to changes_; when a keyframe is due it stores current_ whole
 * instead. show starts from the nearest keyframe at or before the wanted frame and lays the later
 * frames' runs over it in order. Both depend on one layout: 6000 bytes of cells, then 16000 bytes
 * of packed pixels, 22000 in all.
 */
#include "platform/screen_history.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace {

static_assert(sizeof(machine.cells) == ScreenHistory::cellBytes, "the cells are kept as their bytes");
static_assert(sizeof(machine.pixels) == graphicsWidth * graphicsHeight, "a pixel is a byte");

const std::uint8_t* cellsOf(const Machine& m) { return reinterpret_cast<const std::uint8_t*>(&m.cells); }
const std::uint8_t* pixelsOf(const Machine& m) { return &m.pixels[0][0]; }

// A whole screen every so often, and sooner where the differences since
// the last one add up to more than one: showing a step never reads more
// than about two screens' worth.
constexpr std::size_t keyframeEvery = 512;

std::uint64_t word(const std::uint8_t* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// The first of four pixels takes the lowest two bits: 1, 2, 3, 0 become 1 + 8 + 48 = 57.
// firstPixel and count must be multiples of 4, and packed is the start of the whole pixel area,
// not of the run.
void pack(const std::uint8_t* pixels, std::size_t firstPixel, std::size_t count, std::uint8_t* packed) {
  for (std::size_t p = firstPixel; p < firstPixel + count; p += 4)
    packed[p / 4] = static_cast<std::uint8_t>((pixels[p] & 3) | (pixels[p + 1] & 3) << 2 | (pixels[p + 2] & 3) << 4 |
                                              (pixels[p + 3] & 3) << 6);
}

// The runs of 8-byte words that differ between `now` and `last`, as [first,
// end) word indexes; `last` takes `now`'s bytes.
template <typename Run>
void differingRuns(const std::uint8_t* now, std::uint8_t* last, std::size_t bytes, Run run) {
  // A tail shorter than a word would go unseen; 6000 and 64000 bytes divide evenly into 750 and
  // 8000 words.
  const std::size_t words = bytes / 8;
  for (std::size_t w = 0; w < words;) {
    if (word(now + w * 8) == word(last + w * 8)) {
      ++w;
      continue;
    }
    const std::size_t first = w;
    while (w < words && word(now + w * 8) != word(last + w * 8)) ++w;
    // Copied before the call because the callbacks in capture read the new bytes from `last`.
    std::memcpy(last + first * 8, now + first * 8, (w - first) * 8);
    run(first, w);
  }
}

}  // namespace

// Takes the bytes from current_, so the caller updates that first. An offset of 6200 is stored low
// byte first, as 56, 24.
void ScreenHistory::addRun(std::size_t at, std::size_t length) {
  // A run fits its two 16-bit fields: the whole screen is under 65536 bytes.
  static_assert(screenBytes < 65536);
  const std::uint8_t head[4] = {static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(at >> 8),
                                static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
  changes_.insert(changes_.end(), head, head + 4);
  changes_.insert(changes_.end(), current_.begin() + static_cast<std::ptrdiff_t>(at),
                  current_.begin() + static_cast<std::ptrdiff_t>(at + length));
}

void ScreenHistory::capture(std::uint64_t step) {
  Frame frame;
  frame.step = step;
  frame.changesFrom = static_cast<std::uint32_t>(changes_.size());
  frame.mode = static_cast<std::uint8_t>(machine.mode);
  frame.border = static_cast<std::uint8_t>(machine.border);
  frame.cursorVisible = machine.cursorVisible ? 1 : 0;
  frame.row = static_cast<std::uint8_t>(machine.row);
  frame.column = static_cast<std::uint8_t>(machine.column);
  const bool graphics = machine.mode == ScreenMode::Graphics;

  // With nothing to compare against, the first frame copies everything, pixels included even in
  // text mode. It becomes keyframe 0 below, since 0 % 512 is 0.
  if (frames_.empty()) {
    lastCells_.assign(cellsOf(machine), cellsOf(machine) + cellBytes);
    lastPixels_.assign(pixelsOf(machine), pixelsOf(machine) + graphicsWidth * graphicsHeight);
    std::memcpy(current_.data(), lastCells_.data(), cellBytes);
    pack(lastPixels_.data(), 0, lastPixels_.size(), current_.data() + cellBytes);
  } else if (machine.screenVersion != lastVersion_) {
    differingRuns(cellsOf(machine), lastCells_.data(), cellBytes, [this](std::size_t first, std::size_t end) {
      std::memcpy(current_.data() + first * 8, lastCells_.data() + first * 8, (end - first) * 8);
      addRun(first * 8, (end - first) * 8);
    });
    // Pixels the screen does not show are compared once it shows them.
    if (graphics) {
      differingRuns(pixelsOf(machine), lastPixels_.data(), lastPixels_.size(),
                    [this](std::size_t first, std::size_t end) {
                      // A word of eight pixels packs into two bytes: words [100, 102) give offset
                      // 6000 + 200 and length 4.
                      pack(lastPixels_.data(), first * 8, (end - first) * 8, current_.data() + cellBytes);
                      addRun(cellBytes + first * 2, (end - first) * 2);
                    });
    }
  }
  lastVersion_ = machine.screenVersion;

  changedSinceKeyframe_ += changes_.size() - frame.changesFrom;
  if (frames_.size() % keyframeEvery == 0 || changedSinceKeyframe_ > screenBytes) {
    // The keyframe already holds these changes, so its own runs are dropped and its range in
    // changes_ is empty.
    changes_.resize(frame.changesFrom);
    frame.keyframe = static_cast<std::int32_t>(keyframes_.size());
    keyframes_.push_back(current_);
    keyframeFrames_.push_back(frames_.size());
    changedSinceKeyframe_ = 0;
  }
  frames_.push_back(frame);
}

// A binary search, so steps must not decrease: with 0, 10 and 20 kept, step 11 gives index 2 and
// step 21 gives 3.
std::size_t ScreenHistory::indexOfStep(std::uint64_t step) const {
  return static_cast<std::size_t>(std::lower_bound(frames_.begin(), frames_.end(), step,
                                                   [](const Frame& f, std::uint64_t s) { return f.step < s; }) -
                                  frames_.begin());
}

void ScreenHistory::show(std::size_t index) const {
  const Frame& frame = frames_[index];
  // Frame 0 is a keyframe, so for a valid index upper_bound never returns the beginning and after
  // - 1 exists.
  const auto after = std::upper_bound(keyframeFrames_.begin(), keyframeFrames_.end(), index);
  const std::size_t from = *(after - 1);
  std::vector<std::uint8_t> screen = keyframes_[static_cast<std::size_t>(frames_[from].keyframe)];
  for (std::size_t i = from + 1; i <= index; ++i) {
    // A frame's runs end where the next frame's begin, or at the end of changes_ for the newest.
    const std::size_t end = i + 1 < frames_.size() ? frames_[i + 1].changesFrom : changes_.size();
    for (std::size_t at = frames_[i].changesFrom; at < end;) {
      const std::size_t offset = changes_[at] | changes_[at + 1] << 8;
      const std::size_t length = changes_[at + 2] | changes_[at + 3] << 8;
      std::memcpy(screen.data() + offset, &changes_[at + 4], length);
      at += 4 + length;
    }
  }
  std::memcpy(reinterpret_cast<std::uint8_t*>(&machine.cells), screen.data(), cellBytes);
  std::uint8_t* pixels = &machine.pixels[0][0];
  for (std::size_t p = 0; p < graphicsWidth * graphicsHeight; p += 4) {
    const std::uint8_t b = screen[cellBytes + p / 4];
    pixels[p] = b & 3;
    pixels[p + 1] = (b >> 2) & 3;
    pixels[p + 2] = (b >> 4) & 3;
    pixels[p + 3] = (b >> 6) & 3;
  }
  machine.mode = static_cast<ScreenMode>(frame.mode);
  machine.border = frame.border;
  machine.cursorVisible = frame.cursorVisible != 0;
  machine.row = frame.row;
  machine.column = frame.column;
}

std::size_t ScreenHistory::bytes() const {
  std::size_t total = frames_.capacity() * sizeof(Frame) + changes_.capacity() + 2 * screenBytes +
                      lastPixels_.capacity() + lastCells_.capacity() + keyframeFrames_.capacity() * sizeof(std::size_t);
  for (const auto& k : keyframes_) total += k.capacity();
  return total;
}
