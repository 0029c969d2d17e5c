/*
 * Draws rhombus cursors, keeps each as a sprite and moves it over the plot by exclusive-or.
 * makeCursorSprite has to fill a sprite before stepCursor can move it; the caller holds the
 * position and passes it in at each step. The last three functions convert between that top-left
 * position and the rhombus centre.
 */
#include "graphics/cursors.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics_surface.h"

namespace {

struct CursorLook {
  int colour;
  float topX, topY;                // top vertex of the rhombus
  float left, top, right, bottom;  // captured rectangle
  bool dot;
};

// Indexed by CursorSprite, so the rows must keep the order of that enum.
const CursorLook looks[] = {
    {2, 260, 34, 256, 34, 266, 42, false},  // placeCursor
    {3, 260, 44, 256, 44, 266, 52, false},  // moveCursor
    {3, 260, 94, 256, 94, 264, 102, true},  // heldCursor
};

Sprite sprites[3];

}  // namespace

void makeCursorSprite(CursorSprite which) {
  const CursorLook& look = looks[which];
  const float tx = look.topX;
  const float ty = look.topY;
  drawLine(tx, ty, tx - 4, ty + 4, look.colour);
  drawLineTo(tx, ty + 8, look.colour);
  drawLineTo(tx + 4, ty + 4, look.colour);
  drawLineTo(tx, ty, look.colour);
  // The held cursor carries the point's ring: the same circle around the
  // rhombus centre, so that it cancels the ring by exclusive-or.
  if (look.dot) drawCircle(tx, ty + 4, 1);
  sprites[which] = captureSprite(look.left, look.top, look.right, look.bottom);
}

const Sprite& cursorSprite(CursorSprite which) { return sprites[which]; }

void forgetCursorSprites() {
  for (Sprite& sprite : sprites) sprite = Sprite{};
}

CursorPosition stepCursor(CursorSprite which, CursorPosition position, const Key& key) {
  if (key.kind != Key::Extended) return position;
  CursorPosition next = position;
  switch (key.code) {
    case keycode::right:
      next.x = position.x <= 190 ? position.x + 1 : 192;
      break;
    case keycode::left:
      next.x = position.x >= 2 ? position.x - 1 : 0;
      break;
    case keycode::down:
      // Both 187 and 188 go to 189, the lowest position.
      next.y = position.y <= 186 ? position.y + 1 : 189;
      break;
    case keycode::up:
      if (which == heldCursor) {
        // The held cursor goes from 3 straight to 0, where the others pass through 2 and 1.
        next.y = position.y >= 4 ? position.y - 1 : 0;
      } else {
        next.y = position.y >= 2 ? position.y - 1 : 0;
      }
      break;
    default:
      return position;
  }
  const Sprite& sprite = sprites[which];
  // The first call erases the sprite, which must be showing at the old position; the second draws
  // it at the new one. At an edge the two are equal and cancel out.
  putSpriteXor(sprite, static_cast<float>(position.x), static_cast<float>(position.y));
  putSpriteXor(sprite, static_cast<float>(next.x), static_cast<float>(next.y));
  return next;
}

CursorPosition positionWithHotSpotAt(int gx, int gy) {
  return CursorPosition{std::clamp(gx - 4, 0, 192), std::clamp(gy - 4, 0, 189)};
}

std::optional<CursorPosition> positionOnPoint(float x, float y) {
  // NaN compares unequal to its own floor, so it gives no position either.
  if (x != std::floor(x) || y != std::floor(y) || x < 4 || x > 196 || y < 7 || y > 196) return std::nullopt;
  return CursorPosition{static_cast<int>(x) - 4, 196 - static_cast<int>(y)};
}

Point cursorHotSpot(CursorPosition position) {
  return Point{static_cast<float>(position.x + 4), static_cast<float>(196 - position.y)};
}
