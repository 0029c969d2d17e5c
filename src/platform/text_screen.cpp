/*
 * Keeps the machine's text output: characters, colours and print position in the shared machine
 * state, for the text screen and for text drawn on the graphics screen. Printing goes through
 * printText, which writes cells or pixels and lets nextLine move down or scroll. Two counters tell
 * others what happened: screenVersion rises when the picture may have changed, screenTextVersion
 * when characters did. Rows and columns count from 1, while the arrays count from 0.
 */
#include "platform/text_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screen_text.h"

namespace {

int columnsOfMode() { return machine.mode == ScreenMode::Text ? textColumns : graphicsTextColumns; }

void changed() { ++machine.screenVersion; }

void scrollText() {
  for (int r = 0; r + 1 < textRows; ++r) machine.cells[r] = machine.cells[r + 1];
  // Runs on the top row scroll away. They go before the others move up, or the renumbering would
  // leave them at row 0.
  std::erase_if(machine.printedRuns, [](const PrintedRun& run) { return run.row == 1; });
  for (PrintedRun& run : machine.printedRuns) --run.row;
  TextCell blank;
  blank.fg = static_cast<std::uint8_t>(machine.foreground);
  blank.bg = static_cast<std::uint8_t>(machine.background);
  machine.cells[textRows - 1].fill(blank);
  ++machine.screenTextVersion;
}

// Moves everything up by one text row of 8 pixel lines. Pixels, character cells, drawn texts and
// their click targets must move together, or a target would no longer lie over its text.
void scrollGraphics() {
  for (int y = 0; y + 8 < graphicsHeight; ++y) machine.pixels[y] = machine.pixels[y + 8];
  for (int y = graphicsHeight - 8; y < graphicsHeight; ++y) machine.pixels[y].fill(0);
  // The texts go up with their pixels.
  for (int r = 0; r + 1 < textRows; ++r) machine.graphicsCells[r] = machine.graphicsCells[r + 1];
  machine.graphicsCells[textRows - 1].fill(0);
  auto& texts = machine.graphicsTexts;
  for (DrawnText& t : texts) {
    t.y -= 8;
    for (ClickTarget& target : t.targets) {
      target.top -= 8;
      target.bottom -= 8;
    }
  }
  // A text whose y falls below 0 is dropped even if part of it still shows: y 4 becomes -4 and
  // goes, y 8 becomes 0 and stays.
  std::erase_if(texts, [](const DrawnText& t) { return t.y < 0; });
  ++machine.screenTextVersion;
}

// Must run before the text is printed, as it takes the run's place from the print position. Older
// runs that the new one covers whole are forgotten: a run of 5 at column 10 ends before column 15,
// so an old run of 3 at column 11 goes, while one of 4 at column 12 ends before 16 and stays.
void notePrintedRun(const std::string& text) {
  const PrintedRun run{.row = machine.row,
                       .column = machine.column,
                       .length = static_cast<int>(text.size()),
                       .background = static_cast<std::uint8_t>(machine.background),
                       .blank = text.find_first_not_of(' ') == std::string::npos};
  std::erase_if(machine.printedRuns, [&](const PrintedRun& old) {
    return old.row == run.row && old.column >= run.column && old.column + old.length <= run.column + run.length;
  });
  machine.printedRuns.push_back(run);
}

// On the last row the print position stays there and the contents move up instead.
void nextLine() {
  machine.column = 1;
  if (machine.row < textRows) {
    ++machine.row;
  } else if (machine.mode == ScreenMode::Text) {
    scrollText();
  } else {
    scrollGraphics();
  }
}

void putCharacter(std::uint8_t ch) {
  // The wrap waits for the next character: after the last column is filled, column stands one past
  // the edge. So a full bottom row does not scroll until something more is printed.
  if (machine.column > columnsOfMode()) nextLine();
  if (machine.mode == ScreenMode::Text) {
    TextCell& cell = machine.cells[machine.row - 1][machine.column - 1];
    if (cell.ch != ch) ++machine.screenTextVersion;
    cell.ch = ch;
    cell.fg = static_cast<std::uint8_t>(machine.foreground);
    cell.bg = static_cast<std::uint8_t>(machine.background);
  } else {
    std::uint8_t& shown = machine.graphicsCells[machine.row - 1][machine.column - 1];
    if (shown != ch) ++machine.screenTextVersion;
    shown = ch;
    machine.graphicsCellsUsed = true;
    const int x0 = (machine.column - 1) * 8;
    const int y0 = (machine.row - 1) * 8;
    for (int r = 0; r < 8; ++r) {
      const std::uint8_t bits = graphicsFont[ch][r];
      // The font's top bit is the leftmost pixel. Clear bits write colour 0, so a character
      // replaces what was drawn in its cell.
      for (int c = 0; c < 8; ++c) machine.pixels[y0 + r][x0 + c] = (bits & (0x80 >> c)) ? 3 : 0;
    }
  }
  ++machine.column;
}

// The text screen's characters, as putCharacter puts them: the menus print
// a run of cells at nearly every key. The print position stays in a
// pointer, which the cells' byte stores would otherwise make the compiler
// reload at every cell.
void putTextCharacters(const std::string& text) {
  const auto fg = static_cast<std::uint8_t>(machine.foreground);
  const auto bg = static_cast<std::uint8_t>(machine.background);
  const auto rowStart = [] { return machine.cells[static_cast<std::size_t>(machine.row - 1)].data(); };
  TextCell* start = rowStart();
  TextCell* cell = start + (machine.column - 1);
  std::uint64_t changedCells = 0;
  for (const char c : text) {
    if (cell - start >= textColumns) {
      // nextLine works on machine.row and machine.column, not on the local pointers. It may change
      // the row, so both pointers are taken anew afterwards.
      machine.column = textColumns + 1;
      nextLine();
      start = rowStart();
      cell = start + (machine.column - 1);
    }
    const auto ch = static_cast<std::uint8_t>(c);
    // Only a different character counts; a new colour alone leaves screenTextVersion as it was.
    changedCells += cell->ch != ch;
    cell->ch = ch;
    cell->fg = fg;
    cell->bg = bg;
    ++cell;
  }
  // May give 81 after a full row, the same pending wrap that putCharacter leaves.
  machine.column = static_cast<int>(cell - start) + 1;
  machine.screenTextVersion += changedCells;
}

}  // namespace

