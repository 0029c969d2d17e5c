#pragma once

#include <cstdint>

// Glyphs of codes 32..255: eight rows each, glyph row r at row index r + 2;
// the other row indices stay 0. A code without a glyph stays all 0 and
// draws as a blank.
extern std::int16_t GlyphTable[224][16];

void loadGlyphTable();
// The table empty, as at power-on.
void clearGlyphTable();
