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
//   seed:N, uniform:LIST   the random source, before the first key
//   #           a comment to the end of the line
struct ScriptStep {
  enum Kind : std::uint8_t { Press, Wait, Dump, Random };
  Kind kind = Press;
  std::vector<Key> keys;  // Press: one key, or the characters of a "text"
  std::uint64_t repeat = 1;
  std::string name;  // Dump: the folder; Random: the uniform list, empty for a seed
  std::uint32_t seed = 0;  // Random without a list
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
  bool keySeen_ = false;
};

// Parses a whole script. On a malformed one returns false and sets error to
// one line naming the line and the token.
bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error);
// Only checks a script.
bool checkKeyScript(const std::string& text, std::string& error);

// The key that a key name stands for (F1, HOME, …, or one character).
bool keyFromName(const std::string& name, Key& key);