void enterTextScreen() {
  pollPoint();
  // A mode set, as on the PC: the screen is cleared in light grey on
  // black and the cursor shows at the top-left corner.
  machine.mode = ScreenMode::Text;
  machine.foreground = 7;
  machine.background = 0;
  machine.border = 0;
  for (auto& line : machine.cells) line.fill(TextCell{});
  machine.row = 1;
  machine.column = 1;
  machine.cursorVisible = true;
  forgetScreenTexts();
  changed();
}

// An absent value keeps the present one, and others are clamped, so 17 becomes 15. Only the border
// shows at once; the other two colours wait for the next printing or clearing, so they do not
// raise screenVersion.
void setTextColour(std::optional<int> foreground, std::optional<int> background, std::optional<int> border) {
  pollPoint();
  if (foreground) machine.foreground = std::clamp(*foreground, 0, 15);
  if (background) machine.background = std::clamp(*background, 0, 15);
  if (border) {
    machine.border = std::clamp(*border, 0, 15);
    changed();
  }
}

void locateCursor(std::optional<int> row, std::optional<int> column, std::optional<bool> visible) {
  pollPoint();
  if (row) machine.row = std::clamp(*row, 1, textRows);
  // The limit is 80 or 40 with the mode. If only a row is given, a column left one past the edge
  // stays there, and the next character still wraps.
  if (column) machine.column = std::clamp(*column, 1, columnsOfMode());
  if (visible) machine.cursorVisible = *visible;
  changed();
}

void locateCursor(int row, int column) {
  pollPoint();
  machine.row = std::clamp(row, 1, textRows);
  machine.column = std::clamp(column, 1, columnsOfMode());
  changed();
}

void printText(const std::string& text, bool lineEnd) {
  pollPoint();
  if (machine.mode == ScreenMode::Text) {
    if (!text.empty()) notePrintedRun(text);
    putTextCharacters(text);
  } else {
    for (const char c : text) putCharacter(static_cast<std::uint8_t>(c));
  }
  if (lineEnd) nextLine();
  changed();
}

// Unlike enterTextScreen, keeps the mode and the colours: text cells are blanked in the current
// ones, graphics pixels go to 0.
void clearTextScreen() {
  pollPoint();
  if (machine.mode == ScreenMode::Text) {
    TextCell blank;
    blank.fg = static_cast<std::uint8_t>(machine.foreground);
    blank.bg = static_cast<std::uint8_t>(machine.background);
    // One row filled, then copied: every menu clears the screen.
    machine.cells[0].fill(blank);
    for (int r = 1; r < textRows; ++r) machine.cells[static_cast<std::size_t>(r)] = machine.cells[0];
  } else {
    for (auto& line : machine.pixels) line.fill(0);
  }
  forgetScreenTexts();
  machine.row = 1;
  machine.column = 1;
  changed();
}

void beep() {
  pollPoint();
  ++machine.beeps;
  currentBackend().beep();
}

std::string inputLine(const std::string& prompt, std::size_t maxLength) {
  printText(prompt, false);
  std::string line;
  for (;;) {
    const Key key = pollKey();
    if (key.kind != Key::Char) continue;
    if (key.ch == keycode::enter) {
      printText("", true);
      return line;
    }
    if (key.ch == keycode::backspace) {
      // With nothing typed, Backspace does nothing, so the prompt cannot be rubbed out.
      if (line.empty()) continue;
      line.pop_back();
      // Printing the space moves the position on again, hence the two steps back: from column 12
      // to 11, the space makes it 12, then 11 again.
      machine.column = std::max(1, machine.column - 1);
      printText(" ", false);
      machine.column = std::max(1, machine.column - 1);
      continue;
    }
    // Other control characters, and anything past maxLength, are dropped without an echo; Enter
    // and Backspace were handled above and still work on a full line.
    if (key.ch < 32 || line.size() >= maxLength) continue;
    line.push_back(static_cast<char>(key.ch));
    printText(std::string(1, static_cast<char>(key.ch)), false);
  }
}
