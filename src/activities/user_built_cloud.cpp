/*
 * Lets the student build a cloud by hand: UserBuiltCloud draws the screen, asks for N, then calls
 * placePoint for points 1 to N in turn. The points go into the shared cloud, whose arrays are used
 * from index 1. While every point has the same x, the whole sequence starts over, N included.
 * readNumber stands apart as the parser of typed answers.
 */
#include "activities/user_built_cloud.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "activities/pointer_view.h"
#include "activities/points_shown.h"
#include "graphics/cursors.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "stats/point_cloud.h"
#include "texts/catalogue.h"

namespace {

// The largest and the smallest x fixed so far; equal at the end exactly
// when every point shares one x.

// The clear of a refused answer removes nine cells: the prompt and five
// characters. A longer answer would leave characters behind.
constexpr std::size_t answerLength = 5;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void drawSetUpTexts() {
  drawLines(trLines(msg("your own cloud, help, panel at x 208, y 10 and 20: max 27 characters of the 4 x 8 font a "
                        "line, 2 lines; a picture of "
                        "the cursor follows",
                        "Per  situar  cada  un dels\n"
                        "punts posicioneu el cursor")),
            3, 208, 10, 10);
  // Made between the two blocks of help because the cursor's picture belongs there. placePoint
  // later fetches the sprite under the same placeCursor, so this must have run before it.
  makeCursorSprite(placeCursor);
  drawLines(trLines(msg("your own cloud, help after the cursor's picture, panel at x 208, y 50 to 70: max 27 "
                        "characters of the 4 x 8 font a "
                        "line, 3 lines",
                        "amb  ajuda de  les  tecles\n"
                        "cursor i fixeu el punt tot\n"
                        "prement  la  tecla   END .")),
            3, 208, 50, 10);
  drawLines(trLines(msg("your own cloud, question, panel at x 208, y 95 and 105: max 27 characters of the 4 x 8 font a "
                        "line, 2 lines; the "
                        "answer is typed below after \"N = \"",
                        "De quants  punts consta el\n"
                        "núvol ( N  entre 2 i 20) ?")),
            3, 208, 95, 10);
}

int askPointCount() {
  for (;;) {
    locateCursor(17, 31);
    const float n = readNumber(inputLine("N = ", answerLength));
    if (n <= 20 && n >= 2 && n == std::floor(n)) return static_cast<int>(n);
    beep();
    // Back to the start of the prompt, so that the blanks cover it and the refused answer.
    locateCursor(17, 31);
    printText("         ", false);
  }
}

std::string pointLabel(int i) {
  return tr("your own cloud, the point being placed, panel at x 208, y 185: max 25 characters of the 4 x 8 font (a "
            "blank and the point's "
            "number follow)",
            "Col.locació del punt ") +
         " " + std::to_string(i);
}

void refuseOneX() {
  fillBox(201, 0, 319, 199, 0);
  drawLines(trLines(msg("your own cloud, every point on one x, panel at x 208, y 70 to 115: max 27 characters of the 4 "
                        "x 8 font a line, 4 lines",
                        "La variable independent  X\n"
                        "ha de prendre  com a mínim\n"
                        "2 valors diferents. Intro-\n"
                        "duïu  novament  els punts.")),
            3, 208, 70, 15);
  drawTextCell(
      tr("your own cloud, every point on one x, panel row 24 from column 53: max 27 characters of the 4 x 8 font",
         "   Premeu l'espaiador"),
      3, 24, 53);
  pollUntilOneOf(" ");
  fillBox(201, 0, 319, 199, 0);
}

}  // namespace

