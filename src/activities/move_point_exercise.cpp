/*
 * Asks the student to predict how |r| and the |slope| change when one point of the cloud moves.
 * Each round saves the statistics, lets the dialog move a point, asks the two questions in turn
 * and then erases what they drew. Both questions set previousStats against the present cloud, so
 * the saving has to come before the dialog. Each answer is noted as an outcome, right or wrong.
 * Rounds repeat until askAnotherPoint returns false, and the exercise then leaves for the text
 * screen.
 */
#include "activities/move_point_exercise.h"

#include <string>
#include <vector>

#include "activities/activity_state.h"
#include "activities/move_point.h"
#include "activities/outcomes.h"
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

// Judged on the absolute values: a change of sign alone is "=".
char expectedAnswer(Measure measure) {
  // An equal verdict breaks out to the '=' at the end, so the result is one of the three keys the
  // questions accept.
  switch (verdict(measure)) {
    case Change::greater:
      return '+';
    case Change::smaller:
      return '-';
    case Change::equal:
      break;
  }
  return '=';
}

// Both measures share the same words but look them up under separate notes, because the two
// verdicts stand at different places on the panel.
const std::string& judgement(char answer, Measure measure) {
  if (measure == Measure::r)
    return answer == expectedAnswer(measure)
               ? tr("points exercise, verdict on |r|, panel at x 208, y 90: max 27 characters of the 4 x 8 font",
                    "Correcte")
               : tr("points exercise, verdict on |r|, panel at x 208, y 90: max 27 characters of the 4 x 8 font",
                    "No és correcte");
  return answer == expectedAnswer(measure)
             ? tr("points exercise, verdict on the |slope|, panel at x 210, y 120: max 27 characters of the 4 x 8 font",
                  "Correcte")
             : tr("points exercise, verdict on the |slope|, panel at x 210, y 120: max 27 characters of the 4 x 8 font",
                  "No és correcte");
}

// Leaves the panel as it is: askAboutR clears it afterwards, while the slope question leaves that
// to tidyPlot.
void waitForSpaceBar() {
  drawTextCell(
      tr("points exercise, panel row 25 from column 53: max 27 characters of the 4 x 8 font", "Premeu l'espaiador"), 3,
      25, 53);
  pollUntilOneOf(" ");
}

// The typed answer, two blanks after the question's last line.
void echoAnswer(char answer, const std::string& lastLine, float y) {
  // The 8 added pixels are the two blanks. A last line of 25 drawn characters is 100 pixels wide,
  // which puts the answer at x 316, in the cell that ends at x 319.
  drawText(std::string(1, answer), 3, 208 + static_cast<float>(drawnWidth(lastLine)) + 8, y);
}

void askAboutR() {
  const std::vector<std::string> question =
      trLines(msg("points exercise, question on |r|, panel at x 208, y 20 to 70: max 27 characters of the 4 x 8 font a "
                  "line, the last line max 25, 6 lines; braces mark the answers (+), (-) and (=) and are not drawn; "
                  "the typed answer is drawn two blanks after the last line",
                  "Creieu  que  el  valor\n"
                  "absolut del coeficient\n"
                  "de correlació ha  aug-\n"
                  "mentat {(+)}, ha  dismi-\n"
                  "nuit {(-)} o no  ha can-\n"
                  "viat {(=)} ?            "));
  drawLines(question, 3, 208, 20, 10);
  const char answer = pollUntilOneOf("-+=");
  notePrediction(OutcomeKind::predictR, answer, answer == expectedAnswer(Measure::r));
  // The row of the last line: six lines from y 20 give 20 + 10 * 5 = 70. The question needs at
  // least one line, as both back() and size() - 1 depend on it.
  echoAnswer(answer, question.back(), 20 + 10 * static_cast<float>(question.size() - 1));
  drawText(judgement(answer, Measure::r), 3, 208, 90);
  // Each r goes with the sums of its own cloud, previousStats.sums for the old value and
  // exactSums() for the new one. Colour 1 marks the old state and colour 2 the new, as for the two
  // lines of the slope question.
  drawText(tr("points exercise, the old r, panel at x 208, y 110: max 21 characters of the 4 x 8 font (r follows, up "
              "to 6 characters)",
              "Antic coeficient:  ") +
               formatNumber(shownR(previousStats.r, previousStats.sums)),
           1, 208, 110);
  drawText(tr("points exercise, the new r, panel at x 208, y 120: max 21 characters of the 4 x 8 font (r follows, up "
              "to 6 characters)",
              "Actual coeficient: ") +
               formatNumber(shownR(stats.r, exactSums())),
           2, 208, 120);
  waitForSpaceBar();
  clearTextPanel();
}

