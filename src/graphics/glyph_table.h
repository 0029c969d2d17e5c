#pragma once

#include <cstdint>

// Glyphs of codes 32..165: eight rows each, glyph row r at row index r + 2;
// the other row indices stay 0.
extern std::int16_t GlyphTable[134][16];

void loadGlyphTable();
// The table empty, as at power-on.
void clearGlyphTable();
