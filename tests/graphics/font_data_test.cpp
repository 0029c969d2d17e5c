/*
 * Pins down the shape of the built-in font and of the glyphs added for translations, mostly by
 * rules over whole groups of characters. A glyph is eight bytes, one a row from the top, and a row
 * holds four pixels in bits 6, 4, 2 and 0 from left to right. The small helpers answer questions
 * about one glyph, and the tests compare those answers with lists of code page 437 codes. Many run
 * over the full range, so they catch a glyph that wrongly has a feature as well as one that lacks
 * it.
 */
#include "graphics/font_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// The table starts at the apostrophe, code 39, and is read up to 165, which makes 127 glyphs.
constexpr int firstCode = 39;
constexpr int lastCode = 165;

// The code must lie in that range, as nothing checks it here: '0', code 48, is entry 9.
const unsigned char* glyph(int code) { return builtInFontData[code - firstCode]; }

bool usesRow(int code, int row) { return glyph(code)[row] != 0; }

bool isEmpty(int code) {
  return std::all_of(glyph(code), glyph(code) + 8, [](unsigned char e) { return e == 0; });
}

// Bit 0 is the rightmost pixel, which most drawn characters leave clear as the gap before the next
// one.
bool usesPixel3(int code) {
  return std::any_of(glyph(code), glyph(code) + 8, [](unsigned char e) { return (e & 1) != 0; });
}

std::vector<int> codesOf(std::string_view cp437) {
  std::vector<int> codes;
  // Where char is signed, "\x82" would come out as -126 without the cast, and not as 130.
  for (char c : cp437) codes.push_back(static_cast<unsigned char>(c));
  return codes;
}

