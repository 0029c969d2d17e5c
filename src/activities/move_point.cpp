/*
 * Lets the student pick up a point of the cloud with a sprite cursor, set it down elsewhere and
 * read how r and the slope changed. movePointsAndCompare runs the rounds: it clears the old
 * drawing, saves the statistics with takePreviousStats, runs MovePointDialog, then draws the
 * comparison and asks for another point. The dialog passes from lookForPoint to carryPoint, which
 * writes the new place straight into the shared cloud and calls computeStats only once the point
 * is fixed. The comparison therefore needs previousStats taken before the dialog and stats
 * refreshed at its end.
 */
#include "activities/move_point.h"

#include <optional>
#include <string>

#include "activities/activity_state.h"
#include "activities/additions.h"
#include "activities/outcomes.h"
#include "activities/pointer_view.h"
#include "activities/residuals.h"
#include "graphics/cursors.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "stats/exact_stats.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"
#include "texts/answers.h"
#include "texts/catalogue.h"

namespace {

// Besides explaining the keys, this makes the two sprites that the rest of the dialog moves about,
// so it has to run to its end once before the short help can stand in for it.
void drawLongHelp() {
  drawLines(trLines(msg("moving a point, first help, panel at x 208, y 10, 20 and 30: max 27 characters of the 4 x 8 "
                        "font a line, 3 lines; "
                        "a picture of the cursor follows",
                        "Per moure un  punt l'haureu\n"
                        "de  capturar i resituar amb\n"
                        "ajuda del cursor  romboidal")),
            3, 208, 10, 10);
  makeCursorSprite(moveCursor);
  drawLines(
      trLines(msg("moving a point, first help, after the cursor's picture, panel at x 208, y 60, 70 and 80: max 27 "
                  "characters of the 4 x 8 font a line, 3 lines; a picture of the held cursor follows",
                  "que  moureu  amb les tecles\n"
                  "cursor. El punt el captura-\n"
                  "reu  prement la tecla  HOME")),
      3, 208, 60, 10);
  makeCursorSprite(heldCursor);
  drawLines(
      trLines(msg("moving a point, first help, after the held cursor's picture, panel at x 208, y 110 and 120: max "
                  "27 characters of the 4 x 8 font a line, 2 lines",
                  "i el fixareu en la nova po-\n"
                  "sició prement la tecla END")),
      3, 208, 110, 10);
}

void drawShortHelp() {
  drawText(tr("moving a point, short help, panel at x 208, y 30: max 27 characters of the 4 x 8 font", "Recordeu:"), 3,
           208, 30);
  drawText(tr("moving a point, short help, the arrow keys, panel at x 208, y 50: max 27 characters of the 4 x 8 font",
              "   CURSORS, per moure."),
           3, 208, 50);
  drawText(tr("moving a point, short help, the key HOME, panel at x 208, y 65: max 27 characters of the 4 x 8 font",
              "   HOME, per capturar."),
           3, 208, 65, namesKey(Key::extended(keycode::home)));
  drawText(tr("moving a point, short help, the key END, panel at x 208, y 80: max 27 characters of the 4 x 8 font",
              "   END,  per fixar."),
           3, 208, 80, namesKey(Key::extended(keycode::end)));
}

bool isArrow(const Key& key) {
  return key.isExtended(keycode::right) || key.isExtended(keycode::left) || key.isExtended(keycode::down) ||
         key.isExtended(keycode::up);
}

// The first point lying exactly at the hot spot, or 0.
int pointAt(Point spot) {
  // The cloud's arrays count from 1, which leaves 0 free to mean that no point was found. Where
  // two points share one place, the lower index is captured.
  for (int i = 1; i <= cloud.n; ++i) {
    // Exact equality, with no tolerance: a point one unit away from the hot spot is not captured.
    // A point fixed by carryPoint can be found again, since its coordinates are copied from a hot
    // spot.
    if (cloud.x[i] == spot.x && cloud.y[i] == spot.y) return i;
  }
  return 0;
}

// With every point on one x the slope and r are divisions by zero.
bool allOnOneX() {
  // Each x is compared with the first one, so a cloud with a single point counts as being on one x
  // too.
  for (int i = 2; i <= cloud.n; ++i) {
    if (cloud.x[i] != cloud.x[1]) return false;
  }
  return true;
}

// Looking for a point: returns the captured one, with the cursor at it.
int lookForPoint(CursorPosition& position) {
  const KeyWaitScope wait(KeyWait{.arrows = true, .home = true});
  // The view is given the address of position, so that variable has to outlive the scope. The loop
  // updates it in place, and the caller reads the final place from it.
  const ShownToPointer shown(PointerView{.task = CursorTask::looking, .position = &position});
  // The first key takes the help off the panel; nothing draws there while
  // the cursor looks, so it is cleared once, not at every step.
  bool panelCleared = false;
  for (;;) {
    const Key key = pollKey();
    // Character keys are passed over before the panel is touched, so they leave the help standing;
    // an extended key clears it even when it does nothing else here.
    if (key.kind != Key::Extended) continue;
    if (!panelCleared) clearTextPanel();
    panelCleared = true;
    if (isArrow(key)) {
      position = stepCursor(moveCursor, position, key);
    } else if (key.isExtended(keycode::home)) {
      const int k = pointAt(cursorHotSpot(position));
      // HOME away from a point falls through and the search goes on. A capture is the only return,
      // so the caller can use the result as an index without testing for 0.
      if (k != 0) return k;
    }
  }
}

// Takes position by value: the steps made here do not reach the caller's copy, which stays where
// the point was captured.
void carryPoint(int k, CursorPosition position) {
  const KeyWaitScope wait(KeyWait{.arrows = true, .end = true});
  const ShownToPointer shown(PointerView{.task = CursorTask::carrying, .position = &position});
  for (;;) {
    const Key key = pollKey();
    if (isArrow(key)) {
      position = stepCursor(heldCursor, position, key);
      const Point spot = cursorHotSpot(position);
      // The cloud follows the cursor at every step, while stats keeps the values from before the
      // move until END is accepted. Code that runs during the carry must not expect the two to
      // agree.
      cloud.x[k] = spot.x;
      cloud.y[k] = spot.y;
    } else if (key.isExtended(keycode::end)) {
      // Tested before computeStats, which would otherwise meet the zero divisor. With points at x
      // 50, 50 and 80, carrying the third to x 50 makes all three equal and END is refused.
      if (allOnOneX()) {
        // Refused: the point stays held until it is fixed at a valid place.
        beep();
        continue;
      }
      // A second exclusive-or at the same position takes the held cursor off the plot, and the
      // point is then drawn in its place. Rows count downwards, hence 200 minus y: a point at y
      // 150 is drawn at row 50.
      putSpriteXor(cursorSprite(heldCursor), static_cast<float>(position.x), static_cast<float>(position.y));
      drawCircle(cloud.x[k], 200.0f - cloud.y[k], 2);
      computeStats();
      return;
    }
  }
}

// The height of the text decides which measure it speaks of: 45 is below 90 and gives the wording
// for r, 125 gives the one for the slope. Moving either text across 90 would pick the wrong entry.
// The Catalan words are the same, but separate entries let a translation differ between the two.
const std::string& changeText(Change change, float y) {
  const bool r = y < 90;
  switch (change) {
    case Change::smaller:
      return r ? tr("moving a point, how |r| changed, panel at x 226, y 45: max 23 characters of the 4 x 8 font",
                    "ha disminuït")
               : tr("moving a point, how the |slope| changed, panel at x 226, y 125: max 23 characters of the 4 x 8 "
                    "font",
                    "ha disminuït");
    case Change::greater:
      return r ? tr("moving a point, how |r| changed, panel at x 226, y 45: max 23 characters of the 4 x 8 font",
                    "ha augmentat")
               : tr("moving a point, how the |slope| changed, panel at x 226, y 125: max 23 characters of the 4 x 8 "
                    "font",
                    "ha augmentat");
    case Change::equal:
      break;
  }
  return r ? tr("moving a point, how |r| changed, panel at x 226, y 45: max 23 characters of the 4 x 8 font",
                "no ha variat")
           : tr("moving a point, how the |slope| changed, panel at x 226, y 125: max 23 characters of the 4 x 8 font",
                "no ha variat");
}

// Colour 1 marks what was before the move and colour 2 what is now, for the figures and the lines
// alike. The old values come from previousStats, the new ones from stats and the sums taken here,
// so the point must already be fixed.
void drawComparison() {
  const ExactSums now = exactSums();
  drawLines(trLines(msg("moving a point, what changed, panel at x 210, y 20 and 30: max 27 characters of the 4 x 8 "
                        "font a line, 2 lines",
                        "El valor absolut del\n"
                        "coef. de  correlació")),
            3, 210, 20, 10);
  drawText(changeText(verdict(Measure::r), 45), 3, 226, 45);
  drawText(tr("moving a point, the old r, panel at x 210, y 60: max 20 characters of the 4 x 8 font (r follows, up to "
              "6 characters)",
              "Antic coeficient: ") +
               formatNumber(shownR(previousStats.r, previousStats.sums)),
           1, 210, 60);
  drawText(tr("moving a point, the new r, panel at x 210, y 70: max 20 characters of the 4 x 8 font (r follows, up to "
              "6 characters)",
              "Actual coeficient:") +
               formatNumber(shownR(stats.r, now)),
           2, 210, 70);
  drawLines(trLines(msg("moving a point, what changed, panel at x 210, y 90 to 110: max 27 characters of the 4 x 8 "
                        "font a line, 3 lines",
                        "El valor absolut del\n"
                        "pendent  de la recta\n"
                        "de regressió        ")),
            3, 210, 90, 10);
  drawText(changeText(verdict(Measure::slope), 125), 3, 226, 125);
  // The old line is drawn first, so that the new one lies on top where they meet.
  drawLineThrough(previousStats.meanX, previousStats.meanY, previousStats.slope, 1);
  drawText(tr("moving a point, the old slope, panel at x 210, y 140: max 17 characters of the 4 x 8 font (the slope "
              "follows, up to 10 characters)",
              "Antic pendent: ") +
               formatNumber(shownSlope(previousStats.slope, previousStats.sums)),
           1, 210, 140);
  drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
  drawText(tr("moving a point, the new slope, panel at x 210, y 150: max 17 characters of the 4 x 8 font (the slope "
              "follows, up to 10 characters)",
              "Actual pendent:") +
               formatNumber(shownSlope(stats.slope, now)),
           2, 210, 150);
  // Each sum belongs to its own cloud's regression line: the least sum before the move and the
  // least sum after it.
  if (extensionsOn) {
    drawText(tr("moving a point, the old sum of squared residuals, panel at x 210, y 160: max 16 characters of the "
                "4 x 8 font (the sum follows, up to 10 characters)",
                "Antiga suma: ") +
                 formatRounded(leastSquaresSum(previousStats.sums), 1),
             1, 210, 160);
    drawText(tr("moving a point, the new sum of squared residuals, panel at x 210, y 170: max 16 characters of the "
                "4 x 8 font (the sum follows, up to 10 characters)",
                "Actual suma: ") +
                 formatRounded(leastSquaresSum(now), 1),
             2, 210, 170);
  }
}

}  // namespace

