#include "graphics/text_renderer.h"

#include <algorithm>
#include <vector>

#include "graphics/glyph_table.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/screen_text.h"

namespace {

bool blank(unsigned char c) { return c == ' ' || c == 0 || c == 255; }

// A run of characters marked with braces: [first, last) of the shown text.
struct Marked {
  std::size_t first, last;
};

// The text as it is drawn, without its braces, and the runs they mark.
std::string withoutMarks(const std::string& text, std::vector<Marked>& marked) {
  std::string shown;
  std::size_t open = 0;
  for (const char c : text) {
    if (c == '{') {
      open = shown.size();
    } else if (c == '}') {
      marked.push_back({open, shown.size()});
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

// The key a marked run stands for: its one character that is not a
// parenthesis.
Key keyOf(const std::string& shown, const Marked& run) {
  for (std::size_t k = run.first; k < run.last; ++k)
    if (shown[k] != '(' && shown[k] != ')') return Key::character(static_cast<std::uint8_t>(shown[k]));
  return Key{};
}

}  // namespace

void drawText(const std::string& text, int colour, float x, float y, std::optional<LineKey> line) {
  std::vector<Marked> marked;
  const std::string shown = withoutMarks(text, marked);
  const float startX = x;
  // Where each character stands, and the pen past the last.
  std::vector<int> columns;
  columns.reserve(shown.size() + 1);
  for (const char ch : shown) {
    const auto c = static_cast<unsigned char>(ch);
    columns.push_back(roundCoordinate(x));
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
    x += static_cast<float>(glyphAdvance(c));
  }
  columns.push_back(roundCoordinate(x));
  if (shown.empty()) return;

  DrawnText drawn;
  drawn.x = roundCoordinate(startX);
  drawn.y = roundCoordinate(y);
  drawn.right = columns.back();
  drawn.colour = colour;
  drawn.length = static_cast<std::uint8_t>(std::min(shown.size(), drawn.text.size()));
  std::copy_n(shown.begin(), drawn.length, drawn.text.begin());
  // The area from the first character that is not a blank to the last.
  std::size_t first = 0;
  while (first < shown.size() && blank(static_cast<unsigned char>(shown[first]))) ++first;
  std::size_t last = shown.size();
  while (last > first && blank(static_cast<unsigned char>(shown[last - 1]))) --last;
  drawn.areaLeft = columns[first];
  drawn.areaRight = first < last ? columns[last] : columns[first];
  auto target = [&](Key key, ClickTarget::Kind kind, int left, int right) {
    drawn.targets.push_back({.key = key,
                             .kind = kind,
                             .left = left,
                             .top = drawn.y,
                             .right = right,
                             .bottom = drawn.y + 8,
                             .lineLeft = drawn.areaLeft,
                             .lineRight = drawn.areaRight});
  };
  if (line && line->kind == ClickTarget::Kind::namesKey) {
    target(line->key, line->kind, drawn.areaLeft, drawn.areaRight);
  } else if (line) {
    // An answer: its marked characters, if any, outside the answers' waits.
    const Marked run = marked.empty() ? Marked{first, first} : marked.front();
    target(line->key, line->kind, columns[run.first], columns[run.last]);
  } else {
    for (const Marked& run : marked)
      target(keyOf(shown, run), ClickTarget::Kind::inSentence, columns[run.first], columns[run.last]);
  }
  noteGraphicsText(std::move(drawn));
}

void drawTextCell(const std::string& text, int colour, int row, int column, std::optional<LineKey> line) {
  drawText(text, colour, static_cast<float>(4 * column - 4), static_cast<float>(8 * row - 8), line);
}

void clearTextPanel() { fillBox(202, 0, 319, 199, 0); }
