#pragma once

#include <cstddef>
#include <vector>

#include "platform/key.h"

// The keys the soak presses and their tokens in a key script.
namespace soak {

constexpr Key ext(int code) { return Key{Key::Extended, 0, code}; }
constexpr Key chr(char c) { return Key{Key::Char, static_cast<std::uint8_t>(c), 0}; }

inline constexpr Key keyF1 = ext(59), keyF2 = ext(60), keyF3 = ext(61), keyF4 = ext(62), keyF8 = ext(66),
                     keyF9 = ext(67), keyF10 = ext(68);
inline constexpr Key keyHome = ext(keycode::home), keyEnd = ext(keycode::end), keyUp = ext(keycode::up),
                     keyDown = ext(keycode::down), keyLeft = ext(keycode::left), keyRight = ext(keycode::right);
inline constexpr Key keySpace = chr(' '), keyEnter = chr(13), keyEscape = chr(27), keyBackspace = chr(8);

// The token of a key in a key script, into out (at least 8 bytes), without
// allocating. Every key the soak and the fuzzer press has one.
std::size_t keyToken(const Key& key, char* out);

// Every key a student can press that a script can write, F9 and F10 aside
// (they have chances of their own).
const std::vector<Key>& everyKey();

}  // namespace soak