bool askAnotherPoint() {
  drawLines(trLines(msg("moving a point, question, panel at x 220, y 180 and 190: max 25 characters of the 4 x 8 font "
                        "a line, 2 lines; braces mark "
                        "the keys that answer yes and no (the language's) and are not drawn",
                        "Voleu moure algun\n"
                        "altre punt ({s}/{n})?")),
            3, 220, 180, 10);
  const char answer = pollUntilOneOf(yesNoKeys());
  return answersYes(answer);
}

void MovePointDialog() {
  // The cursors are captured from the long help's illustrations: if F9 cut
  // the first long help short before they were made, show it again rather
  // than move an invisible cursor.
  const bool cursorsMade = cursorSprite(moveCursor).width > 0 && cursorSprite(heldCursor).width > 0;
  if (!moveHelpSeen || !cursorsMade) {
    moveHelpSeen = true;
    drawLongHelp();
  } else {
    drawShortHelp();
  }
  CursorPosition position{96, 96};
  putSpriteXor(cursorSprite(moveCursor), static_cast<float>(position.x), static_cast<float>(position.y));

  const int k = lookForPoint(position);
  // Saved before the carry overwrites the cloud's entry. The mark is drawn from these values, and
  // movePointsAndCompare needs the same ones later to erase it.
  oldX = cloud.x[k];
  oldY = cloud.y[k];
  drawOldPositionMark(oldX, oldY, 2);
  const Point spot = cursorHotSpot(position);
  cloud.x[k] = spot.x;
  cloud.y[k] = spot.y;
  // heldCursor takes over from moveCursor without a removal: its first
  // exclusive-or cancels the rhombus and the point's ring alike.
  carryPoint(k, position);
}

