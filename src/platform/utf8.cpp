/*
 * Reads and writes UTF-8 one character at a time, and uses both directions to make text fit for a
 * terminal. escapedForTerminal decodes each character, codes it again and keeps the bytes only if
 * they match and the character is printable.
 */
#include "platform/utf8.h"

// Needs at < text.size(), as the first byte is read unchecked. E2 82 AC gives 2, then 0x82, then
// 0x20AC. Overlong forms are decoded, not refused.
char32_t nextUtf8(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  char32_t c = byte(at++);
  int continuation = 0;
  if (c >= 0xF0) {
    c &= 0x07;
    continuation = 3;
  } else if (c >= 0xE0) {
    c &= 0x0F;
    continuation = 2;
  } else if (c >= 0xC0) {
    c &= 0x1F;
    continuation = 1;
  } else if (c >= 0x80) {
    return notUtf8;
  }
  // A byte that does not continue the sequence is left unread, so the next call starts with it: E2
  // 41 gives notUtf8, then A.
  for (; continuation > 0 && at < text.size() && (byte(at) & 0xC0) == 0x80; --continuation)
    c = (c << 6) | (byte(at++) & 0x3F);
  return continuation > 0 ? notUtf8 : c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {

bool printable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  // These code back to the same bytes, so the comparison in escapedForTerminal would not stop
  // them.
  if (c >= 0xD800 && c < 0xE000) return false;  // halves of UTF-16 pairs
  // Invisible marks that reorder or hide what follows them.
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF)
    return false;
  return c <= 0x10FFFF;
}

}  // namespace

std::string escapedForTerminal(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  std::string again;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = nextUtf8(text, at);
    const std::string_view bytes = text.substr(start, at - start);
    // Well formed only if it codes back to the same bytes (no overlong
    // forms, no stand-in for a malformed sequence).
    again.clear();
    appendUtf8(again, c);
    // C0 AF decodes to 0x2F, which codes back as the single byte 2F, so it comes out as \xc0\xaf.
    // A properly coded U+FFFD matches its own bytes and is kept.
    if (printable(c) && again == bytes) {
      out += bytes;
      continue;
    }
    for (const char b : bytes) {
      const auto u = static_cast<unsigned char>(b);
      out += "\\x";
      out.push_back(hex[u >> 4]);
      out.push_back(hex[u & 15]);
    }
  }
  return out;
}
