#include "graphics/text_renderer.h"

#include "graphics/glyph_table.h"
#include "platform/keyboard.h"
#include "platform/graphics_surface.h"
#include "platform/screen_text.h"

void drawText(const std::string& text, int colour, float x, float y) {
  const float startX = x;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    {
      // The one glyph sprite is shared: no handler may draw between the
      // building of a glyph and its put.
      PollShield shield;
      for (int r = 0; r < 8; ++r) {
        // Codes outside the table draw as a blank.
        const int entry = (c >= 32 && c <= 165) ? GlyphTable[c - 32][r + 2] : 0;
        setSpriteRow(glyphSprite, r, static_cast<std::uint16_t>(entry * colour));
      }
      putSpriteXor(glyphSprite, x, y);
    }
    pollPoint();
    x += 4;
    if (c == 78) x += 1;  // the capital N is one pixel wider
  }
  const int left = roundCoordinate(startX);
  noteGraphicsText(text, colour, left, roundCoordinate(y), roundCoordinate(x) - left);
}

void drawTextCell(const std::string& text, int colour, int row, int column) {
  drawText(text, colour, static_cast<float>(4 * column - 4), static_cast<float>(8 * row - 8));
}
