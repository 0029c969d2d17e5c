#include "platform/screen_scale.h"

#include <algorithm>
#include <cstring>

#include "platform/screen_render.h"

ImageRect imageRect(int outputWidth, int outputHeight) {
  ImageRect rect{0, 0, outputWidth, outputHeight};
  if (outputWidth * 3 <= outputHeight * 4)
    rect.h = outputWidth * 3 / 4;
  else
    rect.w = outputHeight * 4 / 3;
  rect.x = (outputWidth - rect.w) / 2;
  rect.y = (outputHeight - rect.h) / 2;
  return rect;
}

bool outputToImage(int outputWidth, int outputHeight, int outputX, int outputY, int& imageX, int& imageY) {
  const ImageRect rect = imageRect(outputWidth, outputHeight);
  if (rect.w <= 0 || rect.h <= 0) {
    imageX = imageY = -1;
    return false;
  }
  // The image pixel under the output pixel's centre, rounded down on both
  // sides of the image, so that a drag out of the picture goes on.
  const auto under = [](long long offset, long long size, long long image) {
    const long long v = (2 * offset + 1) * image;
    const long long d = 2 * size;
    return static_cast<int>(v >= 0 ? v / d : -((-v + d - 1) / d));
  };
  imageX = under(outputX - rect.x, rect.w, renderWidth);
  imageY = under(outputY - rect.y, rect.h, renderHeight);
  return imageX >= 0 && imageY >= 0 && imageX < renderWidth && imageY < renderHeight;
}

// Output pixel k spans [k * n, (k + 1) * n) and image pixel s spans
// [s * size, (s + 1) * size), both in units of 1 / size of an image pixel:
// integers throughout, so that whole factors come out exact.
void SharpScaler::Axis::compute(int imageSize, int size) {
  outSize = size;
  const long long n = imageSize;
  taps = std::min(static_cast<int>((n + size - 1) / size) + 1, imageSize);
  first.assign(static_cast<std::size_t>(size), 0);
  weights.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(taps), 0);
  for (int k = 0; k < size; ++k) {
    const long long from = k * n;
    const long long to = (k + 1) * n;
    // Taps that would reach past the image's end start earlier instead.
    const int s0 = std::min(static_cast<int>(from / size), imageSize - taps);
    first[static_cast<std::size_t>(k)] = s0;
    std::uint16_t* w = &weights[static_cast<std::size_t>(k) * static_cast<std::size_t>(taps)];
    int given = 0;
    int largest = 0;
    for (int t = 0; t < taps; ++t) {
      const long long lo = std::max(from, static_cast<long long>(s0 + t) * size);
      const long long hi = std::min(to, static_cast<long long>(s0 + t + 1) * size);
      if (hi <= lo) continue;
      w[t] = static_cast<std::uint16_t>((hi - lo) * 256 / n);
      given += w[t];
      if (w[t] > w[largest]) largest = t;
    }
    // The shares are rounded down; what they lack goes to the largest.
    w[largest] = static_cast<std::uint16_t>(w[largest] + (256 - given));
  }
}

namespace {

// A pixel's channels spread into lanes of 21 bits (blue, green, red from
// the bottom), so that one multiplication weighs all three: a lane holds
// at most 255 x 256 after the pass across, and 4080 x 256 after the pass
// down, both below 2^21.
constexpr int lane = 21;
constexpr std::uint64_t lanes(std::uint64_t v) { return v | (v << lane) | (v << 2 * lane); }

inline std::uint64_t spread(std::uint32_t rgb) {
  return (rgb & 0xFF) | (std::uint64_t{(rgb >> 8) & 0xFF} << lane) | (std::uint64_t{(rgb >> 16) & 0xFF} << 2 * lane);
}

// From 16 to 12 bits a lane, rounded.
inline std::uint64_t narrow(std::uint64_t v) { return ((v + lanes(8)) >> 4) & lanes(0xFFF); }

// From 20 to 8 bits a lane, rounded, back to 0xRRGGBB.
inline std::uint32_t pack(std::uint64_t v) {
  v = ((v + lanes(2048)) >> 12) & lanes(0xFF);
  return static_cast<std::uint32_t>((v & 0xFF) | ((v >> (lane - 8)) & 0xFF00) | ((v >> (2 * lane - 16)) & 0xFF0000));
}

}  // namespace

void SharpScaler::scaleRow(const std::uint32_t* source, std::uint64_t* mid, int from, int to) const {
  const int taps = across_.taps;
  const int* first = across_.first.data();
  const int lo = first[from];
  const int hi = std::min(first[to - 1] + taps, renderWidth);
  std::uint64_t spreadRow[renderWidth];
  for (int x = lo; x < hi; ++x) spreadRow[x] = spread(source[x]);
  const std::uint16_t* w = &across_.weights[static_cast<std::size_t>(from) * static_cast<std::size_t>(taps)];
  if (taps == 2) {
    for (int x = from; x < to; ++x, w += 2) {
      const std::uint64_t* s = spreadRow + first[x];
      mid[x] = narrow(s[0] * w[0] + s[1] * w[1]);
    }
    return;
  }
  for (int x = from; x < to; ++x, w += taps) {
    const std::uint64_t* s = spreadRow + first[x];
    std::uint64_t sum = 0;
    for (int t = 0; t < taps; ++t) sum += s[t] * w[t];
    mid[x] = narrow(sum);
  }
}

