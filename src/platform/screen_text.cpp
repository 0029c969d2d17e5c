/*
 * Reports the texts on the screen and the areas that can be clicked, both in pixels of the 640 x
 * 400 image. In text mode the texts are read straight from the cells; in graphics mode they come
 * from graphicsCells and from graphicsTexts, the list that noteGraphicsText keeps as texts are
 * drawn and drawn over. The forget functions drop entries from that state. Noting or forgetting
 * texts raises screenTextVersion, so that a caller can tell when to read them again.
 */
#include "platform/screen_text.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/utf8.h"

namespace {

// Image pixels per pixel of the graphics screen, and per text cell.
constexpr int graphicsScale = 2;
constexpr int cellWidth = 8;
constexpr int cellHeight = 16;
constexpr int graphicsCellSize = 8;

// Besides the space, code 0 and code page 437's no-break space, 255, show no ink.
bool blank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

void screenRows(std::vector<ScreenText>& out) {
  for (int row = 0; row < textRows; ++row) {
    const auto& cells = machine.cells[static_cast<std::size_t>(row)];
    int first = 0;
    while (first < textColumns && blank(cells[static_cast<std::size_t>(first)].ch)) ++first;
    if (first == textColumns) continue;
    int last = textColumns - 1;
    while (blank(cells[static_cast<std::size_t>(last)].ch)) --last;
    // Right and bottom are exclusive: text in columns 2 to 3 of row 1 spans 16 to 32 both ways.
    ScreenText text{first * cellWidth, row * cellHeight, (last + 1) * cellWidth, (row + 1) * cellHeight, {}};
    for (int c = first; c <= last; ++c) appendUtf8(text.text, cp437ToUnicode(cells[static_cast<std::size_t>(c)].ch));
    out.push_back(std::move(text));
  }
}

// The platform's 8 x 8 characters: each run of printed cells on a row.
void characterRuns(std::vector<ScreenText>& out) {
  for (int row = 0; row < textRows; ++row) {
    const auto& cells = machine.graphicsCells[static_cast<std::size_t>(row)];
    int c = 0;
    // A 0 cell separates runs, while a printed space inside a run stays part of its text; blanks
    // at either end are trimmed, and a run of blanks alone gives nothing.
    while (c < graphicsTextColumns) {
      if (cells[static_cast<std::size_t>(c)] == 0) {
        ++c;
        continue;
      }
      int end = c;
      while (end < graphicsTextColumns && cells[static_cast<std::size_t>(end)] != 0) ++end;
      int first = c;
      while (first < end && blank(cells[static_cast<std::size_t>(first)])) ++first;
      int last = end - 1;
      while (last >= first && blank(cells[static_cast<std::size_t>(last)])) --last;
      if (first <= last) {
        const int size = graphicsCellSize * graphicsScale;
        ScreenText text{first * size, row * size, (last + 1) * size, (row + 1) * size, {}};
        for (int k = first; k <= last; ++k) appendUtf8(text.text, cp437ToUnicode(cells[static_cast<std::size_t>(k)]));
        out.push_back(std::move(text));
      }
      c = end;
    }
  }
}

void fontTexts(std::vector<ScreenText>& out) {
  for (const DrawnText& drawn : machine.graphicsTexts) {
    const std::string_view text(drawn.text.data(), drawn.length);
    std::size_t first = 0;
    while (first < text.size() && blank(static_cast<std::uint8_t>(text[first]))) ++first;
    if (first == text.size()) continue;
    std::size_t last = text.size() - 1;
    while (blank(static_cast<std::uint8_t>(text[last]))) --last;
    // The box keeps the whole area's width though the text is trimmed; a y of 10 becomes top 20
    // and bottom 36.
    ScreenText item{drawn.areaLeft * graphicsScale,
                    drawn.y * graphicsScale,
                    drawn.areaRight * graphicsScale,
                    (drawn.y + 8) * graphicsScale,
                    {},
                    drawn.colour,
                    drawn.role};
    for (const ClickTarget& target : drawn.targets)
      if (target.kind == ClickTarget::Kind::namesKey) item.names = target.key;
    for (std::size_t k = first; k <= last; ++k)
      appendUtf8(item.text, cp437ToUnicode(static_cast<std::uint8_t>(text[k])));
    out.push_back(std::move(item));
  }
}

}  // namespace

