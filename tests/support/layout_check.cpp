/*
 * Reads what the machine has recorded of its screen and turns each layout fault into one line of
 * text. The screen mode picks the path: text mode compares the printed runs with each other and
 * with the blank bands beneath them, while graphics mode first gathers pixel boxes from drawn
 * texts and character cells and then compares those boxes in pairs. Nothing on the machine is
 * changed, so the check can be made at any point of a run.
 */
#include "support/layout_check.h"

#include <algorithm>
#include <string_view>

#include "graphics/glyph_table.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/utf8.h"

namespace {

std::string utf8Of(std::string_view cp437Bytes) {
  std::string out;
  // The cast keeps codes from 128 up positive where char is signed.
  for (const char b : cp437Bytes) appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(b)));
  return out;
}

// The characters of a printed run, as the cells show them now.
std::string cellsOf(const PrintedRun& run) {
  std::string bytes;
  const auto& row = machine.cells[static_cast<std::size_t>(run.row - 1)];
  // Rows and columns count from 1 here, the cell arrays from 0. The second bound stops a run that
  // passes the edge from reading beyond its row.
  for (int c = run.column; c < run.column + run.length && c <= textColumns; ++c)
    bytes += static_cast<char>(row[static_cast<std::size_t>(c - 1)].ch);
  return utf8Of(bytes);
}

std::string where(const PrintedRun& run) {
  return "row " + std::to_string(run.row) + " from column " + std::to_string(run.column) + " \"" + cellsOf(run) + "\"";
}

void textScreenFaults(std::vector<std::string>& faults) {
  const std::vector<PrintedRun>& runs = machine.printedRuns;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const PrintedRun& t = runs[i];
    if (t.blank) continue;
    // The last column is inclusive: a run at column 5 of length 3 ends at 7.
    const int end = t.column + t.length - 1;
    if (end > textColumns)
      faults.push_back(where(t) + ": runs past the screen's edge, to column " + std::to_string(end));
    // The band it stands on: the last one printed under its first cell, in
    // its colour.
    for (std::size_t b = i; b-- > 0;) {
      const PrintedRun& band = runs[b];
      // A band counts only if it covers the run's first cell. Searching backwards from the run
      // finds the latest such band, and the break below keeps older ones out of the comparison.
      if (!band.blank || band.row != t.row || band.column > t.column || band.column + band.length <= t.column ||
          band.background != t.background)
        continue;
      if (end > band.column + band.length - 1)
        faults.push_back(where(t) + ": runs past the edge of its band at column " +
                         std::to_string(band.column + band.length - 1));
      break;
    }
    // Only later runs are compared, so each overlapping pair is reported once.
    for (std::size_t j = i + 1; j < runs.size(); ++j) {
      const PrintedRun& u = runs[j];
      if (u.blank || u.row != t.row) continue;
      if (u.column <= end && t.column <= u.column + u.length - 1)
        faults.push_back(where(t) + " and " + where(u) + " overlap");
    }
  }
}

struct Area {
  int left, top, right, bottom;  // pixels, right and bottom exclusive
  std::string text;
};

std::vector<Area> graphicsAreas(std::vector<std::string>& faults) {
  std::vector<Area> areas;
  for (const DrawnText& d : machine.graphicsTexts) {
    const std::string_view text(d.text.data(), d.length);
    for (const char c : text) {
      const auto code = static_cast<unsigned char>(c);
      if (code == ' ') continue;
      // The table starts at code 32, so lower codes have no entry and must not be used as an
      // index. A glyph whose eight rows are all zero counts as missing too; the space was passed
      // over above.
      const std::int16_t* rows = code >= 32 ? GlyphTable[code - 32] : nullptr;
      if (rows == nullptr || std::all_of(rows + 2, rows + 10, [](std::int16_t r) { return r == 0; }))
        faults.push_back("the text \"" + utf8Of(text) + "\" at (" + std::to_string(d.x) + ", " + std::to_string(d.y) +
                         ") draws \"" + utf8Of(std::string(1, c)) + "\", which the 4 x 8 font has no glyph for");
    }
    // A text with an empty area takes no part in the overlap test, though its glyphs have been
    // checked.
    if (d.areaRight > d.areaLeft) areas.push_back({d.areaLeft, d.y, d.areaRight, d.y + 8, utf8Of(text)});
  }
  // The 8 x 8 characters: each run of printed cells.
  for (int row = 0; row < textRows; ++row) {
    const auto& cells = machine.graphicsCells[static_cast<std::size_t>(row)];
    for (int c = 0; c < graphicsTextColumns;) {
      if (cells[static_cast<std::size_t>(c)] == 0 || cells[static_cast<std::size_t>(c)] == ' ') {
        ++c;
        continue;
      }
      int end = c;
      std::string bytes;
      while (end < graphicsTextColumns && cells[static_cast<std::size_t>(end)] != 0)
        bytes += static_cast<char>(cells[static_cast<std::size_t>(end++)]);
      // A run goes on through spaces and stops at a 0 cell. Trailing spaces are then cut from the
      // box, but the scan resumes at the untrimmed end: "A B" and two spaces from column 3 give
      // the box 24 to 48 and resume at column 8.
      const int next = end;
      while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back(), --end;
      areas.push_back({c * 8, row * 8, end * 8, row * 8 + 8, utf8Of(bytes)});
      c = next;
    }
  }
  return areas;
}

std::string where(const Area& a) {
  return "\"" + a.text + "\" at (" + std::to_string(a.left) + ", " + std::to_string(a.top) + ")";
}

void graphicsScreenFaults(std::vector<std::string>& faults) {
  const std::vector<Area> areas = graphicsAreas(faults);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const Area& a = areas[i];
    if (a.right > graphicsWidth)
      faults.push_back(where(a) + ": runs past the screen's edge, to x " + std::to_string(a.right - 1));
    for (std::size_t j = i + 1; j < areas.size(); ++j) {
      const Area& b = areas[j];
      // Right and bottom are exclusive, so boxes that merely touch do not overlap.
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        faults.push_back(where(a) + " and " + where(b) + " overlap");
    }
  }
}

}  // namespace

std::vector<std::string> layoutFaults() {
  std::vector<std::string> faults;
  if (machine.mode == ScreenMode::Text)
    textScreenFaults(faults);
  else
    graphicsScreenFaults(faults);
  return faults;
}
