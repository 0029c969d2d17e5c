/*
 * Shows and hides the mean cross and the regression line on the plot. Each step disarms its key
 * first and arms it with the opposite handler last, so the key cannot start a second toggle while
 * the first is half drawn. Residuals come off before any drawing, because the plot kept under them
 * would otherwise be out of date when it is put back.
 */
#include "activities/overlay_toggles.h"

#include "activities/activity_state.h"
#include "activities/residuals.h"
#include "graphics/plot_area.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "stats/point_cloud.h"

namespace {

void drawRegression(int colour) { drawLineThrough(stats.meanX, stats.meanY, stats.slope, colour); }

void clearStrip(const OverlayToggle& t) {
  fillBox(static_cast<float>(t.x0), static_cast<float>(t.y0), static_cast<float>(t.x1), static_cast<float>(t.y1), 0);
}

}  // namespace

void showMeanCross(const OverlayToggle& t) {
  disarmKey(t.key);
  const bool residualsAside = takeResidualsOff();
  viewToggles.meanShown = 1;
  clearStrip(t);
  drawMeanCross(2);
  drawPoints();
  if (residualsAside) putResidualsBack();
  t.label(1);
  armKey(t.key, t.other);
}

void hideMeanCross(const OverlayToggle& t) {
  disarmKey(t.key);
  const bool residualsAside = takeResidualsOff();
  viewToggles.meanShown = 0;
  clearStrip(t);
  drawMeanCross(0);
  drawPoints();
  // The flag decides the repair: a hidden line must not appear just because the cross was erased.
  if (viewToggles.lineShown == 1) {
    // Erasing the cross-hair cut gaps into the line.
    drawRegression(2);
    drawPoints();
  }
  if (residualsAside) putResidualsBack();
  t.label(2);
  armKey(t.key, t.other);
}

void showRegressionLine(const OverlayToggle& t) {
  disarmKey(t.key);
  const bool residualsAside = takeResidualsOff();
  viewToggles.lineShown = 1;
  clearStrip(t);
  drawRegression(2);
  drawPlotFrame();
  if (residualsAside) putResidualsBack();
  t.label(1);
  armKey(t.key, t.other);
}

void hideRegressionLine(const OverlayToggle& t, bool frameFirst) {
  disarmKey(t.key);
  const bool residualsAside = takeResidualsOff();
  viewToggles.lineShown = 0;
  clearStrip(t);
  drawRegression(0);
  if (frameFirst) drawPlotFrame();
  // Erasing the line also cuts the mean cross, which is redrawn when it is shown.
  if (viewToggles.meanShown == 1) {
    drawMeanCross(2);
    drawPoints();
  }
  if (!frameFirst) drawPlotFrame();
  if (residualsAside) putResidualsBack();
  t.label(2);
  armKey(t.key, t.other);
}
