#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.h"

namespace {

std::vector<char32_t> decodeAll(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t at = 0; at < text.size();) out.push_back(nextUtf8(text, at));
  return out;
}

// Typed text from a window and the program's own texts both pass here: a
// malformed sequence must cost only itself, never the character after it.
TEST(Utf8, DecodesEachCharacterAndPassesOverMalformedSequences) {
  const struct {
    std::string_view bytes;
    std::vector<char32_t> expected;
  } cases[] = {
      {"a1 ", {U'a', U'1', U' '}},
      {"\xC3\xA9", {U'\u00E9'}},                   // é, two bytes
      {"\xE2\x96\x91", {U'\u2591'}},               // a shade block, three bytes
      {"\xF0\x9F\x98\x80", {U'\U0001F600'}},       // four bytes
      {"\x82x", {notUtf8, U'x'}},                  // a stray continuation byte
      {"\xC3x", {notUtf8, U'x'}},                  // cut short by a byte that does not continue
      {"\xE2\x96", {notUtf8}},                     // cut short by the end
      {"\xE2\x96\xC3\xA9", {notUtf8, U'\u00E9'}},  // cut short by the next character
  };
  for (const auto& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

TEST(Utf8, EncodingAndDecodingAgreeAtEveryLength) {
  for (const char32_t c : {U'\u0041', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000'}) {
    std::string bytes;
    appendUtf8(bytes, c);
    std::size_t at = 0;
    EXPECT_EQ(nextUtf8(bytes, at), c);
    EXPECT_EQ(at, bytes.size());
  }
}

// Every byte that the screen shows as a character of its own comes back
// from that character: a wrong or repeated entry of the table breaks it.
TEST(Cp437, EveryPrintableByteComesBackFromItsCharacter) {
  for (int byte = 32; byte < 256; ++byte)
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte) << "byte " << byte;
}

TEST(Cp437, KeysAndTextsMapAsThePcShowsThem) {
  EXPECT_EQ(unicodeToCp437(U'\r'), 13);  // control codes stand for themselves (Enter)
  EXPECT_EQ(unicodeToCp437(U'\u00E0'), 0x85);
  EXPECT_EQ(unicodeToCp437(U'\u00A0'), 0xFF);
  EXPECT_EQ(unicodeToCp437(U'\u007F'), -1);
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);  // the euro sign: not on the PC
  EXPECT_EQ(unicodeToCp437(notUtf8), -1);
  EXPECT_EQ(cp437("Visualització de paràmetres"), "Visualitzaci\xA2 de par\x85metres");
  EXPECT_EQ(cp437("l\xC2\xB7l \xE2\x82\xAC \x82."), "l\xFAl ? ?.");
  EXPECT_EQ(cp437("a\x7F"
                  "b"),
            "a?b");  // 127 is the house sign's byte, not its own
  EXPECT_EQ(cp437(""), "");
  EXPECT_EQ(cp437("una l\xC3\xADnia llarga que acaba en \xC3\xA0"), "una l\xA1nia llarga que acaba en \x85");
}

}  // namespace
