#include "activities/fit_line_exercise.h"

#include <cmath>
#include <string>

#include "activities/activity_state.h"
#include "activities/pointer_view.h"
#include "activities/sign_exercise.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "stats/exact_stats.h"
#include "stats/point_cloud.h"

namespace {

// Thrown by giveUpFit: the exercise goes on at its ending and the wait
// that F3 interrupted is abandoned.
struct FitGivenUp {};

void drawStudentLine(int colour) { drawLineThrough(stats.meanX, stats.meanY, studentSlope, colour); }

void drawLongHelp() {
  drawTextCell(cp437("Podeu moure la recta de"), 3, 5, 53);
  drawTextCell(cp437("color blanc fent servir"), 3, 6, 53);
  drawTextCell(cp437("les  tecles   +   i   -"), 3, 7, 53);
  drawTextCell(cp437("segons vulgueu:        "), 3, 8, 53);
  drawTextCell(cp437(" +  augmentar  pendent "), 3, 10, 53, namesKey(Key::character('+')));
  drawTextCell(cp437(" -  disminuir  pendent"), 3, 11, 53, namesKey(Key::character('-')));
  drawTextCell(cp437("per tal  d'aproximar la"), 3, 13, 53);
  drawTextCell(cp437("recta   de   regressió."), 3, 14, 53);
  drawTextCell(cp437("Premeu  la  tecla  HOME"), 3, 16, 53);
  drawTextCell(cp437("per tal d'avaluar l'es-"), 3, 17, 53);
  drawTextCell(cp437("timació realitzada.    "), 3, 18, 53);
  drawTextCell(cp437("Prement  la  tecla   F3"), 3, 20, 53);
  drawTextCell(cp437("podreu  veure la  recta"), 3, 21, 53);
  drawTextCell(cp437("de  regressió  i acabar"), 3, 22, 53);
  drawTextCell(cp437("l'exemple.             "), 3, 23, 53);
  drawTextCell(cp437("Premeu l'espaiador"), 2, 25, 53);
}

void drawShortHelp() {
  drawText(cp437("Recordeu:"), 3, 208, 35);
  drawText(cp437("   +  augmenta pendent"), 3, 208, 50, namesKey(Key::character('+')));
  drawText(cp437("   -  disminueix pendent"), 3, 208, 60, namesKey(Key::character('-')));
  drawText(cp437("HOME  comprovació       "), 3, 208, 70, namesKey(Key::extended(keycode::home)));
  drawText(cp437("  F3  recta de regressió"), 3, 208, 80, namesKey(Key::extended(functionKeyCode(3))));
}

void showHint() {
  const char* hint = compareWithSlope(studentSlope, exactSums()) < 0 ? "+" : "-";
  fillBox(202, 151, 319, 184, 0);
  drawTextCell(cp437("Per  millorar l'aproxi-"), 3, 19, 53);
  drawTextCell(cp437("mació haureu de prémer:  ") + hint, 3, 20, 53);
  drawTextCell(cp437("  Premeu  l'espaiador"), 2, 25, 53);
  pollUntilOneOf(" ");
  fillBox(202, 143, 319, 199, 0);
}

// Turning with "+" and "-" and judging with HOME, until a judgement finds
// the line close enough.
void turnUntilRight() {
  const KeyWaitScope wait(KeyWait{.characters = "+-", .home = true});
  const ShownToPointer shown(PointerView{.lineTurning = true});
  for (;;) {
    const Key key = pollKey();
    if (key.isChar('+') || key.isChar('-')) {
      drawStudentLine(0);
      const float angle = std::atan(studentSlope);
      const float step = static_cast<float>(turningStep);
      studentSlope = key.isChar('+') ? std::tan(angle + step) : std::tan(angle - step);
      drawStudentLine(3);
      continue;
    }
    if (!key.isExtended(keycode::home)) continue;
    drawPlotFrame();
    if (viewToggles.meanShown == 1) {
      drawMeanCross(2);
      drawPoints();
    }
    // Within 0.02 of the slope itself, decided exactly: 0.02 away is not
    // close enough, whatever single precision makes of the difference.
    if (slopeWithinTolerance(studentSlope, exactSums())) break;
    showHint();
  }
  clearTextPanel();
  drawTextCell(cp437("Correcte.              "), 3, 12, 53);
  drawTextCell(cp437("Aquesta és la"), 3, 14, 53);
  drawTextCell(cp437("recta de regressió."), 3, 15, 53);
}

}  // namespace

void FitLineExercise() {
  drawText(cp437("veure"), 2, 208, 2);
  drawText(cp437(" esborrar"), 1, 250, 2);
  drawText(cp437("F1  mitjana i eixos"), 2, 208, 15, namesKey(Key::extended(functionKeyCode(1))));

  // A null r starts rising, like a positive one.
  studentSlope = signOfR(exactSums()) >= 0 ? 1.0f : -1.0f;
  drawStudentLine(3);

  if (!fitHelpSeen) {
    // Set as the help begins, so that leaving it with F9 still counts.
    fitHelpSeen = true;
    drawLongHelp();
    pollUntilOneOf(" ");
    fillBox(202, 30, 319, 199, 0);
  }
  drawShortHelp();

  armKey(1, exerciseShowMean);
  viewToggles.meanShown = 0;
  armKey(3, giveUpFit);
  viewToggles.lineShown = 0;

  // F3 stays armed until the ending disarms it, and a press of it on the
  // way there starts the ending again.
  bool atEnding = false;
  for (;;) {
    try {
      if (!atEnding) turnUntilRight();
      atEnding = true;
      // After a success the student's own line turns magenta; after giving
      // up the slope is the regression line's.
      drawStudentLine(2);
      drawPlotFrame();
      disarmKey(1);
      disarmKey(3);
      break;
    } catch (const FitGivenUp&) {
      atEnding = true;
    }
  }

  drawTextCell(cp437("  Premeu  l'espaiador"), 2, 25, 53);
  pollUntilOneOf(" ");

  enterTextScreen();
  setTextColour(7, 1, 1);
  clearTextScreen();
}

void giveUpFit() {
  studentSlope = stats.slope;
  // Row 25: a hint's space-bar line goes, and the ending draws its own.
  fillBox(202, 191, 319, 199, 0);
  throw FitGivenUp{};
}