std::vector<ScreenText> screenTexts() {
  std::vector<ScreenText> out;
  if (machine.mode == ScreenMode::Text) {
    screenRows(out);
    return out;
  }
  characterRuns(out);
  fontTexts(out);
  // Equal positions keep their order, so character runs stay ahead of font texts.
  std::stable_sort(out.begin(), out.end(), [](const ScreenText& a, const ScreenText& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  return out;
}

std::uint64_t screenTextVersion() { return machine.screenTextVersion; }

void noteGraphicsText(DrawnText drawn) {
  if (drawn.length == 0) return;
  const std::string_view text(drawn.text.data(), drawn.length);
  auto& list = machine.graphicsTexts;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->x != drawn.x || it->y != drawn.y || std::string_view(it->text.data(), it->length) != text) continue;
    // The same text again at its place: in its colour the exclusive-or
    // removes it; in another it still stands, in a mixed colour.
    if (it->colour == drawn.colour) list.erase(it);
    // Raised even when the entry stays in the list, since the text's look on the screen has
    // changed.
    ++machine.screenTextVersion;
    return;
  }
  list.push_back(std::move(drawn));
  ++machine.screenTextVersion;
}

// Rows count from 1 and lastRow is included: rows 3 to 4 give top 32 and bottom 64, across the
// full width.
void publishRowsTarget(int firstRow, int lastRow, Key key) {
  ClickTarget target{.key = key,
                     .kind = ClickTarget::Kind::answer,
                     .left = 0,
                     .top = (firstRow - 1) * cellHeight,
                     .right = textColumns * cellWidth,
                     .bottom = lastRow * cellHeight,
                     .lineLeft = 0,
                     .lineRight = textColumns * cellWidth};
  machine.textScreenTargets.push_back(target);
}

std::vector<ClickTarget> clickTargets() {
  if (machine.mode == ScreenMode::Text) return machine.textScreenTargets;
  // Text by text in reading order, as the screen's texts come.
  std::vector<const DrawnText*> texts;
  // Sorting pointers leaves graphicsTexts itself in its own order.
  for (const DrawnText& drawn : machine.graphicsTexts) texts.push_back(&drawn);
  std::stable_sort(texts.begin(), texts.end(), [](const DrawnText* a, const DrawnText* b) {
    return a->y != b->y ? a->y < b->y : a->areaLeft < b->areaLeft;
  });
  std::vector<ClickTarget> out;
  for (const DrawnText* drawn : texts) {
    // Taken by value, so that doubling the edges leaves the machine's own targets in
    // graphics-screen pixels.
    for (ClickTarget t : drawn->targets) {
      for (int* v : {&t.left, &t.top, &t.right, &t.bottom, &t.lineLeft, &t.lineRight}) *v *= graphicsScale;
      out.push_back(t);
    }
  }
  return out;
}

void forgetScreenTexts() {
  machine.graphicsTexts.clear();
  machine.textScreenTargets.clear();
  machine.printedRuns.clear();
  // The flag spares clearing a grid that is not marked as used; forgetTextsUnder relies on it too.
  if (machine.graphicsCellsUsed) {
    for (auto& row : machine.graphicsCells) row.fill(0);
    machine.graphicsCellsUsed = false;
  }
  ++machine.screenTextVersion;
}

void forgetTextsUnder(int left, int top, int right, int bottom) {
  auto& list = machine.graphicsTexts;
  const auto before = list.size();
  std::erase_if(
      list, [&](const DrawnText& t) { return t.x <= right && t.right - 1 >= left && t.y <= bottom && t.y + 7 >= top; });
  bool changed = list.size() != before;
  if (machine.graphicsCellsUsed) {
    // Cells go one by one instead, and partly covered ones count: right 8 reaches column 1. The
    // limits keep the indexes inside the grid.
    const int lastRow = std::min(bottom / graphicsCellSize, textRows - 1);
    const int lastColumn = std::min(right / graphicsCellSize, graphicsTextColumns - 1);
    for (int row = std::max(top / graphicsCellSize, 0); row <= lastRow; ++row) {
      for (int c = std::max(left / graphicsCellSize, 0); c <= lastColumn; ++c) {
        std::uint8_t& cell = machine.graphicsCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
        if (cell != 0) changed = true;
        cell = 0;
      }
    }
  }
  if (changed) ++machine.screenTextVersion;
}
