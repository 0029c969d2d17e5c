#include "graphics/cursors.h"

#include "platform/graphics_surface.h"

namespace {

struct CursorLook {
  int colour;
  float topX, topY;  // top vertex of the rhombus
  float left, top, right, bottom;  // captured rectangle
  bool dot;
};

const CursorLook looks[] = {
    {2, 260, 34, 256, 34, 266, 42, false},   // placeCursor
    {3, 260, 44, 256, 44, 266, 52, false},   // moveCursor
    {3, 260, 94, 256, 94, 264, 102, true},   // heldCursor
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
      next.y = position.y <= 186 ? position.y + 1 : 189;
      break;
    case keycode::up:
      if (which == heldCursor) {
        next.y = position.y >= 4 ? position.y - 1 : 0;
      } else {
        next.y = position.y >= 2 ? position.y - 1 : 0;
      }
      break;
    default:
      return position;
  }
  const Sprite& sprite = sprites[which];
  putSpriteXor(sprite, static_cast<float>(position.x), static_cast<float>(position.y));
  putSpriteXor(sprite, static_cast<float>(next.x), static_cast<float>(next.y));
  return next;
}

Point cursorHotSpot(CursorPosition position) {
  return Point{static_cast<float>(position.x + 4), static_cast<float>(196 - position.y)};
}
