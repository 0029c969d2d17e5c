#include "graphics/text_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "graphics/glyph_table.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/screen_text.h"

namespace {
constexpr std::int64_t limitPixel = static_cast<std::int64_t>(coordinateLimit);

bool blank(unsigned char c) { return c == ' ' || c == 0 || c == 255; }

// A run of characters marked with braces: [first, last) of the shown text.
struct Marked {
  std::size_t first, last;
};

// A text as it is drawn, without its braces, and the runs they mark (a
// text marks a few at most).
struct Shown {
  std::string_view text;
  std::string stripped;  // only for a text with braces
  std::array<Marked, 4> marked{};
  std::size_t marks = 0;
};

void withoutMarks(const std::string& text, Shown& shown) {
  if (text.find('{') == std::string::npos) {
    shown.text = text;
    return;
  }
  std::size_t open = 0;
  for (const char c : text) {
    if (c == '{') {
      open = shown.stripped.size();
    } else if (c == '}') {
      if (shown.marks < shown.marked.size()) shown.marked[shown.marks++] = {open, shown.stripped.size()};
    } else {
      shown.stripped.push_back(c);
    }
  }
  shown.text = shown.stripped;
}

// The key a marked run stands for: its one character that is not a
// parenthesis.
Key keyOf(std::string_view shown, const Marked& run) {
  for (std::size_t k = run.first; k < run.last; ++k)
    if (shown[k] != '(' && shown[k] != ')') return Key::character(static_cast<std::uint8_t>(shown[k]));
  return Key{};
}

void draw(const std::string& text, int colour, float x, float y, std::optional<LineKey> line, TextRole role) {
  Shown marks;
  withoutMarks(text, marks);
  const std::string_view shown = marks.text;
  if (shown.empty()) return;
  DrawnText drawn;
  // Where each character stands (as far as a text is kept), and the pen
  // past the last.
  std::array<int, drawnTextLength + 1> columns{};
  const std::size_t kept = std::min(shown.size(), drawnTextLength);
  const int top = roundCoordinate(y);
  const int left = roundCoordinate(x);
  // A text placed on a whole pixel, as every one is, has its pen on whole
  // pixels: counted in integers it gives what rounding the moved x would,
  // up to the coordinate limit, without a rounding at every character.
  const bool whole = static_cast<float>(left) == x;
  std::int64_t pen = left;
  const auto at = [&] {
    return whole ? static_cast<int>(std::min<std::int64_t>(pen, limitPixel)) : roundCoordinate(x);
  };
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const auto c = static_cast<unsigned char>(shown[k]);
    if (k < kept) columns[k] = at();
    // The character's rows go to the screen in one call, which no handler
    // can cut into. Codes below the table draw as a blank.
    std::uint16_t rows[8] = {};
    if (c >= 32)
      for (int r = 0; r < 8; ++r) rows[r] = static_cast<std::uint16_t>(GlyphTable[c - 32][r + 2] * colour);
    putRowsXor(rows, at(), top);
    pollPoint();
    const int advance = glyphAdvance(c);
    x += static_cast<float>(advance);
    pen += advance;
    if (k + 1 == kept) columns[kept] = at();
  }

  drawn.x = left;
  drawn.y = top;
  drawn.right = at();
  drawn.colour = colour;
  drawn.role = role;
  drawn.length = static_cast<std::uint8_t>(kept);
  std::copy_n(shown.begin(), kept, drawn.text.begin());
  // The area from the first character that is not a blank to the last.
  std::size_t first = 0;
  while (first < kept && blank(static_cast<unsigned char>(shown[first]))) ++first;
  std::size_t last = kept;
  while (last > first && blank(static_cast<unsigned char>(shown[last - 1]))) --last;
  drawn.areaLeft = columns[first];
  drawn.areaRight = first < last ? columns[last] : columns[first];
  auto target = [&](Key key, ClickTarget::Kind kind, std::size_t from, std::size_t to) {
    drawn.targets.push_back({.key = key,
                             .kind = kind,
                             .left = columns[std::min(from, kept)],
                             .top = drawn.y,
                             .right = columns[std::min(to, kept)],
                             .bottom = drawn.y + 8,
                             .lineLeft = drawn.areaLeft,
                             .lineRight = drawn.areaRight});
  };
  if (line && line->kind == ClickTarget::Kind::namesKey) {
    target(line->key, line->kind, first, last);
  } else if (line) {
    // An answer: its marked characters, if any, outside the answers' waits.
    const Marked run = marks.marks == 0 ? Marked{first, first} : marks.marked[0];
    target(line->key, line->kind, run.first, run.last);
  } else {
    for (std::size_t m = 0; m < marks.marks; ++m)
      target(keyOf(shown, marks.marked[m]), ClickTarget::Kind::inSentence, marks.marked[m].first, marks.marked[m].last);
  }
  noteGraphicsText(std::move(drawn));
}

}  // namespace

void drawText(const std::string& text, int colour, float x, float y, std::optional<LineKey> line) {
  draw(text, colour, x, y, line, TextRole::plain);
}

void drawLegendText(const std::string& text, int colour, float x, float y, TextRole role) {
  draw(text, colour, x, y, std::nullopt, role);
}

void drawTextCell(const std::string& text, int colour, int row, int column, std::optional<LineKey> line) {
  drawText(text, colour, static_cast<float>(4 * column - 4), static_cast<float>(8 * row - 8), line);
}

int drawnWidth(const std::string& text) {
  Shown marks;
  withoutMarks(text, marks);
  std::string_view shown = marks.text;
  while (!shown.empty() && blank(static_cast<unsigned char>(shown.back()))) shown.remove_suffix(1);
  int width = 0;
  for (const char c : shown) width += glyphAdvance(static_cast<unsigned char>(c));
  return width;
}

void drawLines(const std::vector<std::string>& lines, int colour, float x, float y, float step) {
  for (std::size_t k = 0; k < lines.size(); ++k) drawText(lines[k], colour, x, y + step * static_cast<float>(k));
}

void drawLinesCell(const std::vector<std::string>& lines, int colour, int row, int column) {
  for (std::size_t k = 0; k < lines.size(); ++k) drawTextCell(lines[k], colour, row + static_cast<int>(k), column);
}

void clearTextPanel() { fillBox(202, 0, 319, 199, 0); }
