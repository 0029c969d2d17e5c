#include "platform/utf8.h"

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
