/*
 * Fills the table that text drawing reads from two sets of font data, or zeroes it so that
 * characters draw as blanks.
 */
#include "graphics/glyph_table.h"

#include <algorithm>
#include <iterator>

#include "graphics/font_data.h"

std::int16_t GlyphTable[224][16];

void loadGlyphTable() {
  for (auto& glyph : GlyphTable)
    for (auto& entry : glyph) entry = 0;
  // Code 39 is row 0 of the font data and table index 7.
  for (int code = 39; code <= 165; ++code)
    for (int row = 0; row < 8; ++row) GlyphTable[code - 32][row + 2] = builtInFontData[code - 39][row];
  for (const AddedGlyph& glyph : addedFontData)
    for (int row = 0; row < 8; ++row) GlyphTable[glyph.code - 32][row + 2] = glyph.rows[row];
}

void clearGlyphTable() {
  for (auto& row : GlyphTable) std::fill(std::begin(row), std::end(row), 0);
}