bool contains(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Every character the graphics texts use, the blank aside; the last six are
// e-acute, a-grave, i-diaeresis, i-acute, o-acute, u-acute.
const std::vector<int> drawnCodes = codesOf(
    "'()+,-./0123456789:=?ACDEFHILMNOPRSUVXabcdefghijlmnopqrstuvxz"
    "\x82"
    "\x85"
    "\x8B"
    "\xA1"
    "\xA2"
    "\xA3");

TEST(FontData, TellingRowsAreExact) {
  struct Case {
    int code;
    std::array<unsigned char, 8> rows;
  };
  // To read a row, split it into 64, 16, 4 and 1: 84 is 64 + 16 + 4, the three left pixels, as in
  // the top of the zero. 65 is 64 + 1, the two outer pixels, as in the stems of N.
  const Case cases[] = {
      {39, {16, 16, 64, 0, 0, 0, 0, 0}},     {45, {0, 0, 0, 84, 0, 0, 0, 0}},        {46, {0, 0, 0, 0, 0, 20, 20, 0}},
      {48, {84, 68, 68, 68, 68, 68, 84, 0}}, {78, {65, 81, 69, 65, 65, 65, 65, 0}},  {97, {0, 0, 84, 4, 84, 68, 85, 0}},
      {133, {80, 16, 84, 4, 84, 68, 85, 0}}, {162, {20, 16, 84, 68, 68, 68, 84, 0}},
  };
  for (const Case& c : cases)
    for (int row = 0; row < 8; ++row) EXPECT_EQ(glyph(c.code)[row], c.rows[row]) << "code " << c.code << " row " << row;
}

TEST(FontData, EntriesHoldOnlyPixelBits) {
  // 0x55 has exactly the four pixel bits set, so anything left after masking is a stray bit
  // between pixels.
  for (int code = firstCode; code <= lastCode; ++code)
    for (int row = 0; row < 8; ++row) EXPECT_EQ(glyph(code)[row] & ~0x55, 0) << "code " << code << " row " << row;
}

TEST(FontData, ExactlyTheSixteenListedCodesAreEmpty) {
  const std::vector<int> empty = {124, 125, 126, 127, 131, 132, 136, 137, 140, 143, 145, 147, 148, 150, 151, 156};
  // Comparing two truth values checks both directions: a listed code with pixels fails, and so
  // does a blank one that is not listed.
  for (int code = firstCode; code <= lastCode; ++code)
    EXPECT_EQ(isEmpty(code), contains(empty, code)) << "code " << code;
}

TEST(FontData, EveryDrawnCharacterHasPixels) {
  for (int code : drawnCodes) EXPECT_FALSE(isEmpty(code)) << "code " << code;
}

TEST(FontData, OnlyDescendersReachRowSeven) {
  // , ; _ g j p q y C-cedilla c-cedilla
  const std::vector<int> descenders = codesOf(",;_gjpqy\x80\x87");
  for (int code = firstCode; code <= lastCode; ++code)
    EXPECT_EQ(usesRow(code, 7), contains(descenders, code)) << "code " << code;
}

TEST(FontData, ThirtyGlyphsReachPixelThreeAndNoOtherDrawnOne) {
  // / 4 N a d f g h q u x a-grave u-acute
  const std::vector<int> wideDrawn = codesOf("/4Nadfghqux\x85\xA3");
  int wide = 0;
  // Each true adds 1. The count covers the whole range, so it is larger than the 13 drawn
  // characters listed above.
  for (int code = firstCode; code <= lastCode; ++code) wide += usesPixel3(code);
  EXPECT_EQ(wide, 30);
  for (int code : drawnCodes) EXPECT_EQ(usesPixel3(code), contains(wideDrawn, code)) << "code " << code;
}

TEST(FontData, CapitalsAndDigitsFillRowsZeroToSix) {
  // Rows 0 and 6 must be used and row 7 clear; the rows between are not looked at.
  for (int code : codesOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    EXPECT_TRUE(usesRow(code, 0)) << "code " << code;
    EXPECT_TRUE(usesRow(code, 6)) << "code " << code;
    EXPECT_FALSE(usesRow(code, 7)) << "code " << code;
  }
}

TEST(FontData, SmallLettersWithoutAscenderFillRowsTwoToSix) {
  // The letters g, p, q and y are left out because they go down to row 7, which the descender test
  // covers.
  for (int code : codesOf("acemnorsuvxz")) {
    EXPECT_FALSE(usesRow(code, 0)) << "code " << code;
    EXPECT_FALSE(usesRow(code, 1)) << "code " << code;
    EXPECT_TRUE(usesRow(code, 2)) << "code " << code;
    EXPECT_TRUE(usesRow(code, 6)) << "code " << code;
  }
}

// An accent takes the rows above the letter: a starts 0, 0, 84 and a-grave 80, 16, 84, with the
// same body from row 2 down.
TEST(FontData, AscendersAndAccentedSmallLettersStartInRowZero) {
  // b d f h k l t, then the accented small letters that have a glyph
  const std::vector<int> codes = codesOf(
      "bdfhklt"
      "\x81"
      "\x82"
      "\x85"
      "\x86"
      "\x8A"
      "\x8B"
      "\x8D"
      "\x95"
      "\x98"
      "\xA0"
      "\xA1"
      "\xA2"
      "\xA3"
      "\xA4");
  for (int code : codes) EXPECT_TRUE(usesRow(code, 0)) << "code " << code;
}

// --- the glyphs added for the translations ---

const AddedGlyph& added(int code) {
  // The added codes have gaps between them, so the glyph is searched for and not indexed.
  for (const AddedGlyph& g : addedFontData)
    if (g.code == code) return g;
  // This marks the test as failed but goes on, so a glyph must still be returned; the static blank
  // one outlives the call.
  ADD_FAILURE() << "no glyph for code " << code;
  static const AddedGlyph none{};
  return none;
}

// Pixel p (0-3 from the left) of an entry.
bool pixel(unsigned char entry, int p) { return ((entry >> (6 - 2 * p)) & 1) != 0; }

TEST(AddedFontData, TheCharactersOfTheTranslationsEachOnceAndNoneOverAGlyphOfTheCatalanRange) {
  // ! " # $ % & ordinals inverted ? and ! guillemets degree middle-dot superscript-2
  const std::vector<int> expected = {33, 34, 35, 36, 37, 38, 166, 167, 168, 173, 174, 175, 248, 250, 253};
  std::vector<int> codes;
  for (const AddedGlyph& g : addedFontData) codes.push_back(g.code);
  // Comparing the lists in order also catches a duplicate or a code out of sequence.
  EXPECT_EQ(codes, expected);
  for (int code : codes) {
    EXPECT_FALSE(code >= firstCode && code <= lastCode) << "code " << code << " would overwrite a Catalan glyph";
    EXPECT_FALSE(contains(drawnCodes, code)) << "code " << code;
  }
}

TEST(AddedFontData, EveryGlyphHasPixelsAndOnlyPixelBits) {
  for (const AddedGlyph& g : addedFontData) {
    EXPECT_TRUE(std::any_of(std::begin(g.rows), std::end(g.rows), [](unsigned char e) { return e != 0; }))
        << "code " << int{g.code};
    for (int row = 0; row < 8; ++row) EXPECT_EQ(g.rows[row] & ~0x55, 0) << "code " << int{g.code} << " row " << row;
  }
}

TEST(AddedFontData, OnlyTheInvertedMarksDescendAndTheyHangFromTheSmallLettersTop) {
  for (const AddedGlyph& g : addedFontData) {
    // Codes 168 and 173 are the inverted question and exclamation marks.
    const bool inverted = g.code == 168 || g.code == 173;
    EXPECT_EQ(g.rows[7] != 0, inverted) << "code " << int{g.code};
  }
  for (int code : {168, 173}) {
    const AddedGlyph& g = added(code);
    // The OR is 0 only if both rows are blank.
    EXPECT_EQ(g.rows[0] | g.rows[1], 0) << "code " << code;
    // 16 is bit 4, pixel 1, so the dot is a single pixel second from the left.
    EXPECT_EQ(g.rows[2], 16) << "code " << code << ": the dot, where the small letters begin";
    EXPECT_EQ(g.rows[3], 0) << "code " << code;
  }
  // Upright, the dot stands on the baseline below a gap, as in the question mark.
  EXPECT_EQ(added('!').rows[6], glyph('?')[6]);
  EXPECT_EQ(added('!').rows[5], 0);
}

TEST(AddedFontData, TheRaisedSignsStartInRowZeroAndLeaveTheLowerRowsClear) {
  // feminine and masculine ordinals, degree, superscript two, the quotation mark
  for (int code : {166, 167, 248, 253, 34}) {
    const AddedGlyph& g = added(code);
    EXPECT_NE(g.rows[0], 0) << "code " << code;
    // Rows 5 to 7 must be blank, so a raised sign ends in row 4 at the latest.
    for (int row = 5; row < 8; ++row) EXPECT_EQ(g.rows[row], 0) << "code " << code << " row " << row;
  }
}

TEST(AddedFontData, OnlyTheHashPercentAmpersandAndGuillemetsReachPixelThree) {
  const std::vector<int> wide = {'#', '%', '&', 174, 175};
  for (const AddedGlyph& g : addedFontData) {
    const bool reaches = std::any_of(std::begin(g.rows), std::end(g.rows), [](unsigned char e) { return pixel(e, 3); });
    EXPECT_EQ(reaches, contains(wide, g.code)) << "code " << int{g.code};
  }
}

TEST(AddedFontData, TheGuillemetsAreMirrorImages) {
  const AddedGlyph& left = added(174);
  const AddedGlyph& right = added(175);
  // Pixel p on the left must equal pixel 3 - p on the right: a row of 80, pixels 0 and 1, is
  // mirrored by 5, pixels 2 and 3.
  for (int row = 0; row < 8; ++row)
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pixel(left.rows[row], p), pixel(right.rows[row], 3 - p)) << "row " << row;
}

}  // namespace
