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
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "stats/point_cloud.h"

namespace {

// The largest and the smallest x fixed so far; equal at the end exactly
// when every point shares one x.

// The clear of a refused answer removes nine cells: the prompt and five
// characters. A longer answer would leave characters behind.
constexpr std::size_t answerLength = 5;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void drawSetUpTexts() {
  drawText(cp437("Per  situar  cada  un dels"), 3, 208, 10);
  drawText(cp437("punts posicioneu el cursor"), 3, 208, 20);
  makeCursorSprite(placeCursor);
  drawText(cp437("amb  ajuda de  les  tecles"), 3, 208, 50);
  drawText(cp437("cursor i fixeu el punt tot"), 3, 208, 60);
  drawText(cp437("prement  la  tecla   END ."), 3, 208, 70);
  drawText(cp437("De quants  punts consta el"), 3, 208, 95);
  drawText(cp437("núvol ( N  entre 2 i 20) ?"), 3, 208, 105);
}

int askPointCount() {
  for (;;) {
    locateCursor(17, 31);
    const float n = readNumber(inputLine("N = ", answerLength));
    if (n <= 20 && n >= 2 && n == std::floor(n)) return static_cast<int>(n);
    beep();
    locateCursor(17, 31);
    printText("         ", false);
  }
}

std::string pointLabel(int i) { return cp437("Col.locació del punt ") + " " + std::to_string(i); }

void refuseOneX() {
  fillBox(201, 0, 319, 199, 0);
  drawText(cp437("La variable independent  X"), 3, 208, 70);
  drawText(cp437("ha de prendre  com a mínim"), 3, 208, 85);
  drawText(cp437("2 valors diferents. Intro-"), 3, 208, 100);
  drawText(cp437("duïu  novament  els punts."), 3, 208, 115);
  drawTextCell(cp437("   Premeu l'espaiador"), 3, 24, 53);
  pollUntilOneOf(" ");
  fillBox(201, 0, 319, 199, 0);
}

}  // namespace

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
  if (digits == 0) return 0;
  // D marks the exponent of a double-precision constant, E of a single.
  if (k < line.size() && (line[k] == 'e' || line[k] == 'E' || line[k] == 'd' || line[k] == 'D')) {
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
      fillBox(202, 180, 319, 199, 0);
      drawText(pointLabel(i), 3, 208, 185);
      placePoint(i);
      fixed = i;
    }
    if (std::any_of(cloud.x + 2, cloud.x + cloud.n + 1, [](float x) { return x != cloud.x[1]; })) {
      clearGraphicsScreen();
      return;
    }
    refuseOneX();
  }
}

void placePoint(int i) {
  const Sprite& sprite = cursorSprite(placeCursor);
  CursorPosition position;
  putSpriteXor(sprite, static_cast<float>(position.x), static_cast<float>(position.y));
  const KeyWaitScope wait(KeyWait{.arrows = true, .end = true});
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
        putSpriteXor(sprite, static_cast<float>(position.x), static_cast<float>(position.y));
        drawCircle(cloud.x[i], 200.0f - cloud.y[i], 1);
        return;
      }
      default:
        break;
    }
  }
}
