#include "platform/app_icon.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Graphics palette 1, opaque.
constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t cyan = 0xFF55FFFF;
constexpr std::uint32_t magenta = 0xFFFF55FF;
constexpr std::uint32_t white = 0xFFFFFFFF;

// The cloud in the unit square, y up: a rising trend, as the plot shows
// a positive r. The fourth point is the one under the cursor.
struct Point {
  float x, y;
};
constexpr Point cloud[] = {{0.16f, 0.18f}, {0.26f, 0.36f}, {0.40f, 0.20f}, {0.48f, 0.50f},
                           {0.76f, 0.44f}, {0.66f, 0.78f}, {0.86f, 0.86f}, {0.22f, 0.68f}};
constexpr int cursorPoint = 3;

class Canvas {
 public:
  explicit Canvas(int size) : size_(size), pixels_(static_cast<std::size_t>(size) * size, 0) {}

  void set(int x, int y, std::uint32_t colour) {
    if (x >= 0 && y >= 0 && x < size_ && y < size_) pixels_[static_cast<std::size_t>(y) * size_ + x] = colour;
  }
  void block(int x, int y, int w, int h, std::uint32_t colour) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) set(i, j, colour);
  }
  std::vector<std::uint32_t> take() { return std::move(pixels_); }

 private:
  int size_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace

// Drawn on whole pixels with no smoothing, as the program's own screen is:
// strokes a whole number of pixels wide, so the icon stays crisp at 16.
std::vector<std::uint32_t> drawAppIcon(int size) {
  Canvas canvas(size);
  const int stroke = std::max(1, size / 32);
  const int margin = size / 16;
  const int inner = size - 2 * margin;
  const int radius = size / 8;

  // A black tile with rounded corners.
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      const int cx = std::clamp(x, radius, inner - 1 - radius);
      const int cy = std::clamp(y, radius, inner - 1 - radius);
      const int dx = x - cx;
      const int dy = y - cy;
      if (dx * dx + dy * dy <= radius * radius) canvas.set(margin + x, margin + y, black);
    }
  }

  auto toPixel = [&](float u, bool vertical) {
    const float along = vertical ? 1.0f - u : u;
    return margin + static_cast<int>(along * static_cast<float>(inner));
  };

  // The plot's dotted grid, where there is room for dots between strokes.
  if (size >= 32) {
    const int gap = 3 * stroke;
    for (int line = 1; line < 4; ++line) {
      const int at = toPixel(static_cast<float>(line) / 4.0f, false);
      for (int d = margin + radius / 2; d + stroke <= margin + inner - radius / 2; d += gap) {
        canvas.block(at, d, stroke, stroke, white);
        canvas.block(d, at, stroke, stroke, white);
      }
    }
  }

  // The points: crosses three strokes wide, single pixels at the smallest size.
  const int arm = size >= 32 ? stroke : 0;
  for (const Point& p : cloud) {
    const int x = toPixel(p.x, false);
    const int y = toPixel(p.y, true);
    canvas.block(x - arm, y, 2 * arm + stroke, stroke, cyan);
    canvas.block(x, y - arm, stroke, 2 * arm + stroke, cyan);
  }

  // The rhombus around the chosen point: its outline holds the pixels at
  // taxicab distance R - stroke < d <= R from the centre.
  const int cx = toPixel(cloud[cursorPoint].x, false) + stroke / 2;
  const int cy = toPixel(cloud[cursorPoint].y, true) + stroke / 2;
  const int reach = std::max(3, (inner + 2) / 5);
  for (int y = cy - reach; y <= cy + reach; ++y) {
    for (int x = cx - reach; x <= cx + reach; ++x) {
      const int d = std::abs(x - cx) + std::abs(y - cy);
      if (d <= reach && d > reach - stroke) canvas.set(x, y, magenta);
    }
  }
  return canvas.take();
}
