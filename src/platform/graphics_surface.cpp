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

void changed() { ++machine.screenVersion; }

// The four 2-bit pixels of a byte, pixel 0 from its top bits.
constexpr auto fourPixels = [] {
  std::array<std::array<std::uint8_t, 4>, 256> table{};
  for (int byte = 0; byte < 256; ++byte)
    for (int p = 0; p < 4; ++p) table[byte][p] = static_cast<std::uint8_t>((byte >> (6 - 2 * p)) & 3);
  return table;
}();

// The four pixels of a byte of a row word into the screen by exclusive-or.
void xorFourPixels(std::uint8_t* screen, unsigned byte) {
  std::uint32_t over = 0;
  std::uint32_t under = 0;
  std::memcpy(&over, fourPixels[byte].data(), 4);
  std::memcpy(&under, screen, 4);
  under ^= over;
  std::memcpy(screen, &under, 4);
}

// A run of sprite pixels into the screen by exclusive-or, eight at a time
// while eight are left, then four, then one by one: a cursor row is 11
// pixels, and the cursors move at every arrow key.
void xorRun(std::uint8_t* screen, const std::uint8_t* source, int count) {
  int c = 0;
  for (; c + 8 <= count; c += 8) {
    std::uint64_t over = 0;
    std::uint64_t under = 0;
    std::memcpy(&over, source + c, 8);
    std::memcpy(&under, screen + c, 8);
    under ^= over & 0x0303030303030303u;
    std::memcpy(screen + c, &under, 8);
  }
  if (c + 4 <= count) {
    std::uint32_t over = 0;
    std::uint32_t under = 0;
    std::memcpy(&over, source + c, 4);
    std::memcpy(&under, screen + c, 4);
    under ^= over & 0x03030303u;
    std::memcpy(screen + c, &under, 4);
    c += 4;
  }
  switch (count - c) {
    case 3:
      screen[c + 2] ^= source[c + 2] & 3;
      [[fallthrough]];
    case 2:
      screen[c + 1] ^= source[c + 1] & 3;
      [[fallthrough]];
    case 1:
      screen[c] ^= source[c] & 3;
      break;
    default:
      break;
  }
}

void plot(int x, int y, int colour) {
  if (x < 0 || x >= graphicsWidth || y < 0 || y >= graphicsHeight) return;
  machine.pixels[y][x] = static_cast<std::uint8_t>(colour & 3);
}

// A line along a row or a column: the pixels Bresenham's walk gives, the
// screen's part of them only. The plot's grid and the mean's axes are such
// lines.
void rasteriseStraight(int x0, int y0, int x1, int y1, int colour, std::uint16_t style) {
  const bool across = y0 == y1;
  const int fixed = across ? y0 : x0;
  if (fixed < 0 || fixed >= (across ? graphicsHeight : graphicsWidth)) return;
  const int from = across ? x0 : y0;
  const int to = across ? x1 : y1;
  const int step = from < to ? 1 : -1;
  const int limit = across ? graphicsWidth : graphicsHeight;
  // Pixel k stands at from + k * step; only 0 <= from + k * step < limit is drawn.
  const long long last = std::abs(to - from);
  long long first = 0;
  long long end = last;
  if (step > 0) {
    first = std::max<long long>(first, -static_cast<long long>(from));
    end = std::min<long long>(end, static_cast<long long>(limit) - 1 - from);
  } else {
    first = std::max<long long>(first, static_cast<long long>(from) - (limit - 1));
    end = std::min<long long>(end, from);
  }
  if (first > end) return;
  const auto value = static_cast<std::uint8_t>(colour & 3);
  // Each set bit of the style draws every 16th pixel: a dotted line visits
  // only the pixels it draws.
  for (int bit = 0; bit < 16; ++bit) {
    if ((style & (0x8000u >> bit)) == 0) continue;
    for (long long k = first + ((bit - first % 16) + 16) % 16; k <= end; k += 16) {
      const int at = from + static_cast<int>(k) * step;
      if (across)
        machine.pixels[static_cast<std::size_t>(fixed)][static_cast<std::size_t>(at)] = value;
      else
        machine.pixels[static_cast<std::size_t>(at)][static_cast<std::size_t>(fixed)] = value;
    }
  }
}

