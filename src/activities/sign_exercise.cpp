#include "activities/sign_exercise.h"

#include <array>
#include <string>
#include <string_view>

#include "activities/activity_state.h"
#include "activities/overlay_toggles.h"
#include "activities/pointer_view.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "stats/exact_stats.h"
#include "stats/point_cloud.h"

// Each interval is open below and closed above, decided exactly: an |r|
// of exactly 0.2 belongs to class 1.
int classOfR(const ExactSums& sums) {
  for (int k = 1; k <= 4; ++k) {
    if (compareAbsRWith(sums, k, 5) <= 0) return k;
  }
  return 5;
}

namespace {

using Bounds = std::array<std::string_view, 6>;

// The first bound of the negative set starts with a blank, so that its
// option line has two blanks after the parenthesis.
constexpr Bounds positiveBounds = {"0  ", "0.2", "0.4", "0.6", "0.8", "1"};
constexpr Bounds negativeBounds = {" 0  ", "-0.2", "-0.4", "-0.6", "-0.8", "-1"};

std::string optionLine(int k, const Bounds& bounds) {
  std::string line = "    ";
  line += static_cast<char>('0' + k);
  line += ") ";
  line += bounds[k - 1];
  line += " a ";
  line += bounds[k];
  return line;
}

void drawMeanLabel(int colour) {
  drawText(cp437("F1  mitjana i eixos"), colour, 208, 15, namesKey(Key::extended(functionKeyCode(1))));
}
void drawLineLabel(int colour) {
  drawText(cp437("F3  recta regressió"), colour, 208, 24, namesKey(Key::extended(functionKeyCode(3))));
}

// Returns true when the student's digit is the class of r.
bool askInterval(int rightClass) {
  const char digit = [] {
    const ShownToPointer shown(PointerView{.answersOnLines = true});
    return pollUntilOneOf("12345");
  }();
  drawTextCell(std::string(1, digit), 2, 20, 61);
  const bool right = digit - '0' == rightClass;
  drawTextCell(cp437(right ? "Correcte" : "No és correcte"), 2, 22, 53);
  drawTextCell(cp437("Premeu l'espaiador"), 3, 25, 53);
  pollUntilOneOf(" ");
  return right;
}

}  // namespace

void SignExercise() {
  drawText(cp437("veure"), 2, 208, 2);
  drawText(cp437("esborrar"), 1, 254, 2);
  drawMeanLabel(2);
  drawLineLabel(2);

  drawTextCell(cp437("Creieu que el coef."), 3, 8, 53);
  drawTextCell(cp437("de  correlació  és:"), 3, 9, 53);
  drawTextCell(cp437("   positiu {(+)}"), 3, 11, 53, answerKey('+'));
  drawTextCell(cp437("   negatiu {(-)}"), 3, 12, 53, answerKey('-'));
  drawTextCell(cp437("   o nul   {(0)} ?"), 3, 13, 53, answerKey('0'));

  armKey(1, exerciseShowMean);
  viewToggles.meanShown = 0;
  armKey(3, exerciseShowLine);
  viewToggles.lineShown = 0;

  const char sign = [] {
    const ShownToPointer shown(PointerView{.answersOnLines = true});
    return pollUntilOneOf("-+0");
  }();
  drawTextCell(std::string(1, sign), 3, 13, 71);
  const ExactSums sums = exactSums();
  const int rSign = signOfR(sums);
  const bool right = (rSign < 0 && sign == '-') || (rSign > 0 && sign == '+') || (rSign == 0 && sign == '0');
  drawTextCell(cp437(right ? "   Correcte" : "   No és correcte"), 2, 17, 53);
  const char* trueSign = rSign == 0  ? "   Coeficient nul"
                         : rSign > 0 ? "   Coeficient positiu"
                                     : "   Coeficient negatiu";
  drawTextCell(cp437(trueSign), 2, 20, 53);
  drawTextCell(cp437("   Premeu l'espaiador"), 3, 24, 53);
  pollUntilOneOf(" ");

  if (rSign != 0) {
    // The legend and the labels above y 40 stay, and so do the overlays.
    fillBox(201, 40, 319, 199, 0);
    const Bounds& bounds = rSign > 0 ? positiveBounds : negativeBounds;
    const int rightClass = classOfR(sums);

    // A press of F1 or F3 while the question is drawn is not a toggle: it
    // reaches the answer's key poll, which ignores it.
    disarmKey(1);
    disarmKey(3);
    drawTextCell(cp437("A continuació hau-"), 3, 8, 53);
    drawTextCell(cp437("reu  d'estimar  el"), 3, 9, 53);
    drawTextCell(cp437("seu valor.        "), 3, 10, 53);
    drawTextCell(cp437("Opcions:"), 3, 12, 53);
    for (int k = 1; k <= 5; ++k)
      drawTextCell(optionLine(k, bounds), 3, 13 + k, 53, answerKey(static_cast<char>('0' + k)));
    drawTextCell(cp437("Opció? "), 3, 20, 53);
    // With the handlers they had, so a shown overlay can still be hidden.
    armKey(1);
    armKey(3);

    // A wrong digit is asked again, without limit; the prompt stays away.
    while (!askInterval(rightClass)) fillBox(202, 150, 319, 199, 0);
  }

  enterTextScreen();
  disarmKey(1);
  disarmKey(3);
  setTextColour(7, 1, 1);
}

// F1 and F3 of the exercises: the strips cleared differ between the
// states.
constexpr OverlayToggle meanShowing{1, exerciseHideMean, drawMeanLabel, 202, 15, 319, 23};
constexpr OverlayToggle meanHiding{1, exerciseShowMean, drawMeanLabel, 207, 15, 321, 23};
constexpr OverlayToggle lineShowing{3, exerciseHideLine, drawLineLabel, 207, 23, 321, 31};
constexpr OverlayToggle lineHiding{3, exerciseShowLine, drawLineLabel, 207, 23, 321, 31};

void exerciseShowMean() { showMeanCross(meanShowing); }

void exerciseHideMean() { hideMeanCross(meanHiding); }

void exerciseShowLine() { showRegressionLine(lineShowing); }

void exerciseHideLine() { hideRegressionLine(lineHiding, false); }
