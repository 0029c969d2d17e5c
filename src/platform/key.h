#pragma once

#include <cstdint>

// A key as the keyboard delivers it: nothing, one character (code page 437),
// or an extended key (a zero followed by its scan code).
struct Key {
  enum Kind : std::uint8_t { None, Char, Extended };
  Kind kind = None;
  std::uint8_t ch = 0;  // the character, for Char
  int code = 0;         // the extended code, for Extended

  static constexpr Key character(std::uint8_t c) { return Key{Char, c, 0}; }
  static constexpr Key extended(int c) { return Key{Extended, 0, c}; }
  bool none() const { return kind == None; }
  bool isChar(std::uint8_t c) const { return kind == Char && ch == c; }
  bool isExtended(int c) const { return kind == Extended && code == c; }
  bool operator==(const Key&) const = default;
};

namespace keycode {
// Extended codes.
constexpr int f1 = 59;  // F1..F10 are 59..68
constexpr int f10 = 68;
constexpr int home = 71;
constexpr int up = 72;
constexpr int pageUp = 73;
constexpr int left = 75;
constexpr int right = 77;
constexpr int end = 79;
constexpr int down = 80;
constexpr int pageDown = 81;
constexpr int insert = 82;
constexpr int del = 83;
constexpr int f11 = 133;
constexpr int f12 = 134;
// Characters.
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t enter = 13;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t space = 32;
}  // namespace keycode

// The extended code of function key F1..F10.
constexpr int functionKeyCode(int number) { return keycode::f1 + number - 1; }