Change verdict(Measure measure) {
  const ExactSums now = exactSums();
  const int c = measure == Measure::r ? compareAbsR(now, previousStats.sums) : compareAbsSlope(now, previousStats.sums);
  // The current cloud is the first operand, so a negative result means the value shrank: |r| going
  // from 0.8 to 0.6 gives smaller. Signs play no part, and r going from -0.5 to 0.5 gives equal.
  return c < 0 ? Change::smaller : c > 0 ? Change::greater : Change::equal;
}

void movePointsAndCompare() {
  for (;;) {
    // The residuals go first, as the plot stood under them.
    eraseResiduals();
    clearTextPanel();
    // Erasing is drawing again in colour 0 with the same values, so this must come before the
    // dialog changes stats. The frame is drawn afterwards to mend what the erasing cut through.
    drawLineThrough(stats.meanX, stats.meanY, stats.slope, 0);
    drawMeanCross(0);
    drawPlotFrame();
    takePreviousStats();
    // Disarmed before the dialog starts, so these keys cannot act while a point is being carried.
    // Nothing in this loop arms them again.
    for (int key = 1; key <= 4; ++key) disarmKey(key);
    if (extensionsOn) disarmKey(5);

    MovePointDialog();
    notePointMoved();
    drawComparison();
    const bool another = askAnotherPoint();

    // Both lines stay in view until the question is answered. They have to go before the next
    // round, where takePreviousStats overwrites the values needed to erase the old one.
    drawLineThrough(previousStats.meanX, previousStats.meanY, previousStats.slope, 0);
    drawLineThrough(stats.meanX, stats.meanY, stats.slope, 0);
    drawOldPositionMark(oldX, oldY, 0);
    if (!another) {
      clearTextPanel();
      return;
    }
    drawPlotFrame();
  }
}
