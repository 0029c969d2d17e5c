#include "graphics/glyph_table.h"

#include <gtest/gtest.h>

#include <array>

#include "graphics/font_data.h"

namespace {

// The eight rows a code should have: the Catalan font data for 39-165, the
// added glyphs, and nothing for every other code.
std::array<int, 8> expectedRows(int code) {
  std::array<int, 8> rows{};
  if (code >= 39 && code <= 165)
    for (int r = 0; r < 8; ++r) rows[r] = builtInFontData[code - 39][r];
  for (const AddedGlyph& g : addedFontData)
    if (g.code == code)
      for (int r = 0; r < 8; ++r) rows[r] = g.rows[r];
  return rows;
}

TEST(GlyphTable, HoldsEveryCodeFrom32To255AtRowIndicesTwoToNine) {
  clearGlyphTable();
  loadGlyphTable();
  for (int code = 32; code <= 255; ++code) {
    const std::array<int, 8> rows = expectedRows(code);
    for (int index = 0; index < 16; ++index) {
      const int expected = index >= 2 && index <= 9 ? rows[index - 2] : 0;
      EXPECT_EQ(GlyphTable[code - 32][index], expected) << "code " << code << " index " << index;
    }
  }
}

TEST(GlyphTable, CodesWithoutAGlyphStayBlank) {
  loadGlyphTable();
  // the blank, | ~ house, a-circumflex, pound, reversed not, a shade, a
  // block, plus-minus, the bullet operator, the square, the no-break space
  for (int code : {32, 124, 126, 127, 131, 156, 169, 176, 219, 241, 249, 254, 255})
    for (int index = 0; index < 16; ++index)
      EXPECT_EQ(GlyphTable[code - 32][index], 0) << "code " << code << " index " << index;
}

}  // namespace
