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
  const int dx = outputX - rect.x;
  const int dy = outputY - rect.y;
  if (rect.w <= 0 || rect.h <= 0 || dx < 0 || dy < 0 || dx >= rect.w || dy >= rect.h) return false;
  // The image pixel under the output pixel's centre.
  imageX = static_cast<int>((2LL * dx + 1) * renderWidth / (2LL * rect.w));
  imageY = static_cast<int>((2LL * dy + 1) * renderHeight / (2LL * rect.h));
  return true;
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

void SharpScaler::scaleRow(const std::uint32_t* source, std::uint16_t* mid) const {
  const int taps = across_.taps;
  for (int x = 0; x < across_.outSize; ++x) {
    const std::uint32_t* s = source + across_.first[static_cast<std::size_t>(x)];
    const std::uint16_t* w = &across_.weights[static_cast<std::size_t>(x) * static_cast<std::size_t>(taps)];
    unsigned r = 0;
    unsigned g = 0;
    unsigned b = 0;
    for (int t = 0; t < taps; ++t) {
      r += w[t] * ((s[t] >> 16) & 0xFF);
      g += w[t] * ((s[t] >> 8) & 0xFF);
      b += w[t] * (s[t] & 0xFF);
    }
    mid[3 * x] = static_cast<std::uint16_t>(r);
    mid[3 * x + 1] = static_cast<std::uint16_t>(g);
    mid[3 * x + 2] = static_cast<std::uint16_t>(b);
  }
}

void SharpScaler::scale(const std::uint32_t* image, int w, int h, std::uint32_t* out, int pitch) {
  if (w <= 0 || h <= 0) return;
  if (across_.outSize != w) across_.compute(renderWidth, w);
  if (down_.outSize != h) down_.compute(renderHeight, h);
  const std::size_t rowValues = 3 * static_cast<std::size_t>(w);
  mid_.resize(rowValues * renderHeight);
  for (int y = 0; y < renderHeight; ++y) scaleRow(image + y * renderWidth, &mid_[rowValues * y]);

  const int taps = down_.taps;
  int copiedFrom = -1;  // the image row the previous output row took alone
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
    const int s0 = down_.first[static_cast<std::size_t>(y)];
    const std::uint16_t* wy = &down_.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(taps)];
    int single = -1;
    for (int t = 0; t < taps; ++t)
      if (wy[t] == 256) single = s0 + t;
    if (single >= 0 && single == copiedFrom) {
      std::memcpy(row, row - pitch, static_cast<std::size_t>(w) * sizeof(row[0]));
      continue;
    }
    copiedFrom = single;
    const std::uint16_t* base = &mid_[rowValues * static_cast<std::size_t>(s0)];
    for (int x = 0; x < w; ++x) {
      std::uint32_t r = 32768;
      std::uint32_t g = 32768;
      std::uint32_t b = 32768;
      for (int t = 0; t < taps; ++t) {
        const std::uint16_t* m = base + rowValues * static_cast<std::size_t>(t) + 3 * static_cast<std::size_t>(x);
        r += wy[t] * std::uint32_t{m[0]};
        g += wy[t] * std::uint32_t{m[1]};
        b += wy[t] * std::uint32_t{m[2]};
      }
      row[x] = ((r >> 16) << 16) | ((g >> 16) << 8) | (b >> 16);
    }
  }
}
