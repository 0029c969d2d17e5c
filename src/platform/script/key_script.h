#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key.h"

// A key script: tokens separated by white space.
//   F1..F12 HOME END UP DOWN LEFT RIGHT PGUP PGDN INS DEL ENTER ESC SPACE BKSP TAB
//   any other token of one printable ASCII character: that character; of
//               one character of code page 437 beyond ASCII in UTF-8 (ç):
//               that character
//   "text"      each character of the text in turn (blanks allowed inside,
//               \" types a quote, \\ a backslash)
//   TOKEN*N     the token N times ("text"*N repeats the whole text)
//   wait:N      N empty polls before the next key is delivered
//   dump:NAME   a dump into DIR/NAME once the program waits for the next key
//               (written once: no *N, no name twice; "final" is the run's own)
//   CLICK:X,Y   a press and release of the pointer at pixel (X, Y) of the
//               640 x 400 screen image, once the program waits
//   DRAG:X1,Y1,X2,Y2  a press at (X1, Y1), a move to (X2, Y2), a release there
//   seed:N, uniform:LIST  the random source, as --seed and --uniform give it
//               (once, before the first key or pointer action; no *N)
//   lang:CODE   the language the program speaks, as --lang gives it (once,
//               before the first key or pointer action; no *N)
//   extensions:on  the additions on, as --extensions turns them on (once,
//               before the first key or pointer action; no *N)
//   data:"text" a teacher's data, as --data gives its file: the file's text,
//               every byte outside printable ASCII written \xNN, \" a quote
//               and \\ a backslash (once, before the first key or pointer
//               action; no *N)
//   #           a comment to the end of the line
struct ScriptStep {
  enum Kind : std::uint8_t { Press, Type, Wait, Dump, Pointer, Random, Language, Extensions, Data };
  Kind kind = Press;
  Key key;  // Press
  // Type: the characters, one byte each; Dump: the folder name; Random: the
  // uniform list, empty for a seed; Language: its code, as written; Data:
  // the file's text, its escapes undone.
  std::string text;
  std::uint64_t repeat = 1;  // Press: presses; Type: times the whole text; Wait: empty polls
  // Pointer: pressed at (x1, y1), released at (x2, y2); moved there if a drag.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool drag = false;
  std::uint32_t seed = 0;  // Random without a list
  int line = 1;            // where the token stands in the script
};

// The largest repeat a token takes (TOKEN*N, wait:N).
constexpr std::uint64_t maxRepeat = 100000000;

// The most keys and empty polls a script may ask for in all, repeats
// multiplied out: about a quarter of an hour of headless running.
constexpr std::uint64_t maxScriptSteps = 1000000000;

// The largest script a run reads (a file, standard input, a record
// under review): more is refused unread.
constexpr std::size_t maxScriptBytes = 64u << 20;
// The one line of a script over it, `name` as the run was given it.
std::string scriptTooLarge(std::string_view name);

// Why a token is refused: a code, so that a page can word it in its
// language; faultInEnglish gives the command line's words.
enum class ScriptFaultKind : std::uint8_t {
  textAfterQuote,
  repeatCount,
  textBackslash,
  textNotPrintable,
  noClosingQuote,
  oneCharacter,
  notAKeyName,
  waitCount,
  dumpName,
  dumpNameFinal,
  dumpTwice,
  clickPixel,
  dragPixels,
  seedNumber,
  languageCode,
  extensionsWord,
  dataNotQuoted,
  dataBackslash,
  dataNotPrintable,
  noRepeat,
  overBudget,
  randomTwice,
  languageTwice,
  extensionsTwice,
  dataTwice,
};
std::string_view faultInEnglish(ScriptFaultKind why);

// Where a script is malformed: the token's line, the token as a terminal
// may be given it (cut when long), and why (in English, and as a code).
struct ScriptFault {
  int line = 0;
  std::string token;
  std::string why;
  ScriptFaultKind kind = ScriptFaultKind::notAKeyName;
};

// Reads a script step by step, so that a long script costs no more memory
// than its text and the step being run.
class KeyScriptReader {
 public:
  // Owns the text.
  explicit KeyScriptReader(std::string text) : owned_(std::move(text)) {}
  // Reads a text that the caller keeps alive.
  static KeyScriptReader over(std::string_view text) {
    KeyScriptReader reader{std::string()};
    reader.viewed_ = text;
    reader.viewing_ = true;
    return reader;
  }
  // The next step; false at the end of the script, or on a malformed token
  // with error set to one line naming the line and the token.
  bool next(ScriptStep& step, std::string& error);
  // After next failed: the fault its error line tells.
  const ScriptFault& fault() const { return fault_; }

 private:
  struct Token {
    std::string_view text;  // as written, the repeat included
    int line = 1;
  };
  std::string_view text() const { return viewing_ ? viewed_ : std::string_view(owned_); }
  void skipBlanksAndComments();
  bool readToken(Token& token, ScriptFaultKind& why);
  bool failed(const Token& token, ScriptFaultKind why, std::string& error);

  std::string owned_;
  std::string_view viewed_;
  bool viewing_ = false;
  std::size_t at_ = 0;
  int line_ = 1;
  std::uint64_t steps_ = 0;  // keys and empty polls so far
  bool actionSeen_ = false;  // a key or pointer action: no random source after it
  bool randomSeen_ = false;
  bool languageSeen_ = false;
  bool extensionsSeen_ = false;
  bool dataSeen_ = false;
  std::set<std::string, std::less<>> dumpNames_;
  ScriptFault fault_;
};

// A token as a terminal may be given it, cut when long (as a fault holds it).
std::string shownToken(std::string_view token);

// One line for a fault of a token: "key script line N: token 'T': why",
// the token shown as a terminal may be given it.
std::string scriptError(int line, std::string_view token, const std::string& why);

// The token data:"…" that gives a file's text, as a record writes it.
std::string dataToken(std::string_view fileText);

// Only checks a script.
bool checkKeyScript(const std::string& text, std::string& error);

// The key that a key name stands for (F1, HOME, …, one printable ASCII
// character, or one character of code page 437 beyond ASCII in UTF-8).
bool keyFromName(std::string_view name, Key& key);

// Keys and empty polls that a step asks for.
std::uint64_t stepCost(const ScriptStep& step);
