#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The one table between code page 437 and Unicode, for the program's texts,
// the keys that every backend receives as characters, and the dumps.

// The Unicode character that code page 437 shows for a byte (the control
// codes as the PC draws them; 0 as a blank).
char32_t cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte of a character, or -1 if code page 437 lacks it.
// The ASCII characters below 127, control codes included, are their own
// byte; 127 comes from the house sign (U+2302) that the PC shows for it.
int unicodeToCp437(char32_t c);

// The code page 437 bytes of a UTF-8 text; a character that code page 437
// lacks becomes '?'. Lets the program's Catalan texts stand readable in the
// source.
std::string cp437(std::string_view utf8);
