#include "activities/visualisation_mode.h"

#include <string>

#include "activities/activity_state.h"
#include "activities/additions.h"
#include "activities/move_point.h"
#include "activities/outcomes.h"
#include "activities/overlay_toggles.h"
#include "activities/residuals.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "stats/exact_stats.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"
#include "texts/catalogue.h"

namespace {

// Thrown by resumeVisualisation: moveAndCompare never returns into the idle
// loop it interrupted, so the set-up starts again outside the handler instead
// of nesting one more level for every point moved.
struct BackToVisualisation {};

void drawMeanLabel(int colour) {
  drawText(tr("parameters on view, the key F1, panel at x 210, y 45: max 27 characters of the 4 x 8 font",
              "F1 mitjana i eixos"),
           colour, 210, 45, namesKey(Key::extended(functionKeyCode(1))));
}
void drawRLabel(int colour) {
  drawText(tr("parameters on view, the key F2, panel at x 210, y 75: max 27 characters of the 4 x 8 font",
              "F2 coef.correlació"),
           colour, 210, 75, namesKey(Key::extended(functionKeyCode(2))));
}
void drawLineLabel(int colour) {
  drawText(tr("parameters on view, the key F3, panel at x 210, y 105: max 27 characters of the 4 x 8 font",
              "F3 recta regressió"),
           colour, 210, 105, namesKey(Key::extended(functionKeyCode(3))));
}

void drawResidualsLabel(int colour) {
  drawText(
      tr("parameters on view, the key F5, panel at x 210, y 125: max 27 characters of the 4 x 8 font", "F5 residus"),
      colour, 210, 125, namesKey(Key::extended(functionKeyCode(5))));
}

// The residuals go to the regression line, drawn over them while F3 shows it.
ResidualLine regressionLine() { return {stats.slope, viewToggles.lineShown == 1, 2}; }

// drawText is an exclusive-or: a label changes colour by clearing its strip
// and drawing it again.
void clearRStrip() { fillBox(210, 75, 319, 83, 0); }
void clearResidualsStrip() { fillBox(210, 125, 319, 133, 0); }

// From the frame on: what resumeVisualisation repeats.
void setUpPlotAndPanel() {
  forgetResiduals();
  drawPlotFrame();
  drawLegendText(tr("parameters on view, legend: the colour of a label whose key will show, panel at x 210, y 20: max "
                    "10 characters of the 4 x 8 font",
                    "veure"),
                 2, 210, 20, TextRole::legendShows);
  drawLegendText(tr("parameters on view, legend: the colour of a label whose key will erase, panel at x 250, y 20: max "
                    "17 characters of the 4 x 8 font",
                    "esborrar"),
                 1, 250, 20, TextRole::legendErases);
  drawMeanLabel(2);
  drawRLabel(2);
  drawLineLabel(2);
  if (extensionsOn) drawResidualsLabel(2);
  drawText(tr("parameters on view, the key F4, panel at x 210, y 160: max 27 characters of the 4 x 8 font",
              "F4  moure punts"),
           3, 210, 160, namesKey(Key::extended(functionKeyCode(4))));
  drawText(tr("parameters on view, the key F9, panel at x 210, y 170: max 27 characters of the 4 x 8 font",
              "F9  acabar exemple"),
           3, 210, 170, namesKey(Key::extended(functionKeyCode(9))));
  drawText(tr("parameters on view, the key F10, panel at x 210, y 180: max 27 characters of the 4 x 8 font",
              "F10 acabar programa"),
           3, 210, 180, namesKey(Key::extended(functionKeyCode(10))));
  armKey(1, showMean);
  viewToggles.meanShown = 0;
  armKey(2, showR);
  armKey(3, showLine);
  viewToggles.lineShown = 0;
  armKey(4, moveAndCompare);
  if (extensionsOn) armKey(5, showResiduals);
}

}  // namespace

void VisualisationMode() {
  noteActivityEntered(OutcomeActivity::visualisation);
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

// F1 and F3: the strips are cleared alike for both states.
constexpr OverlayToggle meanShowing{1, hideMean, drawMeanLabel, 209, 45, 319, 53};
constexpr OverlayToggle meanHiding{1, showMean, drawMeanLabel, 209, 45, 319, 53};
constexpr OverlayToggle lineShowing{3, hideLine, drawLineLabel, 210, 105, 319, 113};
constexpr OverlayToggle lineHiding{3, showLine, drawLineLabel, 210, 105, 319, 113};

void showMean() { showMeanCross(meanShowing); }

void hideMean() { hideMeanCross(meanHiding); }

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

void showLine() { showRegressionLine(lineShowing); }

void hideLine() { hideRegressionLine(lineHiding, true); }

// The box is wide enough for ten characters: the largest sum a cloud on the
// plot can have, with its sign position and decimal.
void showResiduals() {
  disarmKey(5);
  clearResidualsStrip();
  drawResiduals(regressionLine);
  drawBox(230, 138, 274, 150, 3);
  drawText(formatRounded(leastSquaresSum(exactSums()), 1), 3, 232, 140);
  drawResidualsLabel(1);
  armKey(5, hideResiduals);
}

void hideResiduals() {
  disarmKey(5);
  clearResidualsStrip();
  eraseResiduals();
  fillBox(229, 137, 319, 151, 0);
  drawResidualsLabel(2);
  armKey(5, showResiduals);
}
