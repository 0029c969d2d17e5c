/*
 * Asks for the sign of r and, unless r is null, for the interval |r| lies in, repeating the second
 * question until it is answered rightly. While an answer is awaited, F1 and F3 can show or hide
 * the mean cross and the regression line through the handlers at the end. Both answers are judged
 * on one set of exact sums. The sign has to be noted before the first interval answer, because
 * noting it restarts the count of attempts.
 */
#include "activities/sign_exercise.h"

#include <array>
#include <string>
#include <string_view>

#include "activities/activity_state.h"
#include "activities/outcomes.h"
#include "activities/overlay_toggles.h"
#include "activities/pointer_view.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "stats/exact_stats.h"
#include "stats/point_cloud.h"
#include "texts/catalogue.h"

// Each interval is open below and closed above, decided exactly: an |r|
// of exactly 0.2 belongs to class 1.
int classOfR(const ExactSums& sums) {
  // The upper bounds are k / 5. An |r| of 0.45 is above 1/5 and 2/5 but not above 3/5, so the
  // result is 3; anything above 4/5 falls through to 5.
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
// These bounds run away from zero like the positive ones, so option k covers the same |r| in both
// sets and classOfR serves either sign.
constexpr Bounds negativeBounds = {" 0  ", "-0.2", "-0.4", "-0.6", "-0.8", "-1"};

// k runs from 1 to 5 and takes bounds k - 1 and k, hence six bounds for five options. With the
// positive set, k = 2 gives "    2) 0.2 a 0.4".
std::string optionLine(int k, const Bounds& bounds) {
  std::string line = "    ";
  line += static_cast<char>('0' + k);
  line += ") ";
  line += bounds[k - 1];
  line +=
      tr("r exercise, the word between the two bounds of an interval of |r| (\"0.2 a 0.4\"), with its blanks: "
         "max 4 characters of the 4 x 8 font",
         " a ");
  line += bounds[k];
  return line;
}

void drawMeanLabel(int colour) {
  drawText(
      tr("r exercise, the key F1, panel at x 208, y 15: max 27 characters of the 4 x 8 font", "F1  mitjana i eixos"),
      colour, 208, 15, namesKey(Key::extended(functionKeyCode(1))));
}
void drawLineLabel(int colour) {
  drawText(
      tr("r exercise, the key F3, panel at x 208, y 24: max 27 characters of the 4 x 8 font", "F3  recta regressió"),
      colour, 208, 24, namesKey(Key::extended(functionKeyCode(3))));
}

// Shared by the code that draws the prompt and by askInterval, which measures it to place the
// typed digit.
const std::string& optionPrompt() {
  return tr(
      "r exercise, prompt for the interval, panel row 20 from column 53: max 25 characters of the 4 x 8 font (the "
      "typed digit is drawn "
      "two blanks after it)",
      "Opció? ");
}

// The typed answer at a panel row, two blanks after the text before it.
void echoAnswer(char answer, int colour, const std::string& before, int row) {
  // Rows count from 1 and are 8 pixels high, so row 20 starts at y 8 * 20 - 8 = 152. In the same
  // way column 53 of 4-pixel cells starts at x 208.
  drawText(std::string(1, answer), colour, 208 + static_cast<float>(drawnWidth(before)) + 8,
           static_cast<float>(8 * row - 8));
}

// Returns true when the student's digit is the class of r.
bool askInterval(int rightClass) {
  // The lambda limits the life of the published view to the wait itself: the earlier view is back
  // as soon as a digit is taken.
  const char digit = [] {
    const ShownToPointer shown(PointerView{.answersOnLines = true});
    return pollUntilOneOf("12345");
  }();
  // On a later try the prompt is no longer drawn, but its width still places the digit at the same
  // spot.
  echoAnswer(digit, 2, optionPrompt(), 20);
  const bool right = digit - '0' == rightClass;
  noteClassAnswer(digit, rightClass, right);
  drawTextCell(
      right
          ? tr("r exercise, verdict on the interval, panel row 22 from column 53: max 27 characters of the 4 x 8 font",
               "Correcte")
          : tr("r exercise, verdict on the interval, panel row 22 from column 53: max 27 characters of the 4 x 8 font",
               "No és correcte"),
      2, 22, 53);
  drawTextCell(tr("r exercise, after the verdict on the interval, panel row 25 from column 53: max 27 characters of "
                  "the 4 x 8 font",
                  "Premeu l'espaiador"),
               3, 25, 53);
  // The space bar is awaited after a wrong answer too, so the verdict can be read before the
  // caller clears from y 150 down. That takes the prompt, the digit and the verdict, but not the
  // options, whose last row, 18, ends at y 143.
  pollUntilOneOf(" ");
  return right;
}

}  // namespace

