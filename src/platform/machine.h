#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/key.h"

// The emulated PC: an 80 x 25 colour text screen, a 320 x 200 four-colour
// graphics screen, the keyboard buffer and the function-key traps. One
// instance exists; the services of text_screen.h, keyboard.h and
// graphics_surface.h work on it, and the backends only show it.

enum class ScreenMode : std::uint8_t { Text, Graphics };

constexpr int textRows = 25;
constexpr int textColumns = 80;
constexpr int graphicsWidth = 320;
constexpr int graphicsHeight = 200;
constexpr int graphicsTextColumns = 40;

struct TextCell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
};

// A place on the screen that stands for a key, as the screen that drew it
// published it (nothing reads the wording of a text to find one).
struct ClickTarget {
  enum class Kind : std::uint8_t {
    // A line that names one key (a function key's label, a help line that
    // begins with its key): the mouse on it gives that key or nothing.
    namesKey,
    // Characters of a sentence that stand for a key: "(+)", the s of "(s/n)".
    inSentence,
    // An answer: its whole line while the answers stand on lines of their
    // own (the activity says so), else its characters, if it has any.
    answer,
  };
  Key key;
  Kind kind = Kind::namesKey;
  // Pixels of the screen it stands on, right and bottom exclusive: its
  // characters, and (from left to right) its whole line.
  int left = 0, top = 0, right = 0, bottom = 0;
  int lineLeft = 0, lineRight = 0;
};

constexpr std::size_t drawnTextLength = 80;

// What a text is to a reader besides its words: a word of the legend above
// the labels of F1 to F3 says in which colour a label's key will show
// what it names, or erase it.
enum class TextRole : std::uint8_t { plain, legendShows, legendErases };

// A text standing on the graphics screen, as a renderer above drew it by
// exclusive-or: code page 437 bytes, its first character's top-left corner
// at (x, y), `right` past its last column; the area from its first to its
// last character that is not a blank; what its characters stand for.
struct DrawnText {
  int x = 0;
  int y = 0;
  int right = 0;  // exclusive
  int areaLeft = 0, areaRight = 0;
  int colour = 0;
  std::uint8_t length = 0;
  std::array<char, drawnTextLength> text{};  // a line longer than the screen is cut
  std::vector<ClickTarget> targets;
  TextRole role = TextRole::plain;
};

// A run of characters printed on the text screen in one go, as printed: it
// may reach past the row's end (and so wrap). What the screen's layout is
// checked against: each text's place, and the bands of blanks that frame
// texts.
struct PrintedRun {
  int row = 1;
  int column = 1;
  int length = 0;
  std::uint8_t background = 0;
  bool blank = false;  // blanks only: a band
};

using KeyHandler = void (*)();

struct FunctionKeyTrap {
  bool armed = false;
  KeyHandler handler = nullptr;
};

struct Machine {
  ScreenMode mode = ScreenMode::Text;

  std::array<std::array<TextCell, textColumns>, textRows> cells{};
  int foreground = 7;
  int background = 0;
  int border = 0;
  // Print position, shared by the text and the graphics screen (1-based).
  int row = 1;
  int column = 1;
  bool cursorVisible = true;

  std::array<std::array<std::uint8_t, graphicsWidth>, graphicsHeight> pixels{};
  // The texts on the graphics screen (screen_text.h): the font's, and the
  // characters printed in its 40 x 25 cells (0 where none stands).
  std::vector<DrawnText> graphicsTexts;
  std::vector<ClickTarget> textScreenTargets;  // pixels of the image
  // What printText put on the text screen since it was last cleared; a run
  // that covers earlier ones of its row takes their place.
  std::vector<PrintedRun> printedRuns;
  std::array<std::array<std::uint8_t, graphicsTextColumns>, textRows> graphicsCells{};
  bool graphicsCellsUsed = false;  // false: every cell is 0
  std::uint64_t screenTextVersion = 0;
  float currentX = 0;
  float currentY = 0;

  std::deque<Key> keyBuffer;
  std::deque<int> pendingTraps;             // function keys (1..10) pressed while armed
  std::array<FunctionKeyTrap, 11> traps{};  // index 1..10
  int handlerDepth = 0;                     // F1-F5 handlers running
  int shieldDepth = 0;                      // poll points suspended
  bool closeRequested = false;

  std::int64_t beeps = 0;  // a long run beeps past any 32-bit count
  bool ended = false;
  // Grows with every change of what the screen shows, so a backend can
  // tell whether it has to present again.
  std::uint64_t screenVersion = 0;
};

extern Machine machine;

// A fresh machine, as at power-on (used by start-up and by tests).
void resetMachine();

constexpr std::size_t keyBufferCapacity = 15;
