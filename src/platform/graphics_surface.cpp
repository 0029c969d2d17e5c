#include "platform/graphics_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screen_text.h"

namespace {

// Far beyond the screen, and small enough that a line walk stays cheap and
// integer arithmetic cannot overflow.
constexpr float coordinateLimit = 100000.0f;

void changed() { ++machine.screenVersion; }

// The four 2-bit pixels of a byte, pixel 0 from its top bits.
constexpr auto fourPixels = [] {
  std::array<std::array<std::uint8_t, 4>, 256> table{};
  for (int byte = 0; byte < 256; ++byte)
    for (int p = 0; p < 4; ++p) table[byte][p] = static_cast<std::uint8_t>((byte >> (6 - 2 * p)) & 3);
  return table;
}();

void plot(int x, int y, int colour) {
  if (x < 0 || x >= graphicsWidth || y < 0 || y >= graphicsHeight) return;
  machine.pixels[y][x] = static_cast<std::uint8_t>(colour & 3);
}

void rasteriseLine(int x0, int y0, int x1, int y1, int colour, std::uint16_t style) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (unsigned k = 0;; ++k) {
    if (style & (0x8000u >> (k % 16))) plot(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void setCurrentPoint(float x, float y) {
  machine.currentX = x;
  machine.currentY = y;
}

}  // namespace

int roundCoordinate(float v) {
  if (std::isnan(v)) return static_cast<int>(-coordinateLimit);
  v = std::clamp(v, -coordinateLimit, coordinateLimit);
  return static_cast<int>(std::floor(v + 0.5f));
}

void enterGraphicsScreen() {
  pollPoint();
  machine.mode = ScreenMode::Graphics;
  machine.pixels = {};
  machine.border = 0;
  machine.row = 1;
  machine.column = 1;
  setCurrentPoint(160, 100);
  forgetScreenTexts();
  changed();
}

void clearGraphicsScreen() {
  pollPoint();
  machine.pixels = {};
  forgetScreenTexts();
  changed();
}

void drawLine(float x0, float y0, float x1, float y1, int colour, std::uint16_t style) {
  pollPoint();
  rasteriseLine(roundCoordinate(x0), roundCoordinate(y0), roundCoordinate(x1), roundCoordinate(y1), colour, style);
  setCurrentPoint(x1, y1);
  changed();
}

void drawLineTo(float x1, float y1, int colour, std::uint16_t style) {
  drawLine(machine.currentX, machine.currentY, x1, y1, colour, style);
}

void drawBox(float x0, float y0, float x1, float y1, int colour) {
  pollPoint();
  const int left = std::min(roundCoordinate(x0), roundCoordinate(x1));
  const int right = std::max(roundCoordinate(x0), roundCoordinate(x1));
  const int top = std::min(roundCoordinate(y0), roundCoordinate(y1));
  const int bottom = std::max(roundCoordinate(y0), roundCoordinate(y1));
  for (int x = std::max(left, -1); x <= std::min(right, graphicsWidth); ++x) {
    plot(x, top, colour);
    plot(x, bottom, colour);
  }
  for (int y = std::max(top, -1); y <= std::min(bottom, graphicsHeight); ++y) {
    plot(left, y, colour);
    plot(right, y, colour);
  }
  setCurrentPoint(x1, y1);
  changed();
}

void fillBox(float x0, float y0, float x1, float y1, int colour) {
  pollPoint();
  const int left = std::max(std::min(roundCoordinate(x0), roundCoordinate(x1)), 0);
  const int right = std::min(std::max(roundCoordinate(x0), roundCoordinate(x1)), graphicsWidth - 1);
  const int top = std::max(std::min(roundCoordinate(y0), roundCoordinate(y1)), 0);
  const int bottom = std::min(std::max(roundCoordinate(y0), roundCoordinate(y1)), graphicsHeight - 1);
  // One run of bytes a row: clearing the panel at every cursor step must
  // cost little.
  if (left <= right)
    for (int y = top; y <= bottom; ++y)
      std::memset(machine.pixels[static_cast<std::size_t>(y)].data() + left, colour & 3,
                  static_cast<std::size_t>(right - left + 1));
  if ((colour & 3) == 0 && left <= right && top <= bottom) forgetTextsUnder(left, top, right, bottom);
  setCurrentPoint(x1, y1);
  changed();
}

void drawCircle(float cx, float cy, int colour) {
  pollPoint();
  const int x = roundCoordinate(cx);
  const int y = roundCoordinate(cy);
  plot(x - 1, y, colour);
  plot(x + 1, y, colour);
  plot(x, y - 1, colour);
  plot(x, y + 1, colour);
  setCurrentPoint(cx, cy);
  changed();
}

Sprite captureSprite(float x0, float y0, float x1, float y1) {
  pollPoint();
  const int left = std::min(roundCoordinate(x0), roundCoordinate(x1));
  const int right = std::max(roundCoordinate(x0), roundCoordinate(x1));
  const int top = std::min(roundCoordinate(y0), roundCoordinate(y1));
  const int bottom = std::max(roundCoordinate(y0), roundCoordinate(y1));
  Sprite sprite;
  sprite.width = std::min(right - left + 1, graphicsWidth);
  sprite.height = std::min(bottom - top + 1, graphicsHeight);
  sprite.pixels.assign(static_cast<std::size_t>(sprite.width * sprite.height), 0);
  for (int y = 0; y < sprite.height; ++y)
    for (int x = 0; x < sprite.width; ++x)
      sprite.pixels[static_cast<std::size_t>(y * sprite.width + x)] =
          static_cast<std::uint8_t>(pixelAt(left + x, top + y));
  return sprite;
}

void putSpriteXor(const Sprite& sprite, float x, float y) {
  pollPoint();
  const int left = roundCoordinate(x);
  const int top = roundCoordinate(y);
  if (sprite.width == 8 && left >= 0 && left + 8 <= graphicsWidth && top >= 0 &&
      top + sprite.height <= graphicsHeight) {
    // A character of the text renderer, wholly on the screen: four pixels
    // at once. Characters stand four pixels apart, so each half meets the
    // half the previous character wrote there whole.
    const std::uint8_t* source = sprite.pixels.data();
    for (int r = 0; r < sprite.height; ++r, source += 8) {
      std::uint8_t* screen = machine.pixels[static_cast<std::size_t>(top + r)].data() + left;
      std::uint8_t row[8];
      std::memcpy(row, source, 8);
      for (int half = 0; half < 8; half += 4) {
        std::uint32_t over = 0;
        std::uint32_t under = 0;
        std::memcpy(&over, row + half, 4);
        std::memcpy(&under, screen + half, 4);
        under ^= over & 0x03030303u;
        std::memcpy(screen + half, &under, 4);
      }
    }
    changed();
    return;
  }
  // Clipped once, so that the inner loop is a plain run of bytes.
  const int firstRow = std::max(0, -top);
  const int lastRow = std::min(sprite.height, graphicsHeight - top);
  const int firstColumn = std::max(0, -left);
  const int lastColumn = std::min(sprite.width, graphicsWidth - left);
  for (int r = firstRow; r < lastRow; ++r) {
    std::uint8_t* screen = machine.pixels[static_cast<std::size_t>(top + r)].data();
    const std::uint8_t* source = sprite.pixels.data() + static_cast<std::size_t>(r * sprite.width);
    for (int c = firstColumn; c < lastColumn; ++c) screen[left + c] ^= source[c] & 3;
  }
  changed();
}

void setSpriteRow(Sprite& sprite, int row, std::uint16_t word) {
  if (row < 0 || row >= sprite.height) return;
  std::uint8_t* out = sprite.pixels.data() + static_cast<std::size_t>(row * sprite.width);
  const int count = std::min(sprite.width, 8);
  if (count == 8) {
    // Every character of the text renderer passes here: no loop.
    std::memcpy(out, fourPixels[word & 0xFF].data(), 4);
    std::memcpy(out + 4, fourPixels[word >> 8].data(), 4);
    return;
  }
  for (int p = 0; p < count; ++p) out[p] = fourPixels[p < 4 ? word & 0xFF : word >> 8][p % 4];
}

int pixelAt(int x, int y) {
  if (x < 0 || x >= graphicsWidth || y < 0 || y >= graphicsHeight) return 0;
  return machine.pixels[y][x];
}