void SignExercise() {
  noteActivityEntered(OutcomeActivity::signExercise);
  drawLegendText(tr("r exercise, legend: the colour of a label whose key will show, panel at x 208, y 2: max 11 "
                    "characters of the 4 x 8 font",
                    "veure"),
                 2, 208, 2, TextRole::legendShows);
  drawLegendText(tr("r exercise, legend: the colour of a label whose key will erase, panel at x 254, y 2: max 16 "
                    "characters of the 4 x 8 font",
                    "esborrar"),
                 1, 254, 2, TextRole::legendErases);
  drawMeanLabel(2);
  drawLineLabel(2);

  drawLinesCell(trLines(msg("r exercise, question on the sign, panel rows 8 and 9 from column 53: max 27 characters of "
                            "the 4 x 8 font a line, 2 lines",
                            "Creieu que el coef.\n"
                            "de  correlació  és:")),
                3, 8, 53);
  drawTextCell(tr("r exercise, the answer +, panel row 11 from column 53: max 27 characters of the 4 x 8 font; braces "
                  "mark the answer and are "
                  "not drawn",
                  "   positiu {(+)}"),
               3, 11, 53, answerKey('+'));
  drawTextCell(tr("r exercise, the answer -, panel row 12 from column 53: max 27 characters of the 4 x 8 font; braces "
                  "mark the answer and are "
                  "not drawn",
                  "   negatiu {(-)}"),
               3, 12, 53, answerKey('-'));
  // Held by name because the typed sign is placed by the width of this line.
  const std::string& lastAnswer =
      tr("r exercise, the answer 0, panel row 13 from column 53: max 25 characters of the 4 x 8 font; braces mark "
         "the answer and are not drawn; the typed sign is drawn two blanks after it",
         "   o nul   {(0)} ?");
  drawTextCell(lastAnswer, 3, 13, 53, answerKey('0'));

  // Handlers, flags and labels have to agree: both overlays start hidden, so the keys get the
  // handlers that show and the labels were drawn in colour 2. This comes before the wait, so the
  // student can use the overlays to decide.
  armKey(1, exerciseShowMean);
  viewToggles.meanShown = 0;
  armKey(3, exerciseShowLine);
  viewToggles.lineShown = 0;

  const char sign = [] {
    const ShownToPointer shown(PointerView{.answersOnLines = true});
    return pollUntilOneOf("-+0");
  }();
  echoAnswer(sign, 3, lastAnswer, 13);
  // Taken once and used for the sign here and for the class below, so the two verdicts rest on the
  // same values.
  const ExactSums sums = exactSums();
  const int rSign = signOfR(sums);
  const bool right = (rSign < 0 && sign == '-') || (rSign > 0 && sign == '+') || (rSign == 0 && sign == '0');
  noteSignAnswer(sign, rSign, right);
  drawTextCell(
      right ? tr("r exercise, verdict on the sign, panel row 17 from column 53: max 27 characters of the 4 x 8 font",
                 "   Correcte")
            : tr("r exercise, verdict on the sign, panel row 17 from column 53: max 27 characters of the 4 x 8 font",
                 "   No és correcte"),
      2, 17, 53);
  // Shown after a right answer as well as a wrong one, since the interval question builds on the
  // true sign.
  const std::string& trueSign =
      rSign == 0  ? tr("r exercise, the sign r has, panel row 20 from column 53: max 27 characters of the 4 x 8 font",
                       "   Coeficient nul")
      : rSign > 0 ? tr("r exercise, the sign r has, panel row 20 from column 53: max 27 characters of the 4 x 8 font",
                       "   Coeficient positiu")
                  : tr("r exercise, the sign r has, panel row 20 from column 53: max 27 characters of the 4 x 8 font",
                       "   Coeficient negatiu");
  drawTextCell(trueSign, 2, 20, 53);
  drawTextCell(
      tr("r exercise, after the verdict on the sign, panel row 24 from column 53: max 27 characters of the 4 x 8 font",
         "   Premeu l'espaiador"),
      3, 24, 53);
  pollUntilOneOf(" ");

  // A null r has no interval to estimate, and neither set of options has a place for it.
  if (rSign != 0) {
    // The legend and the labels above y 40 stay, and so do the overlays.
    fillBox(201, 40, 319, 199, 0);
    const Bounds& bounds = rSign > 0 ? positiveBounds : negativeBounds;
    const int rightClass = classOfR(sums);

    // A press of F1 or F3 while the question is drawn is not a toggle: it
    // reaches the answer's key poll, which ignores it.
    disarmKey(1);
    disarmKey(3);
    drawLinesCell(trLines(msg("r exercise, question on the interval, panel rows 8 to 10 from column 53: max 27 "
                              "characters of the 4 x 8 font a "
                              "line, 3 lines",
                              "A continuació hau-\n"
                              "reu  d'estimar  el\n"
                              "seu valor.        ")),
                  3, 8, 53);
    drawTextCell(
        tr("r exercise, question on the interval, panel row 12 from column 53: max 27 characters of the 4 x 8 font",
           "Opcions:"),
        3, 12, 53);
    // The options fill rows 14 to 18, each tied to the digit that selects it.
    for (int k = 1; k <= 5; ++k)
      drawTextCell(optionLine(k, bounds), 3, 13 + k, 53, answerKey(static_cast<char>('0' + k)));
    drawTextCell(optionPrompt(), 3, 20, 53);
    // With the handlers they had, so a shown overlay can still be hidden.
    armKey(1);
    armKey(3);

    // A wrong digit is asked again, without limit; the prompt stays away.
    while (!askInterval(rightClass)) fillBox(202, 150, 319, 199, 0);
  }

  enterTextScreen();
  // Needed on both paths, as the handlers are still armed here and would draw on a plot that has
  // gone.
  disarmKey(1);
  disarmKey(3);
  setTextColour(7, 1, 1);
}

// F1 and F3 of the exercises: the strips cleared differ between the
// states.
constexpr OverlayToggle meanShowing{1, exerciseHideMean, drawMeanLabel, 202, 15, 319, 23};
// Each toggle names the handler of the opposite state: after hiding, F1 must show. That makes
// successive presses alternate.
constexpr OverlayToggle meanHiding{1, exerciseShowMean, drawMeanLabel, 207, 15, 321, 23};
constexpr OverlayToggle lineShowing{3, exerciseHideLine, drawLineLabel, 207, 23, 321, 31};
constexpr OverlayToggle lineHiding{3, exerciseShowLine, drawLineLabel, 207, 23, 321, 31};

void exerciseShowMean() { showMeanCross(meanShowing); }

void exerciseHideMean() { hideMeanCross(meanHiding); }

void exerciseShowLine() { showRegressionLine(lineShowing); }

// Passing false redraws a shown mean cross before the plot frame.
void exerciseHideLine() { hideRegressionLine(lineHiding, false); }
