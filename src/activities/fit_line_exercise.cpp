#include "activities/fit_line_exercise.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "activities/activity_state.h"
#include "activities/additions.h"
#include "activities/outcomes.h"
#include "activities/pointer_view.h"
#include "activities/residuals.h"
#include "activities/sign_exercise.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "stats/exact_stats.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"
#include "texts/catalogue.h"

namespace {

// Thrown by giveUpFit: the exercise goes on at its ending and the wait
// that F3 interrupted is abandoned.
struct FitGivenUp {};

void drawStudentLine(int colour) { drawLineThrough(stats.meanX, stats.meanY, studentSlope, colour); }

// Set as the ending draws the student's line in colour 2.
bool atFinalLine = false;

// The residuals go to the student's line, drawn over them in its colour.
ResidualLine studentLine() { return {studentSlope, true, atFinalLine ? 2 : 3}; }

void drawResidualsLabel(int colour) {
  drawText(tr("regression line exercise, the key F5, panel at x 208, y 24: max 27 characters of the 4 x 8 font",
              "F5  residus"),
           colour, 208, 24, namesKey(Key::extended(functionKeyCode(5))));
}

void clearResidualsStrip() { fillBox(202, 24, 319, 31, 0); }

// The least sum of squares, the regression line's, under the student's.
void drawLeastSum() {
  drawText(tr("regression line exercise, the least sum of squared residuals, panel at x 208, y 100: max 13 "
              "characters of the 4 x 8 font (the sum follows, up to 15 characters)",
              "Suma mínima: ") +
               formatRounded(leastSquaresSum(exactSums()), 1),
           2, 208, 100);
}

// The student's sum and the bar of least / student, again at every turn.
void drawStudentSum() {
  const ExactSums sums = exactSums();
  const WideFraction own = squaresSumWithSlope(studentSlope, sums);
  fillBox(208, 90, 319, 97, 0);
  drawText(tr("regression line exercise, the sum of squared residuals of the student's line, panel at x 208, y 90: "
              "max 13 characters of the 4 x 8 font (the sum follows, up to 15 characters)",
              "Suma vostra: ") +
               formatRounded(own, 1),
           3, 208, 90);
  fillBox(208, 112, 319, 117, 0);
  const int length = sumsBarLength(leastSquaresSum(sums), own);
  if (length > 0) fillBox(208, 112, static_cast<float>(207 + length), 117, 2);
}

// Each turn and each judgement's repair of the plot is drawn whole before
// an activity's key acts: the residuals are taken off and put back around
// it, and a handler in between would find the plot half drawn.
struct DrawnWhole {
  std::optional<ActivityKeysDeferred> keys;
  DrawnWhole() {
    if (extensionsOn) keys.emplace();
  }
};

void drawLongHelp() {
  drawLinesCell(trLines(msg("regression line exercise, first help, panel rows 5 to 8 from column 53: max 27 characters "
                            "of the 4 x 8 font a line, 4 lines",
                            "Podeu moure la recta de\n"
                            "color blanc fent servir\n"
                            "les  tecles   +   i   -\n"
                            "segons vulgueu:        ")),
                3, 5, 53);
  drawTextCell(tr("regression line exercise, first help, the key +, panel row 10 from column 53: max 27 characters of "
                  "the 4 x 8 font",
                  " +  augmentar  pendent "),
               3, 10, 53, namesKey(Key::character('+')));
  drawTextCell(tr("regression line exercise, first help, the key -, panel row 11 from column 53: max 27 characters of "
                  "the 4 x 8 font",
                  " -  disminuir  pendent"),
               3, 11, 53, namesKey(Key::character('-')));
  drawLinesCell(trLines(msg("regression line exercise, first help, panel rows 13 and 14 from column 53: max 27 "
                            "characters of the 4 x 8 font a line, 2 lines",
                            "per tal  d'aproximar la\n"
                            "recta   de   regressió.")),
                3, 13, 53);
  drawLinesCell(trLines(msg("regression line exercise, first help, panel rows 16 to 18 from column 53: max 27 "
                            "characters of the 4 x 8 font a line, 3 lines",
                            "Premeu  la  tecla  HOME\n"
                            "per tal d'avaluar l'es-\n"
                            "timació realitzada.    ")),
                3, 16, 53);
  drawLinesCell(trLines(msg("regression line exercise, first help, panel rows 20 to 23 from column 53: max 27 "
                            "characters of the 4 x 8 font a line, 4 lines",
                            "Prement  la  tecla   F3\n"
                            "podreu  veure la  recta\n"
                            "de  regressió  i acabar\n"
                            "l'exemple.             ")),
                3, 20, 53);
  drawTextCell(
      tr("regression line exercise, first help, panel row 25 from column 53: max 27 characters of the 4 x 8 font",
         "Premeu l'espaiador"),
      2, 25, 53);
}

void drawShortHelp() {
  drawText(tr("regression line exercise, short help, panel at x 208, y 35: max 27 characters of the 4 x 8 font",
              "Recordeu:"),
           3, 208, 35);
  drawText(
      tr("regression line exercise, short help, the key +, panel at x 208, y 50: max 27 characters of the 4 x 8 font",
         "   +  augmenta pendent"),
      3, 208, 50, namesKey(Key::character('+')));
  drawText(
      tr("regression line exercise, short help, the key -, panel at x 208, y 60: max 27 characters of the 4 x 8 font",
         "   -  disminueix pendent"),
      3, 208, 60, namesKey(Key::character('-')));
  drawText(tr("regression line exercise, short help, the key HOME, panel at x 208, y 70: max 27 characters of the 4 x "
              "8 font",
              "HOME  comprovació       "),
           3, 208, 70, namesKey(Key::extended(keycode::home)));
  drawText(
      tr("regression line exercise, short help, the key F3, panel at x 208, y 80: max 27 characters of the 4 x 8 font",
         "  F3  recta de regressió"),
      3, 208, 80, namesKey(Key::extended(functionKeyCode(3))));
}

void showHint() {
  const char* hint = compareWithSlope(studentSlope, exactSums()) < 0 ? "+" : "-";
  noteLineJudged(studentSlope, *hint == '+' ? 1 : -1, false);
  fillBox(202, 151, 319, 184, 0);
  std::vector<std::string> lines =
      trLines(msg("regression line exercise, hint after HOME, panel rows 19 and 20 from column 53: max 27 characters "
                  "of the 4 x 8 font a line, 2 lines; "
                  "the key + or - follows the last line",
                  "Per  millorar l'aproxi-\n"
                  "mació haureu de prémer:  "));
  lines.back() += hint;
  drawLinesCell(lines, 3, 19, 53);
  drawTextCell(
      tr("regression line exercise, hint after HOME, panel row 25 from column 53: max 27 characters of the 4 x 8 font",
         "  Premeu  l'espaiador"),
      2, 25, 53);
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
      const DrawnWhole whole;
      const bool residualsAside = takeResidualsOff();
      drawStudentLine(0);
      const float angle = std::atan(studentSlope);
      const float step = static_cast<float>(turningStep);
      studentSlope = key.isChar('+') ? std::tan(angle + step) : std::tan(angle - step);
      noteLineTurned();
      drawStudentLine(3);
      if (residualsAside) putResidualsBack();
      if (extensionsOn) drawStudentSum();
      continue;
    }
    if (!key.isExtended(keycode::home)) continue;
    {
      const DrawnWhole whole;
      const bool residualsAside = takeResidualsOff();
      drawPlotFrame();
      if (viewToggles.meanShown == 1) {
        drawMeanCross(2);
        drawPoints();
      }
      if (residualsAside) putResidualsBack();
    }
    // Within 0.02 of the slope itself, decided exactly: 0.02 away is not
    // close enough, whatever single precision makes of the difference.
    if (slopeWithinTolerance(studentSlope, exactSums())) break;
    showHint();
  }
  noteLineJudged(studentSlope, 0, true);
  clearTextPanel();
  drawTextCell(tr("regression line exercise, verdict, panel row 12 from column 53: max 27 characters of the 4 x 8 font",
                  "Correcte.              "),
               3, 12, 53);
  drawLinesCell(trLines(msg("regression line exercise, verdict, panel rows 14 and 15 from column 53: max 27 characters "
                            "of the 4 x 8 font a line, 2 lines",
                            "Aquesta és la\n"
                            "recta de regressió.")),
                3, 14, 53);
}

}  // namespace