void rasteriseLine(int x0, int y0, int x1, int y1, int colour, std::uint16_t style) {
  if (x0 == x1 || y0 == y1) {
    rasteriseStraight(x0, y0, x1, y1, colour, style);
    return;
  }
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  if (style == solidLine && x0 >= 0 && x0 < graphicsWidth && x1 >= 0 && x1 < graphicsWidth && y0 >= 0 &&
      y0 < graphicsHeight && y1 >= 0 && y1 < graphicsHeight) {
    // Both ends on the screen: so is every pixel between them. The
    // regression line and the student's line are drawn so, again and again.
    const auto value = static_cast<std::uint8_t>(colour & 3);
    for (;;) {
      machine.pixels[static_cast<std::size_t>(y0)][static_cast<std::size_t>(x0)] = value;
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
    return;
  }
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
  // The screen's part of the four sides, each a run of bytes or a column.
  const auto value = static_cast<std::uint8_t>(colour & 3);
  const int firstX = std::max(left, 0);
  const int lastX = std::min(right, graphicsWidth - 1);
  const int firstY = std::max(top, 0);
  const int lastY = std::min(bottom, graphicsHeight - 1);
  if (firstX <= lastX)
    for (const int y : {top, bottom})
      if (y >= 0 && y < graphicsHeight)
        std::memset(machine.pixels[static_cast<std::size_t>(y)].data() + firstX, value,
                    static_cast<std::size_t>(lastX - firstX + 1));
  if (firstY <= lastY)
    for (const int x : {left, right})
      if (x >= 0 && x < graphicsWidth)
        for (int y = firstY; y <= lastY; ++y)
          machine.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = value;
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
  if (x >= 1 && x < graphicsWidth - 1 && y >= 1 && y < graphicsHeight - 1) {
    // Every point of a cloud is drawn so at every repair of the plot.
    const auto value = static_cast<std::uint8_t>(colour & 3);
    machine.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x - 1)] = value;
    machine.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x + 1)] = value;
    machine.pixels[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x)] = value;
    machine.pixels[static_cast<std::size_t>(y + 1)][static_cast<std::size_t>(x)] = value;
  } else {
    plot(x - 1, y, colour);
    plot(x + 1, y, colour);
    plot(x, y - 1, colour);
    plot(x, y + 1, colour);
  }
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
  // Clipped once, so that the inner loop is a plain run of bytes.
  const int firstRow = std::max(0, -top);
  const int lastRow = std::min(sprite.height, graphicsHeight - top);
  const int firstColumn = std::max(0, -left);
  const int lastColumn = std::min(sprite.width, graphicsWidth - left);
  if (firstColumn < lastColumn)
    for (int r = firstRow; r < lastRow; ++r)
      xorRun(machine.pixels[static_cast<std::size_t>(top + r)].data() + left + firstColumn,
             sprite.pixels.data() + static_cast<std::size_t>(r * sprite.width + firstColumn), lastColumn - firstColumn);
  changed();
}

void putRowsXor(const std::uint16_t (&rows)[8], int left, int top) {
  if (left >= 0 && left + 8 <= graphicsWidth && top >= 0 && top + 8 <= graphicsHeight) {
    // Wholly on the screen, as nearly every character is: four pixels at once.
    for (int r = 0; r < 8; ++r) {
      std::uint8_t* screen = machine.pixels[static_cast<std::size_t>(top + r)].data() + left;
      xorFourPixels(screen, rows[r] & 0xFF);
      if (rows[r] > 0xFF) xorFourPixels(screen + 4, rows[r] >> 8);
    }
  } else {
    for (int r = std::max(0, -top); r < std::min(8, graphicsHeight - top); ++r)
      for (int c = std::max(0, -left); c < std::min(8, graphicsWidth - left); ++c)
        machine.pixels[static_cast<std::size_t>(top + r)][static_cast<std::size_t>(left + c)] ^=
            fourPixels[c < 4 ? rows[r] & 0xFF : rows[r] >> 8][c % 4];
  }
  changed();
}

int pixelAt(int x, int y) {
  if (x < 0 || x >= graphicsWidth || y < 0 || y >= graphicsHeight) return 0;
  return machine.pixels[y][x];
}