// Copies the part of the line that forms a number into a string of its own and converts that. For
// example, "  12abc" gives 12.
float readNumber(const std::string& line) {
  std::size_t k = 0;
  while (k < line.size() && line[k] == ' ') ++k;
  std::string number;
  if (k < line.size() && (line[k] == '+' || line[k] == '-')) number += line[k++];
  std::size_t digits = 0;
  for (; k < line.size() && isDigit(line[k]); ++k, ++digits) number += line[k];
  if (k < line.size() && line[k] == '.') {
    number += line[k++];
    for (; k < line.size() && isDigit(line[k]); ++k, ++digits) number += line[k];
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." are numbers, while a
  // lone sign or point gives 0.
  if (digits == 0) return 0;
  // D marks the exponent of a double-precision constant, E of a single.
  if (k < line.size() && (line[k] == 'e' || line[k] == 'E' || line[k] == 'd' || line[k] == 'D')) {
    // The exponent is collected apart and joined only if a digit follows, so "5e+" still reads as
    // 5. D is rewritten as e, which strtof understands: "1d1" becomes "1e1", that is 10.
    std::string exponent = "e";
    std::size_t j = k + 1;
    if (j < line.size() && (line[j] == '+' || line[j] == '-')) exponent += line[j++];
    const std::size_t start = j;
    for (; j < line.size() && isDigit(line[j]); ++j) exponent += line[j];
    if (j > start) number += exponent;
  }
  // strtof saturates to infinity or zero out of range, so a huge exponent
  // is simply too large an N. It sees only the digits collected above (no
  // hex or "inf" forms), and the program keeps the C locale's '.'.
  return std::strtof(number.c_str(), nullptr);
}

void UserBuiltCloud() {
  int fixed = 0;
  const PointsShown shown(fixed);
  for (;;) {
    fixed = 0;
    enterGraphicsScreen();
    drawPlotGrid();
    drawSetUpTexts();
    cloud.n = askPointCount();
    for (int i = 1; i <= cloud.n; ++i) {
      // Text is drawn by exclusive-or, so the previous point's label has to be cleared first or
      // the two would mix.
      fillBox(202, 180, 319, 199, 0);
      drawText(pointLabel(i), 3, 208, 185);
      placePoint(i);
      // Raised only after placePoint returns, so fixed counts just the points whose coordinates
      // are stored.
      fixed = i;
    }
    // Compares x[2] to x[n] with x[1]; the end pointer is one past x[n]. N is at least 2, so there
    // is a point to compare, and one differing x is enough.
    if (std::any_of(cloud.x + 2, cloud.x + cloud.n + 1, [](float x) { return x != cloud.x[1]; })) {
      clearGraphicsScreen();
      return;
    }
    refuseOneX();
  }
}

// Moves the cursor with the arrows until END stores its hot spot as point i. Each run starts from
// a fresh CursorPosition, not from where the last point was left.
void placePoint(int i) {
  const Sprite& sprite = cursorSprite(placeCursor);
  CursorPosition position;
  putSpriteXor(sprite, static_cast<float>(position.x), static_cast<float>(position.y));
  const KeyWaitScope wait(KeyWait{.arrows = true, .end = true});
  // The view is given the address of position, which is declared earlier and so is destroyed
  // later.
  const ShownToPointer shown(PointerView{.task = CursorTask::placing, .position = &position});
  for (;;) {
    const Key key = pollKey();
    if (key.kind != Key::Extended) continue;
    switch (key.code) {
      case keycode::right:
      case keycode::left:
      case keycode::down:
      case keycode::up:
        position = stepCursor(placeCursor, position, key);
        break;
      case keycode::end: {
        const Point spot = cursorHotSpot(position);
        cloud.x[i] = spot.x;
        cloud.y[i] = spot.y;
        // A second exclusive-or at the same position removes the cursor, before the point's circle
        // is drawn there.
        putSpriteXor(sprite, static_cast<float>(position.x), static_cast<float>(position.y));
        // The cloud's y grows upwards and screen rows grow downwards: a y of 50 is drawn on row
        // 150.
        drawCircle(cloud.x[i], 200.0f - cloud.y[i], 1);
        return;
      }
      default:
        break;
    }
  }
}
