#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "soak/soak_engine.h"

// The fuzzer's input: one byte, one key, chosen so that a corpus file reads
// as what a student types.
//   digits, letters, + - = . , / ? : ; ' " < > [ ] \ | _ and bytes from 128 up: that character
//   blank: SPACE       ! @ # $ % ^ & * ( ) { }: F1 ... F10, F11, F12 (shifted 1 ... 0)
//   H E U D L R: HOME END UP DOWN LEFT RIGHT
//   K: ENTER  B: BKSP  X: ESC  T: TAB  P: PGUP  Q: PGDN  I: INS  Z: DEL
//   `: 10000 empty polls (the title screen runs out)   ~: one empty poll
//   line ends and tabs: nothing, so that a file can be laid out in lines
//   | B K: key K pressed while the program works, at poll point B (the byte's
//          value) after the last wait; "|2(" is F9 at poll point 50
SoakSteps stepsOfFuzzInput(const std::uint8_t* data, std::size_t size);

// The seed of every fuzzed run.
constexpr std::uint32_t fuzzSeed = 1;

// Runs the input with every check; on a fault, the report to print: the
// fault, the seed and the shortest key script.
bool fuzzInputFails(const std::uint8_t* data, std::size_t size, std::string& report);