void askAboutSlope() {
  // The new line waits until the answer is typed, since the two lines together would show how the
  // slope changed.
  drawLineThrough(previousStats.meanX, previousStats.meanY, previousStats.slope, 1);
  drawLines(trLines(msg("points exercise, before the question on the |slope|, panel at x 208, y 20 and 30: max 27 "
                        "characters of the 4 x 8 font "
                        "a line, 2 lines",
                        "Està  representada l'an-\n"
                        "tiga recta de regressió.")),
            3, 208, 20, 10);
  const std::vector<std::string> question = trLines(
      msg("points exercise, question on the |slope|, panel at x 208, y 50 to 100: max 27 characters of the 4 "
          "x 8 font a line, the last line max 25, 6 lines; braces mark the answers (+), (-) and (=) and are not "
          "drawn; the typed answer is drawn two blanks after the last line",
          "Creieu que  el valor ab-\n"
          "solut del  pendent de la\n"
          "nova recta de  regressió\n"
          "és major {(+)},  menor {(-)}\n"
          "o igual {(=)}  que  el  de\n"
          "l'antiga ?"));
  drawLines(question, 3, 208, 50, 10);
  const char answer = pollUntilOneOf("-+=");
  notePrediction(OutcomeKind::predictSlope, answer, answer == expectedAnswer(Measure::slope));
  echoAnswer(answer, question.back(), 50 + 10 * static_cast<float>(question.size() - 1));
  drawText(judgement(answer, Measure::slope), 3, 210, 120);
  drawText(tr("points exercise, the old slope, panel at x 208, y 140: max 18 characters of the 4 x 8 font (the slope "
              "follows, up to 10 "
              "characters)",
              "Antic pendent:  ") +
               formatNumber(shownSlope(previousStats.slope, previousStats.sums)),
           1, 208, 140);
  drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
  drawText(tr("points exercise, the new slope, panel at x 208, y 150: max 18 characters of the 4 x 8 font (the slope "
              "follows, up to 10 "
              "characters)",
              "Actual pendent: ") +
               formatNumber(shownSlope(stats.slope, exactSums())),
           2, 208, 150);
  waitForSpaceBar();
}

// Drawing in colour 0 erases. The frame comes last because the erased lines leave gaps in what
// they crossed.
void tidyPlot() {
  clearTextPanel();
  drawOldPositionMark(oldX, oldY, 0);
  drawLineThrough(stats.meanX, stats.meanY, stats.slope, 0);
  drawLineThrough(previousStats.meanX, previousStats.meanY, previousStats.slope, 0);
  // The moved point's magenta ring turns cyan with the others.
  drawPlotFrame();
}

}  // namespace

void MovePointExercise() {
  noteActivityEntered(OutcomeActivity::pointsExercise);
  for (;;) {
    // previousStats must keep its values until tidyPlot has erased the old line, so it is renewed
    // here, at the start of a round.
    takePreviousStats();
    MovePointDialog();
    askAboutR();
    askAboutSlope();
    tidyPlot();
    if (!askAnotherPoint()) break;
  }
  enterTextScreen();
  setTextColour(7, 1, 1);
  clearTextScreen();
}
