#pragma once

#include <cstdint>

#include "platform/graphics_surface.h"

// Glyphs of codes 32..255: eight rows each, glyph row r at row index r + 2,
// the same index as the word of glyphSprite that it fills. A code without a
// glyph stays all 0 and draws as a blank.
extern std::int16_t GlyphTable[224][16];
// The 8 x 8 sprite in which every character is built before it is put.
extern Sprite glyphSprite;

void loadGlyphTable();
// The table and the sprite empty, as at power-on.
void clearGlyphTable();
