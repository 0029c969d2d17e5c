#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, the encoding of the world outside the emulated PC: the program's
// texts in the source, a window's typed text, the dumps.

// Code point that stands for a malformed sequence.
inline constexpr char32_t notUtf8 = 0xFFFD;

// The character that starts at text[at], moving at past it. A stray
// continuation byte, or a sequence cut short by the end or by a byte that
// does not continue it, is passed over as notUtf8.
char32_t nextUtf8(std::string_view text, std::size_t& at);

void appendUtf8(std::string& out, char32_t c);

// The bytes as a terminal may be given them: printable characters as
// themselves, every byte of a control character (C0, DEL, C1, the
// direction and invisible format marks) or of a malformed sequence as
// \xNN.
std::string escapedForTerminal(std::string_view text);
