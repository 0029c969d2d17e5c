#include "graphics/text_renderer.h"

#include <cstdint>

#include "graphics/glyph_table.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/screen_text.h"

void drawText(const std::string& text, int colour, float x, float y) {
  const float startX = x;
  const int top = roundCoordinate(y);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // The character's rows go to the screen in one call, which no handler
    // can cut into. Codes outside the table draw as a blank.
    std::uint16_t rows[8] = {};
    if (c >= 32 && c <= 165)
      for (int r = 0; r < 8; ++r) rows[r] = static_cast<std::uint16_t>(GlyphTable[c - 32][r + 2] * colour);
    putRowsXor(rows, roundCoordinate(x), top);
    pollPoint();
    x += 4;
    if (c == 78) x += 1;  // the capital N is one pixel wider
  }
  const int left = roundCoordinate(startX);
  noteGraphicsText(text, colour, left, top, roundCoordinate(x) - left);
}

void drawTextCell(const std::string& text, int colour, int row, int column) {
  drawText(text, colour, static_cast<float>(4 * column - 4), static_cast<float>(8 * row - 8));
}
