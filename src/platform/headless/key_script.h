#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key.h"

// A key script: tokens separated by white space.
//   F1..F12 HOME END UP DOWN LEFT RIGHT PGUP PGDN INS DEL ENTER ESC SPACE BKSP TAB
//   any other one-character token: that character
//   "text"      each character of the text in turn (blanks allowed inside)
//   TOKEN*N     the token N times
//   wait:N      N empty polls before the next key is delivered
//   dump:NAME   a dump into DIR/NAME once the program waits for the next key
//   #           a comment to the end of the line
struct ScriptStep {
  enum Kind : std::uint8_t { Press, Wait, Dump };
  Kind kind = Press;
  std::vector<Key> keys;  // Press: one key, or the characters of a "text"
  std::uint64_t repeat = 1;
  std::string name;  // Dump
};

struct KeyScript {
  std::vector<ScriptStep> steps;
};

// Parses a script. On a malformed one returns false and sets error to one
// line naming the line and the token.
bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error);

// The key that a key name stands for (F1, HOME, …, or one character).
bool keyFromName(const std::string& name, Key& key);
