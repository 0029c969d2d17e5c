#include "graphics/plot_area.h"

#include <utility>

#include "platform/graphics_surface.h"
#include "stats/point_cloud.h"

namespace {
constexpr std::uint16_t dotted = 0x8888;
}

void drawPlotGrid() {
  drawBox(0, 0, 200, 199, 3);
  for (int x = 20; x <= 180; x += 20) drawLine(static_cast<float>(x), 0, static_cast<float>(x), 199, 3, dotted);
  for (int y = 20; y <= 180; y += 20) drawLine(0, static_cast<float>(y), 200, static_cast<float>(y), 3, dotted);
}

void drawPlotFrame() {
  drawBox(0, 0, 200, 199, 3);
  drawPoints();
}

void drawPoints() {
  for (int i = 1; i <= cloud.n; ++i) drawCircle(cloud.x[i], 200.0f - cloud.y[i], 1);
}

void drawMeanCross(int colour) {
  const float ys = 200.0f - stats.meanY;
  drawCircle(stats.meanX, ys, colour);
  drawLine(1, ys, 198, ys, colour, dotted);
  drawLine(stats.meanX, 1, stats.meanX, 198, colour, dotted);
}

void drawLineThrough(float x0, float y0, float m, int colour) {
  const float ys0 = 200.0f - y0;
  if (m == 0) {
    drawLine(1, ys0, 199, ys0, colour);
    return;
  }
  // Where the line meets the four borders of the interior; a slope m in
  // data units is -m on the screen.
  float px[4] = {1.0f, 199.0f, x0 + (ys0 - 1.0f) / m, x0 + (ys0 - 198.0f) / m};
  float py[4] = {ys0 - (1.0f - x0) * m, ys0 - (199.0f - x0) * m, 1.0f, 198.0f};
  // Sorted by x; the second and third are where the line enters and
  // leaves the interior.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int k = 0; k < 3; ++k) {
      if (px[k] > px[k + 1]) {
        std::swap(px[k], px[k + 1]);
        std::swap(py[k], py[k + 1]);
        swapped = true;
      }
    }
  }
  drawLine(px[1], py[1], px[2], py[2], colour);
}

void drawOldPositionMark(float x, float y, int colour) {
  const float ys = 200.0f - y;
  drawLine(x - 1.0f, ys - 1.0f, x + 1.0f, ys + 1.0f, colour);
  drawLine(x - 1.0f, ys + 1.0f, x + 1.0f, ys - 1.0f, colour);
}
