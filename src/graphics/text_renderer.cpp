#include "graphics/text_renderer.h"

#include <algorithm>
#include <cstdint>

#include "graphics/glyph_table.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/screen_text.h"

namespace {
constexpr std::int64_t limitPixel = static_cast<std::int64_t>(coordinateLimit);
}  // namespace

void drawText(const std::string& text, int colour, float x, float y) {
  const int top = roundCoordinate(y);
  const int left = roundCoordinate(x);
  // A text placed on a whole pixel, as every one is, has its pen on whole
  // pixels: counted in integers it gives what rounding the moved x would,
  // up to the coordinate limit, without a rounding at every character.
  const bool whole = static_cast<float>(left) == x;
  std::int64_t pen = left;
  const auto at = [&] { return whole ? static_cast<int>(std::min<std::int64_t>(pen, limitPixel)) : roundCoordinate(x); };
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // The character's rows go to the screen in one call, which no handler
    // can cut into. Codes outside the table draw as a blank.
    std::uint16_t rows[8] = {};
    if (c >= 32 && c <= 165)
      for (int r = 0; r < 8; ++r) rows[r] = static_cast<std::uint16_t>(GlyphTable[c - 32][r + 2] * colour);
    putRowsXor(rows, at(), top);
    pollPoint();
    // The capital N is one pixel wider.
    const int advance = c == 78 ? 5 : 4;
    x += static_cast<float>(advance);
    pen += advance;
  }
  noteGraphicsText(text, colour, left, top, at() - left);
}

void drawTextCell(const std::string& text, int colour, int row, int column) {
  drawText(text, colour, static_cast<float>(4 * column - 4), static_cast<float>(8 * row - 8));
}