void SharpScaler::drawRow(int y, std::uint32_t* row, int from, int to) const {
  const std::size_t w = static_cast<std::size_t>(across_.outSize);
  const int taps = down_.taps;
  const int s0 = down_.first[static_cast<std::size_t>(y)];
  const std::uint16_t* wy = &down_.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(taps)];
  const std::uint64_t* rows[16];
  std::uint64_t weight[16];
  int used = 0;
  for (int t = 0; t < taps && used < 16; ++t) {
    if (wy[t] == 0) continue;
    rows[used] = &ring_[static_cast<std::size_t>((s0 + t) % taps) * w];
    weight[used++] = wy[t];
  }
  if (used == 1) {
    for (int x = from; x < to; ++x) row[x] = pack(rows[0][x] << 8);
  } else if (used == 2) {
    for (int x = from; x < to; ++x) row[x] = pack(rows[0][x] * weight[0] + rows[1][x] * weight[1]);
  } else {
    for (int x = from; x < to; ++x) {
      std::uint64_t sum = 0;
      for (int u = 0; u < used; ++u) sum += rows[u][x] * weight[u];
      row[x] = pack(sum);
    }
  }
}

const std::uint64_t* SharpScaler::rowAcross(const std::uint32_t* image, int s) {
  const int slot = s % down_.taps;
  std::uint64_t* mid = &ring_[static_cast<std::size_t>(slot) * static_cast<std::size_t>(across_.outSize)];
  if (ringRow_[static_cast<std::size_t>(slot)] != s) {
    ringRow_[static_cast<std::size_t>(slot)] = s;
    const Span& need = needed_[static_cast<std::size_t>(s)];
    scaleRow(image + static_cast<std::ptrdiff_t>(s) * renderWidth, mid, need.from, need.to);
  }
  return mid;
}

void SharpScaler::scale(const std::uint32_t* image, int w, int h, std::uint32_t* out, int pitch, bool outKept) {
  if (w <= 0 || h <= 0) return;
  bool all = !outKept || last_.empty();
  if (across_.outSize != w) {
    across_.compute(renderWidth, w);
    all = true;
  }
  if (down_.outSize != h) {
    down_.compute(renderHeight, h);
    all = true;
  }
  last_.resize(static_cast<std::size_t>(renderWidth) * renderHeight);
  changed_.assign(renderHeight, Span{});
  for (int y = 0; y < renderHeight; ++y) {
    const std::uint32_t* source = image + static_cast<std::ptrdiff_t>(y) * renderWidth;
    std::uint32_t* kept = &last_[static_cast<std::size_t>(y) * renderWidth];
    int lo = 0;
    int hi = renderWidth;
    if (!all) {
      if (std::memcmp(source, kept, renderWidth * sizeof(source[0])) == 0) continue;
      while (source[lo] == kept[lo]) ++lo;
      while (source[hi - 1] == kept[hi - 1]) --hi;
    }
    std::memcpy(kept + lo, source + lo, static_cast<std::size_t>(hi - lo) * sizeof(source[0]));
    // Output column x covers image columns [x 640 / w, (x + 1) 640 / w):
    // those that touch [lo, hi).
    Span& span = changed_[static_cast<std::size_t>(y)];
    span.from = static_cast<int>(static_cast<long long>(lo) * w / renderWidth);
    span.to = static_cast<int>((static_cast<long long>(hi) * w + renderWidth - 1) / renderWidth);
  }

  // The columns of each output row that changed image pixels reach, and so
  // the columns each image row must be scaled across over.
  const int taps = down_.taps;
  reach_.assign(static_cast<std::size_t>(h), Span{w, 0});
  needed_.assign(renderHeight, Span{w, 0});
  for (int y = 0; y < h; ++y) {
    const int s0 = down_.first[static_cast<std::size_t>(y)];
    const std::uint16_t* wy = &down_.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(taps)];
    Span& reach = reach_[static_cast<std::size_t>(y)];
    for (int t = 0; t < taps; ++t) {
      const Span& c = changed_[static_cast<std::size_t>(s0 + t)];
      if (wy[t] != 0 && c.to > c.from) {
        reach.from = std::min(reach.from, c.from);
        reach.to = std::max(reach.to, c.to);
      }
    }
    if (reach.to <= reach.from) continue;
    for (int t = 0; t < taps; ++t) {
      if (wy[t] == 0) continue;
      Span& need = needed_[static_cast<std::size_t>(s0 + t)];
      need.from = std::min(need.from, reach.from);
      need.to = std::max(need.to, reach.to);
    }
  }

  ring_.resize(static_cast<std::size_t>(taps) * static_cast<std::size_t>(w));
  ringRow_.assign(static_cast<std::size_t>(taps), -1);
  int copiedFrom = -1;  // the image row the previous output row took alone
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
    const int s0 = down_.first[static_cast<std::size_t>(y)];
    const std::uint16_t* wy = &down_.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(taps)];
    int single = -1;
    for (int t = 0; t < taps; ++t)
      if (wy[t] == 256) single = s0 + t;
    const int previous = copiedFrom;
    copiedFrom = single;
    const Span reach = reach_[static_cast<std::size_t>(y)];
    if (reach.to <= reach.from) continue;
    // The previous row came from the same image row alone, and is done.
    if (single >= 0 && single == previous) {
      std::memcpy(row + reach.from, row - pitch + reach.from,
                  static_cast<std::size_t>(reach.to - reach.from) * sizeof(row[0]));
      continue;
    }
    for (int t = 0; t < taps; ++t)
      if (wy[t] != 0) rowAcross(image, s0 + t);
    drawRow(y, row, reach.from, reach.to);
  }
}
