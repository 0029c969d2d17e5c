#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/key.h"

// A key script: tokens separated by white space.
//   F1..F12 HOME END UP DOWN LEFT RIGHT PGUP PGDN INS DEL ENTER ESC SPACE BKSP TAB
//   any other one-character token: that character
//   "text"      each character of the text in turn (blanks allowed inside)
//   TOKEN*N     the token N times
//   wait:N      N empty polls before the next key is delivered
//   dump:NAME   a dump into DIR/NAME once the program waits for the next key
//   CLICK:X,Y   a press and release of the pointer at pixel (X, Y) of the
//               640 x 400 screen image, once the program waits
//   DRAG:X1,Y1,X2,Y2  a press at (X1, Y1), a move to (X2, Y2), a release there
//   #           a comment to the end of the line
struct ScriptStep {
  enum Kind : std::uint8_t { Press, Wait, Dump, Pointer };
  Kind kind = Press;
  std::vector<Key> keys;  // Press: one key, or the characters of a "text"
  std::uint64_t repeat = 1;
  std::string name;  // Dump
  // Pointer: pressed at (x1, y1), released at (x2, y2); moved there if a drag.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool drag = false;
};

struct KeyScript {
  std::vector<ScriptStep> steps;
};

// Reads a script step by step, so that a long script costs no more memory
// than its text.
class KeyScriptReader {
 public:
  explicit KeyScriptReader(std::string text) : text_(std::move(text)) {}
  // The next step; false at the end of the script, or on a malformed token
  // with error set to one line naming the line and the token.
  bool next(ScriptStep& step, std::string& error);

 private:
  std::string text_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// Parses a whole script. On a malformed one returns false and sets error to
// one line naming the line and the token.
bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error);
// Only checks a script.
bool checkKeyScript(const std::string& text, std::string& error);

// CLICK:X,Y or DRAG:X1,Y1,X2,Y2 as a Pointer step. False for any other
// token; a malformed pointer token is false with error set.
bool parsePointerToken(const std::string& token, ScriptStep& step, std::string& error);

// The key that a key name stands for (F1, HOME, …, or one character).
bool keyFromName(const std::string& name, Key& key);
