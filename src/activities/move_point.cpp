#include "activities/move_point.h"

#include <optional>
#include <string>

#include "activities/activity_state.h"
#include "activities/pointer_view.h"
#include "graphics/cursors.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "stats/exact_stats.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"

namespace {

void helpLine(const char* text, float y, std::optional<LineKey> line = {}) { drawText(cp437(text), 3, 208, y, line); }

void drawLongHelp() {
  helpLine("Per moure un  punt l'haureu", 10);
  helpLine("de  capturar i resituar amb", 20);
  helpLine("ajuda del cursor  romboidal", 30);
  makeCursorSprite(moveCursor);
  helpLine("que  moureu  amb les tecles", 60);
  helpLine("cursor. El punt el captura-", 70);
  helpLine("reu  prement la tecla  HOME", 80);
  makeCursorSprite(heldCursor);
  helpLine("i el fixareu en la nova po-", 110);
  helpLine("sició prement la tecla END", 120);
}

void drawShortHelp() {
  helpLine("Recordeu:", 30);
  helpLine("   CURSORS, per moure.", 50);
  helpLine("   HOME, per capturar.", 65, namesKey(Key::extended(keycode::home)));
  helpLine("   END,  per fixar.", 80, namesKey(Key::extended(keycode::end)));
}

bool isArrow(const Key& key) {
  return key.isExtended(keycode::right) || key.isExtended(keycode::left) || key.isExtended(keycode::down) ||
         key.isExtended(keycode::up);
}

// The first point lying exactly at the hot spot, or 0.
int pointAt(Point spot) {
  for (int i = 1; i <= cloud.n; ++i) {
    if (cloud.x[i] == spot.x && cloud.y[i] == spot.y) return i;
  }
  return 0;
}

// With every point on one x the slope and r are divisions by zero.
bool allOnOneX() {
  for (int i = 2; i <= cloud.n; ++i) {
    if (cloud.x[i] != cloud.x[1]) return false;
  }
  return true;
}

// Looking for a point: returns the captured one, with the cursor at it.
int lookForPoint(CursorPosition& position) {
  const KeyWaitScope wait(KeyWait{.arrows = true, .home = true});
  const ShownToPointer shown(PointerView{.task = CursorTask::looking, .position = &position});
  // The first key takes the help off the panel; nothing draws there while
  // the cursor looks, so it is cleared once, not at every step.
  bool panelCleared = false;
  for (;;) {
    const Key key = pollKey();
    if (key.kind != Key::Extended) continue;
    if (!panelCleared) clearTextPanel();
    panelCleared = true;
    if (isArrow(key)) {
      position = stepCursor(moveCursor, position, key);
    } else if (key.isExtended(keycode::home)) {
      const int k = pointAt(cursorHotSpot(position));
      if (k != 0) return k;
    }
  }
}

void carryPoint(int k, CursorPosition position) {
  const KeyWaitScope wait(KeyWait{.arrows = true, .end = true});
  const ShownToPointer shown(PointerView{.task = CursorTask::carrying, .position = &position});
  for (;;) {
    const Key key = pollKey();
    if (isArrow(key)) {
      position = stepCursor(heldCursor, position, key);
      const Point spot = cursorHotSpot(position);
      cloud.x[k] = spot.x;
      cloud.y[k] = spot.y;
    } else if (key.isExtended(keycode::end)) {
      if (allOnOneX()) {
        // Refused: the point stays held until it is fixed at a valid place.
        beep();
        continue;
      }
      putSpriteXor(cursorSprite(heldCursor), static_cast<float>(position.x), static_cast<float>(position.y));
      drawCircle(cloud.x[k], 200.0f - cloud.y[k], 2);
      computeStats();
      return;
    }
  }
}

const char* changeText(Change change) {
  switch (change) {
    case Change::smaller:
      return "ha disminuït";
    case Change::greater:
      return "ha augmentat";
    case Change::equal:
      break;
  }
  return "no ha variat";
}

void drawComparison() {
  const ExactSums now = exactSums();
  drawText(cp437("El valor absolut del"), 3, 210, 20);
  drawText(cp437("coef. de  correlació"), 3, 210, 30);
  drawText(cp437(changeText(verdict(Measure::r))), 3, 226, 45);
  drawText(cp437("Antic coeficient: ") + formatNumber(shownR(previousStats.r, previousStats.sums)), 1, 210, 60);
  drawText(cp437("Actual coeficient:") + formatNumber(shownR(stats.r, now)), 2, 210, 70);
  drawText(cp437("El valor absolut del"), 3, 210, 90);
  drawText(cp437("pendent  de la recta"), 3, 210, 100);
  drawText(cp437("de regressió        "), 3, 210, 110);
  drawText(cp437(changeText(verdict(Measure::slope))), 3, 226, 125);
  drawLineThrough(previousStats.meanX, previousStats.meanY, previousStats.slope, 1);
  drawText(cp437("Antic pendent: ") + formatNumber(shownSlope(previousStats.slope, previousStats.sums)), 1, 210, 140);
  drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
  drawText(cp437("Actual pendent:") + formatNumber(shownSlope(stats.slope, now)), 2, 210, 150);
  drawText(cp437("Voleu moure algun"), 3, 220, 180);
  drawText(cp437("altre punt ({s}/{n})?"), 3, 220, 190);
}

// True for another point, false for no.
bool askAnotherPoint() {
  const char answer = pollUntilOneOf("sSnN");
  return answer == 's' || answer == 'S';
}

}  // namespace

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
  return c < 0 ? Change::smaller : c > 0 ? Change::greater : Change::equal;
}

void movePointsAndCompare() {
  for (;;) {
    clearTextPanel();
    drawLineThrough(stats.meanX, stats.meanY, stats.slope, 0);
    drawMeanCross(0);
    drawPlotFrame();
    takePreviousStats();
    for (int key = 1; key <= 4; ++key) disarmKey(key);

    MovePointDialog();
    drawComparison();
    const bool another = askAnotherPoint();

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
