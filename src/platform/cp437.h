#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character that code page 437 shows for a byte (the control
// codes as the PC draws them; 0 as a blank).
char32_t cp437ToUnicode(std::uint8_t byte);
std::string cp437ToUtf8(const std::string& text);
void appendUtf8(std::string& out, char32_t c);

// The code page 437 bytes of a UTF-8 text; a character that code page 437
// lacks becomes '?'. Lets the program's Catalan texts stand readable in the
// source.
std::string cp437(std::string_view utf8);
