#pragma once

#include <optional>

#include "platform/graphics_surface.h"
#include "platform/key.h"

// The rhombus cursors that travel over the plot.
enum CursorSprite { placeCursor, moveCursor, heldCursor };

// Top-left corner of the cursor sprite on the screen.
struct CursorPosition {
  int x = 96;
  int y = 96;
};

// Draws the named cursor at its fixed place in the panel and captures it.
void makeCursorSprite(CursorSprite which);
const Sprite& cursorSprite(CursorSprite which);
// None made, as at power-on.
void forgetCursorSprites();
// Moves the shown cursor one step for an arrow key; any other key does
// nothing. Returns the new position.
CursorPosition stepCursor(CursorSprite which, CursorPosition position, const Key& key);
// The data point under the rhombus centre: (x + 4, 196 - y).
Point cursorHotSpot(CursorPosition position);

// The position whose hot spot stands on graphics pixel (gx, gy), or the
// nearest the cursor can take (x 0 to 192, y 0 to 189).
CursorPosition positionWithHotSpotAt(int gx, int gy);
// The position whose hot spot is exactly the data point, where the cursor
// can stand there (whole numbers, x 4 to 196, y 7 to 196).
std::optional<CursorPosition> positionOnPoint(float x, float y);