void FitLineExercise() {
  forgetResiduals();
  atFinalLine = false;
  noteActivityEntered(OutcomeActivity::fitExercise);
  drawLegendText(tr("regression line exercise, legend: the colour of a label whose key will show, panel at x 208, y 2: "
                    "max 10 characters of the 4 x 8 font",
                    "veure"),
                 2, 208, 2, TextRole::legendShows);
  drawLegendText(
      tr("regression line exercise, legend: the colour of a label whose key will erase, panel at x 250, y 2: "
         "max 17 characters of the 4 x 8 font",
         " esborrar"),
      1, 250, 2, TextRole::legendErases);
  drawText(tr("regression line exercise, the key F1, panel at x 208, y 15: max 27 characters of the 4 x 8 font",
              "F1  mitjana i eixos"),
           2, 208, 15, namesKey(Key::extended(functionKeyCode(1))));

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
  if (extensionsOn) drawResidualsLabel(2);
  drawShortHelp();
  if (extensionsOn) {
    drawStudentSum();
    drawLeastSum();
  }

  armKey(1, exerciseShowMean);
  viewToggles.meanShown = 0;
  armKey(3, giveUpFit);
  viewToggles.lineShown = 0;
  if (extensionsOn) armKey(5, showStudentResiduals);

  // F3 stays armed until the ending disarms it, and a press of it on the
  // way there starts the ending again.
  bool atEnding = false;
  for (;;) {
    try {
      if (!atEnding) turnUntilRight();
      atEnding = true;
      if (extensionsOn) disarmKey(5);
      atFinalLine = true;
      // Residuals that stand go to the final line.
      const bool residualsAside = takeResidualsOff();
      // After a success the student's own line turns magenta; after giving
      // up the slope is the regression line's.
      drawStudentLine(2);
      drawPlotFrame();
      if (residualsAside) putResidualsBack();
      disarmKey(1);
      disarmKey(3);
      break;
    } catch (const FitGivenUp&) {
      atEnding = true;
    }
  }

  drawTextCell(tr("regression line exercise, the end, panel row 25 from column 53: max 27 characters of the 4 x 8 font",
                  "  Premeu  l'espaiador"),
               2, 25, 53);
  pollUntilOneOf(" ");

  enterTextScreen();
  forgetResiduals();
  setTextColour(7, 1, 1);
  clearTextScreen();
}

void giveUpFit() {
  noteFitGivenUp(studentSlope);
  studentSlope = stats.slope;
  // Row 25: a hint's space-bar line goes, and the ending draws its own.
  fillBox(202, 191, 319, 199, 0);
  throw FitGivenUp{};
}

int sumsBarLength(const WideFraction& least, const WideFraction& student) {
  if (isZero(student.num)) return 112;
  // round(112 · least / student), halves up: floor((224·l + s) / (2·s)) over
  // the fractions' common denominator.
  const WideNumber l = least.num * student.den, s = student.num * least.den;
  const WideNumber length = divided(wideNumber(224) * l + s, shiftedLeft(s, 1)).quotient;
  return static_cast<int>(length.limbs[0]);
}

void showStudentResiduals() {
  disarmKey(5);
  clearResidualsStrip();
  drawResiduals(studentLine);
  drawResidualsLabel(1);
  armKey(5, hideStudentResiduals);
}

void hideStudentResiduals() {
  disarmKey(5);
  clearResidualsStrip();
  eraseResiduals();
  drawResidualsLabel(2);
  armKey(5, showStudentResiduals);
}
