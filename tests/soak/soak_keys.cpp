#include "soak/soak_keys.h"

#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/utf8.h"

#include "soak/soak_engine.h"

namespace soak {

namespace {

struct NamedCode {
  int code;
  const char* name;
};
constexpr NamedCode extendedNames[] = {
    {59, "F1"},   {60, "F2"},    {61, "F3"},   {62, "F4"},   {63, "F5"},   {64, "F6"},  {65, "F7"}, {66, "F8"},
    {67, "F9"},   {68, "F10"},   {133, "F11"}, {134, "F12"}, {71, "HOME"}, {79, "END"}, {72, "UP"}, {80, "DOWN"},
    {75, "LEFT"}, {77, "RIGHT"}, {73, "PGUP"}, {81, "PGDN"}, {82, "INS"},  {83, "DEL"},
};
constexpr NamedCode characterNames[] = {
    {32, "SPACE"}, {13, "ENTER"}, {27, "ESC"}, {8, "BKSP"}, {9, "TAB"}, {'#', "\"#\""}, {'"', "\"\\\"\""},
};

}  // namespace

std::size_t keyToken(const Key& key, char* out) {
  const char* name = nullptr;
  if (key.kind == Key::Extended) {
    for (const NamedCode& n : extendedNames)
      if (n.code == key.code) name = n.name;
  } else {
    for (const NamedCode& n : characterNames)
      if (n.code == key.ch) name = n.name;
    if (name == nullptr && key.ch > ' ' && key.ch < 0x7f) {
      out[0] = static_cast<char>(key.ch);
      return 1;
    }
    if (name == nullptr) {  // beyond ASCII: the character in UTF-8
      std::string utf8;
      appendUtf8(utf8, cp437ToUnicode(key.ch));
      std::memcpy(out, utf8.data(), utf8.size());
      return utf8.size();
    }
  }
  if (name == nullptr) name = "?";
  const std::size_t length = std::strlen(name);
  std::memcpy(out, name, length);
  return length;
}

const std::vector<Key>& everyKey() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> k;
    for (const NamedCode& n : extendedNames)
      if (n.code != 67 && n.code != 68) k.push_back(ext(n.code));
    for (const NamedCode& n : characterNames) k.push_back(Key::character(static_cast<std::uint8_t>(n.code)));
    for (int c = 33; c <= 126; ++c)
      if (c != '#' && c != '"') k.push_back(Key::character(static_cast<std::uint8_t>(c)));
    for (int c : {128, 130, 133, 135, 138, 160, 161, 162, 163, 164, 165, 200, 255})
      k.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return k;
  }();
  return keys;
}

}  // namespace soak

const std::vector<Key>& soakKeys() { return soak::everyKey(); }
