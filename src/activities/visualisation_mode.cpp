#include "activities/visualisation_mode.h"

#include <string>

#include "activities/activity_state.h"
#include "activities/move_point.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "stats/exact_stats.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"

namespace {

// Thrown by resumeVisualisation: moveAndCompare never returns into the idle
// loop it interrupted, so the set-up starts again outside the handler instead
// of nesting one more level for every point moved.
struct BackToVisualisation {};

void drawMeanLabel(int colour) { drawText(cp437("F1 mitjana i eixos"), colour, 210, 45, namesKey(Key::extended(functionKeyCode(1)))); }
void drawRLabel(int colour) { drawText(cp437("F2 coef.correlació"), colour, 210, 75, namesKey(Key::extended(functionKeyCode(2)))); }
void drawLineLabel(int colour) { drawText(cp437("F3 recta regressió"), colour, 210, 105, namesKey(Key::extended(functionKeyCode(3)))); }

// drawText is an exclusive-or: a label changes colour by clearing its strip
// and drawing it again.
void clearMeanStrip() { fillBox(209, 45, 319, 53, 0); }
void clearRStrip() { fillBox(210, 75, 319, 83, 0); }
void clearLineStrip() { fillBox(210, 105, 319, 113, 0); }

void drawRegressionLine(int colour) { drawLineThrough(stats.meanX, stats.meanY, stats.slope, colour); }

// From the frame on: what resumeVisualisation repeats.
void setUpPlotAndPanel() {
  drawPlotFrame();
  drawText(cp437("veure"), 2, 210, 20);
  drawText(cp437("esborrar"), 1, 250, 20);
  drawMeanLabel(2);
  drawRLabel(2);
  drawLineLabel(2);
  drawText(cp437("F4  moure punts"), 3, 210, 160, namesKey(Key::extended(functionKeyCode(4))));
  drawText(cp437("F9  acabar exemple"), 3, 210, 170, namesKey(Key::extended(functionKeyCode(9))));
  drawText(cp437("F10 acabar programa"), 3, 210, 180, namesKey(Key::extended(functionKeyCode(10))));
  armKey(1, showMean);
  viewToggles.meanShown = 0;
  armKey(2, showR);
  armKey(3, showLine);
  viewToggles.lineShown = 0;
  armKey(4, moveAndCompare);
}

}  // namespace

void VisualisationMode() {
  enterGraphicsScreen();
  computeStats();
  for (;;) {
    try {
      setUpPlotAndPanel();
      for (;;) idle();
    } catch (const BackToVisualisation&) {
    }
  }
}

void resumeVisualisation() { throw BackToVisualisation{}; }

void moveAndCompare() {
  movePointsAndCompare();
  resumeVisualisation();
}

std::string rAsShown() {
  std::string text = formatNumber(shownR(stats.r, exactSums()));
  // A whole value comes without decimals; the box shows it with two.
  if (text.size() == 2) text += ".00";
  return text;
}

void showMean() {
  disarmKey(1);
  viewToggles.meanShown = 1;
  clearMeanStrip();
  drawMeanCross(2);
  drawPoints();
  drawMeanLabel(1);
  armKey(1, hideMean);
}

void hideMean() {
  disarmKey(1);
  viewToggles.meanShown = 0;
  clearMeanStrip();
  drawMeanCross(0);
  drawPoints();
  if (viewToggles.lineShown == 1) {
    // Erasing the cross-hair cut gaps into the line.
    drawRegressionLine(2);
    drawPoints();
  }
  drawMeanLabel(2);
  armKey(1, showMean);
}

void showR() {
  disarmKey(2);
  clearRStrip();
  drawBox(230, 88, 258, 100, 3);
  drawText(rAsShown(), 3, 232, 90);
  drawRLabel(1);
  armKey(2, hideR);
}

void hideR() {
  disarmKey(2);
  clearRStrip();
  fillBox(229, 87, 259, 101, 0);
  drawRLabel(2);
  armKey(2, showR);
}

void showLine() {
  disarmKey(3);
  viewToggles.lineShown = 1;
  clearLineStrip();
  drawRegressionLine(2);
  drawPlotFrame();
  drawLineLabel(1);
  armKey(3, hideLine);
}

void hideLine() {
  disarmKey(3);
  viewToggles.lineShown = 0;
  clearLineStrip();
  drawRegressionLine(0);
  drawPlotFrame();
  if (viewToggles.meanShown == 1) {
    drawMeanCross(2);
    drawPoints();
  }
  drawLineLabel(2);
  armKey(3, showLine);
}
