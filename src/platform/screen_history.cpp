#include "platform/screen_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/machine.h"

namespace {

static_assert(sizeof(machine.cells) == ScreenHistory::cellBytes, "the cells are kept as their bytes");
static_assert(sizeof(machine.pixels) == graphicsWidth * graphicsHeight, "a pixel is a byte");
static_assert(ScreenHistory::screenBytes % 8 == 0 && ScreenHistory::cellBytes % 8 == 0, "compared in words");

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

// A run of the whole screen `screen` into `out`: offset, length, bytes.
void addRun(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& screen, std::size_t at,
            std::size_t length) {
  // A run fits its two 16-bit fields: the whole screen is under 65536 bytes.
  static_assert(ScreenHistory::screenBytes < 65536);
  const std::uint8_t head[4] = {static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(at >> 8),
                                static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
  out.insert(out.end(), head, head + 4);
  out.insert(out.end(), screen.begin() + static_cast<std::ptrdiff_t>(at),
             screen.begin() + static_cast<std::ptrdiff_t>(at + length));
}

// The runs of 2-byte units that differ between `now` and `last` (the
// packed pixels, as a capture compares eight pixels at a time), as [first,
// end) byte offsets; `last` takes `now`'s bytes.
template <typename Run>
void differingPairs(const std::uint8_t* now, std::uint8_t* last, std::size_t bytes, Run run) {
  auto differs = [&](std::size_t at) { return now[at] != last[at] || now[at + 1] != last[at + 1]; };
  for (std::size_t at = 0; at < bytes;) {
    if (at % 8 == 0 && at + 8 <= bytes && word(now + at) == word(last + at)) {
      at += 8;
      continue;
    }
    if (!differs(at)) {
      at += 2;
      continue;
    }
    const std::size_t first = at;
    while (at < bytes && differs(at)) at += 2;
    std::memcpy(last + first, now + first, at - first);
    run(first, at);
  }
}

// The differences of a frame applied to a whole screen.
void applyRuns(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t* screen) {
  while (from < end) {
    const std::size_t offset = from[0] | from[1] << 8;
    const std::size_t length = from[2] | from[3] << 8;
    std::memcpy(screen + offset, from + 4, length);
    from += 4 + length;
  }
}

}  // namespace

ScreenHistory::ScreenHistory(std::size_t limit)
    : limit_(limit), chunkBytes_(std::clamp(limit / 64, std::size_t{64} << 10, std::size_t{1} << 20)) {}

void ScreenHistory::capture(std::uint64_t step, bool always) {
  if (!frames_.empty() && !always && step / stride_ == frames_.back().step / stride_) return;
  Frame frame;
  frame.step = step;
  frame.mode = static_cast<std::uint8_t>(machine.mode);
  frame.border = static_cast<std::uint8_t>(machine.border);
  frame.cursorVisible = machine.cursorVisible ? 1 : 0;
  frame.row = static_cast<std::uint8_t>(machine.row);
  frame.column = static_cast<std::uint8_t>(machine.column);

  pending_.clear();
  if (frames_.empty()) {
    lastCells_.assign(cellsOf(machine), cellsOf(machine) + cellBytes);
    lastPixels_.assign(pixelsOf(machine), pixelsOf(machine) + graphicsWidth * graphicsHeight);
    std::memcpy(current_.data(), lastCells_.data(), cellBytes);
    pack(lastPixels_.data(), 0, lastPixels_.size(), current_.data() + cellBytes);
  } else if (machine.screenVersion != lastVersion_) {
    differingRuns(cellsOf(machine), lastCells_.data(), cellBytes, [this](std::size_t first, std::size_t end) {
      std::memcpy(current_.data() + first * 8, lastCells_.data() + first * 8, (end - first) * 8);
      addRun(pending_, current_, first * 8, (end - first) * 8);
    });
    // Pixels the screen does not show are compared once it shows them.
    if (machine.mode == ScreenMode::Graphics) {
      differingRuns(pixelsOf(machine), lastPixels_.data(), lastPixels_.size(),
                    [this](std::size_t first, std::size_t end) {
                      pack(lastPixels_.data(), first * 8, (end - first) * 8, current_.data() + cellBytes);
                      addRun(pending_, current_, cellBytes + first * 2, (end - first) * 2);
                    });
    }
  }
  lastVersion_ = machine.screenVersion;
  // A thinning keeps the last screen kept, from which pending_ differs.
  while (frames_.size() > 2 && !roomFor(pending_.size())) thin();
  keep(frame);
  most_ = std::max(most_, bytes());
}

void ScreenHistory::expectSteps(std::uint64_t steps) {
  // A quarter of the limit for the list of frames, the rest for what they
  // hold.
  const std::uint64_t frames = limit_ / 4 / sizeof(Frame);
  while (steps / stride_ > frames) stride_ *= 2;
}

bool ScreenHistory::roomFor(std::size_t changes) const {
  const bool fits = !changes_.empty() && changes_.back().size() + changes <= chunkBytes_;
  // A thinning holds at once a chunk of the old differences and one of the
  // new beyond what it lets go.
  const std::size_t thinning = 2 * chunkBytes_ + 2 * screenBytes;
  return bytes() + (fits ? 0 : chunkBytes_) + screenBytes + sizeof(Frame) + thinning <= limit_;
}

void ScreenHistory::changesOf(std::size_t index, const std::uint8_t*& from, const std::uint8_t*& end) const {
  const std::size_t chunk = frames_[index].changesFrom / chunkBytes_;
  from = end = nullptr;
  if (chunk >= changes_.size()) return;
  const Chunk& c = changes_[chunk];
  std::size_t last = c.size();
  if (index + 1 < frames_.size() && frames_[index + 1].changesFrom / chunkBytes_ == chunk)
    last = frames_[index + 1].changesFrom % chunkBytes_;
  from = c.data() + frames_[index].changesFrom % chunkBytes_;
  end = c.data() + last;
}

void ScreenHistory::keep(Frame frame) {
  frame.keyframe = -1;
  changedSinceKeyframe_ += pending_.size();
  const bool whole =
      frames_.empty() || framesSinceKeyframe_ + 1 >= keyframeEvery || changedSinceKeyframe_ > screenBytes;
  if (!whole && (changes_.empty() || changes_.back().size() + pending_.size() > chunkBytes_)) {
    changes_.emplace_back().reserve(chunkBytes_);
    changeBytes_ += chunkBytes_;
  }
  frame.changesFrom =
      changes_.empty() ? 0 : static_cast<std::uint32_t>((changes_.size() - 1) * chunkBytes_ + changes_.back().size());
  if (whole) {
    frame.keyframe = static_cast<std::int32_t>(keyframes_.size());
    keyframes_.push_back(current_);
    keyframeFrames_.push_back(frames_.size());
    changedSinceKeyframe_ = 0;
    framesSinceKeyframe_ = 0;
  } else {
    changes_.back().insert(changes_.back().end(), pending_.begin(), pending_.end());
    ++framesSinceKeyframe_;
  }
  frames_.push_back(frame);
}

void ScreenHistory::thin() {
  stride_ *= 2;
  ScreenHistory old(limit_);
  std::swap(old.frames_, frames_);
  std::swap(old.changes_, changes_);
  std::swap(old.keyframes_, keyframes_);
  old.chunkBytes_ = chunkBytes_;
  keyframeFrames_.clear();
  changeBytes_ = 0;
  changedSinceKeyframe_ = 0;
  framesSinceKeyframe_ = 0;
  // The screen being captured, and its differences from the last kept.
  std::vector<std::uint8_t> last = std::move(current_);
  std::vector<std::uint8_t> incoming = std::move(pending_);
  // Each screen of the steps before rebuilt in turn, the kept ones
  // compared with the one kept before them; what is read is let go.
  std::vector<std::uint8_t> screen(screenBytes);
  current_.assign(screenBytes, 0);
  const std::size_t count = old.frames_.size();
  std::size_t oldKeyframes = old.keyframes_.size();
  std::size_t oldChanges = 0;
  for (const Chunk& c : old.changes_) oldChanges += c.capacity();
  for (std::size_t i = 0; i < count; ++i) {
    const Frame f = old.frames_.front();
    if (f.keyframe >= 0) {
      std::vector<std::uint8_t>& whole = old.keyframes_[static_cast<std::size_t>(f.keyframe)];
      screen.swap(whole);
      whole = {};
      --oldKeyframes;
    } else {
      const std::uint8_t* from = nullptr;
      const std::uint8_t* end = nullptr;
      old.changesOf(0, from, end);
      applyRuns(from, end, screen.data());
    }
    const std::size_t chunk = f.changesFrom / chunkBytes_;
    old.frames_.pop_front();
    const std::size_t next = old.frames_.empty() ? old.changes_.size() : old.frames_.front().changesFrom / chunkBytes_;
    for (std::size_t c = chunk; c < next && c < old.changes_.size(); ++c) {
      oldChanges -= old.changes_[c].capacity();
      old.changes_[c] = Chunk();
    }
    const bool kept = i == 0 || i + 1 == count || f.step / stride_ != frames_.back().step / stride_;
    if (!kept) continue;
    pending_.clear();
    if (frames_.empty()) {
      current_ = screen;
    } else {
      differingRuns(screen.data(), current_.data(), cellBytes, [this](std::size_t first, std::size_t end) {
        addRun(pending_, current_, first * 8, (end - first) * 8);
      });
      differingPairs(
          screen.data() + cellBytes, current_.data() + cellBytes, screenBytes - cellBytes,
          [this](std::size_t first, std::size_t end) { addRun(pending_, current_, cellBytes + first, end - first); });
    }
    keep(f);
    // What is held at once: the new screens, the old not let go yet.
    most_ = std::max(most_, bytes() + old.frames_.size() * sizeof(Frame) + oldChanges + oldKeyframes * screenBytes +
                                last.capacity() + incoming.capacity());
  }
  // The last screen captured is the last kept, so they still hold.
  current_ = std::move(last);
  pending_ = std::move(incoming);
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
  const auto after = std::upper_bound(keyframeFrames_.begin(), keyframeFrames_.end(), index);
  const std::size_t from = *(after - 1);
  std::vector<std::uint8_t> screen = keyframes_[static_cast<std::size_t>(frames_[from].keyframe)];
  for (std::size_t i = from + 1; i <= index; ++i) {
    const std::uint8_t* runs = nullptr;
    const std::uint8_t* end = nullptr;
    changesOf(i, runs, end);
    applyRuns(runs, end, screen.data());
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
  return frames_.size() * sizeof(Frame) + changeBytes_ + keyframes_.size() * (screenBytes + sizeof(keyframes_[0])) +
         keyframeFrames_.capacity() * sizeof(std::size_t) + current_.capacity() + pending_.capacity() +
         lastPixels_.capacity() + lastCells_.capacity();
}
