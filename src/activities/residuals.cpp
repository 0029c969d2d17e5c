#include "activities/residuals.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/plot_area.h"
#include "platform/graphics_surface.h"
#include "stats/point_cloud.h"

namespace {

struct ResidualsState {
  bool shown = false;
  Sprite under;  // the plot, its frame included, before they were drawn
  ResidualLineSource line = nullptr;
};
ResidualsState residuals;

// The plot's pixels, its frame included.
constexpr float plotRight = 200;
constexpr float plotBottom = 199;

}  // namespace

ResidualSegment residualSegment(float x, float y, float meanX, float meanY, float slope) {
  ResidualSegment segment;
  segment.x = roundCoordinate(x);
  const int centre = roundCoordinate(screenY(y));
  // The line's row in this column, kept inside the plot's interior as the
  // line itself is.
  const int lineRow = std::clamp(roundCoordinate(screenY(meanY + slope * (x - meanX))), 1, 198);
  const int direction = lineRow > centre ? 1 : -1;
  const int start = centre + 2 * direction;
  if ((lineRow - start) * direction <= 1) return segment;
  segment.from = start;
  segment.to = lineRow;
  segment.empty = false;
  return segment;
}

void drawResiduals(ResidualLineSource line) {
  residuals.under = captureSprite(0, 0, plotRight, plotBottom);
  residuals.line = line;
  residuals.shown = true;
  const ResidualLine l = line();
  for (int i = 1; i <= cloud.n; ++i) {
    const ResidualSegment s = residualSegment(cloud.x[i], cloud.y[i], stats.meanX, stats.meanY, l.slope);
    if (s.empty) continue;
    drawLine(static_cast<float>(s.x), static_cast<float>(s.from), static_cast<float>(s.x), static_cast<float>(s.to), 1);
  }
  if (l.shown) drawLineThrough(stats.meanX, stats.meanY, l.slope, l.colour);
  drawPoints();
}

void eraseResiduals() {
  if (!residuals.shown) return;
  residuals.shown = false;
  // By exclusive-or with what stands now: the kept plot comes back whole.
  Sprite change = captureSprite(0, 0, plotRight, plotBottom);
  for (std::size_t k = 0; k < change.pixels.size(); ++k) change.pixels[k] ^= residuals.under.pixels[k];
  putSpriteXor(change, 0, 0);
}

bool residualsShown() { return residuals.shown; }

void forgetResiduals() { residuals = ResidualsState{}; }

bool takeResidualsOff() {
  if (!residuals.shown) return false;
  eraseResiduals();
  return true;
}

void putResidualsBack() {
  if (residuals.line != nullptr) drawResiduals(residuals.line);
}
