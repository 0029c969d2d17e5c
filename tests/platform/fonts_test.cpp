/*
 * Checks the shapes in the two built-in PC fonts, one 16 rows high and one 8, by rules that must
 * hold whatever the exact drawing of a glyph is. Both fonts are wrapped in the same small glyph
 * view, and each parameterised test runs once per font. The rules compare glyphs with one another,
 * such as a corner with the plain lines or an accented letter with its base, so a character stored
 * under the wrong code shows up.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// One glyph of either font, whatever its height.
struct Glyph {
  // Points into the font's own table, so a Glyph is cheap to copy and owns nothing. The pointer
  // does not carry the number of rows, hence the separate height.
  const std::uint8_t* rows;
  int height;

  // The highest bit is the leftmost pixel: column 0 tests 0x80 and column 7 tests 0x01.
  bool pixel(int row, int col) const { return rows[row] & (0x80 >> col); }
  bool empty() const {
    for (int r = 0; r < height; ++r)
      if (rows[r]) return false;
    return true;
  }
  std::vector<std::uint8_t> bytes() const { return {rows, rows + height}; }
  // An empty glyph gives height here and -1 from lastRow, so first > last marks a glyph without
  // pixels.
  int firstRow() const {
    for (int r = 0; r < height; ++r)
      if (rows[r]) return r;
    return height;
  }
  int lastRow() const {
    for (int r = height - 1; r >= 0; --r)
      if (rows[r]) return r;
    return -1;
  }
  // Turns a column into a number with row r in bit r, so that two columns can be compared at once.
  // Sixteen bits are enough for the taller font.
  std::uint16_t columnBits(int col) const {
    std::uint16_t bits = 0;
    for (int r = 0; r < height; ++r) bits |= pixel(r, col) << r;
    return bits;
  }
};

struct FontCase {
  const char* name;
  Glyph (*glyph)(int code);
};

// GoogleTest finds this by its name and argument type, and prints the font's name for the
// parameter instead of its raw bytes.
void PrintTo(const FontCase& font, std::ostream* os) { *os << font.name; }

Glyph textGlyph(int code) { return {textFont[code], 16}; }
Glyph graphicsGlyph(int code) { return {graphicsFont[code], 8}; }

class PcFontTest : public ::testing::TestWithParam<FontCase> {
 protected:
  Glyph glyph(int code) const { return GetParam().glyph(code); }
};

TEST_P(PcFontTest, OnlyTheBlanksAreEmpty) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(glyph(code).empty(), blank) << "code " << code;
  }
}

// A code mapped to the wrong code point usually lands on a glyph that
// another code already has.
TEST_P(PcFontTest, NonBlankGlyphsAreAllDifferent) {
  // Whole glyphs are compared as byte lists, and insert reports false in second when an equal one
  // is already there. The blanks 0, 32 and 255 are left out, as they are all alike.
  std::set<std::vector<std::uint8_t>> seen;
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    EXPECT_TRUE(seen.insert(glyph(code).bytes()).second) << "code " << code << " repeats an earlier glyph";
  }
}

TEST_P(PcFontTest, FullBlockIsAllSet) {
  const Glyph block = glyph(219);
  for (int r = 0; r < block.height; ++r) EXPECT_EQ(block.rows[r], 0xFF) << "row " << r;
}

TEST_P(PcFontTest, HorizontalLineIsOneFullWidthBand) {
  const Glyph line = glyph(196);
  const int first = line.firstRow();
  const int last = line.lastRow();
  // Stops the test for an empty glyph, whose first row would lie after its last.
  ASSERT_LE(first, last);
  for (int r = 0; r < line.height; ++r) EXPECT_EQ(line.rows[r], r >= first && r <= last ? 0xFF : 0x00) << "row " << r;
}

TEST_P(PcFontTest, VerticalLineIsTheSameColumnsInEveryRow) {
  const Glyph line = glyph(179);
  // Without this, a glyph of empty rows would pass the comparison below.
  ASSERT_NE(line.rows[0], 0);
  for (int r = 0; r < line.height; ++r) EXPECT_EQ(line.rows[r], line.rows[0]) << "row " << r;
  // One contiguous run of columns.
  const unsigned bits = line.rows[0];
  // This isolates the lowest set bit. Adding it carries through an unbroken run and clears it:
  // 0x18 + 0x08 = 0x20, which shares no bit with 0x18. With a gap something remains: 0x28 + 0x08 =
  // 0x30, which still shares 0x20.
  const unsigned lowest = bits & -bits;
  EXPECT_EQ((bits + lowest) & bits, 0u);
}

// Each box-drawing character reaches the cell edges exactly where its arms
// are, with the strokes of the plain lines, so that neighbours join up.
// Arms: up, down, left, right; '.' none, 's' single, 'd' double.
struct BoxCase {
  int code;
  const char* arms;
};

// Covers every code from 179 to 218. For example 181, "ssd.", has single arms up and down, a
// double arm to the left and none to the right.
const BoxCase boxCases[] = {
    {179, "ss.."}, {180, "sss."}, {181, "ssd."}, {182, "dds."}, {183, ".ds."}, {184, ".sd."}, {185, "ddd."},
    {186, "dd.."}, {187, ".dd."}, {188, "d.d."}, {189, "d.s."}, {190, "s.d."}, {191, ".ss."}, {192, "s..s"},
    {193, "s.ss"}, {194, ".sss"}, {195, "ss.s"}, {196, "..ss"}, {197, "ssss"}, {198, "ss.d"}, {199, "dd.s"},
    {200, "d..d"}, {201, ".d.d"}, {202, "d.dd"}, {203, ".ddd"}, {204, "dd.d"}, {205, "..dd"}, {206, "dddd"},
    {207, "s.dd"}, {208, "d.ss"}, {209, ".sdd"}, {210, ".dss"}, {211, "d..s"}, {212, "s..d"}, {213, ".s.d"},
    {214, ".d.s"}, {215, "ddss"}, {216, "ssdd"}, {217, "s.s."}, {218, ".s.s"},
};

TEST_P(PcFontTest, BoxDrawingArmsMeetTheEdgesLikeThePlainLines) {
  // The four plain lines serve as the measure for all others. Their strokes are read from the font
  // under test, so no pixel positions are fixed here.
  const Glyph single = glyph(179);
  const Glyph dbl = glyph(186);
  const Glyph across = glyph(196);
  const Glyph acrossDouble = glyph(205);
  // An arm of '.' expects 0, so an edge without an arm must be completely clear.
  auto vertical = [&](char arm) -> std::uint8_t { return arm == 's' ? single.rows[0] : arm == 'd' ? dbl.rows[0] : 0; };
  auto horizontal = [&](char arm) -> std::uint16_t {
    return arm == 's' ? across.columnBits(0) : arm == 'd' ? acrossDouble.columnBits(0) : 0;
  };
  const int bottom = single.height - 1;
  for (const BoxCase& box : boxCases) {
    const Glyph g = glyph(box.code);
    EXPECT_EQ(g.rows[0], vertical(box.arms[0])) << "code " << box.code << " top edge";
    EXPECT_EQ(g.rows[bottom], vertical(box.arms[1])) << "code " << box.code << " bottom edge";
    // Columns 0 and 7 are the outer edges of the cell, where the neighbouring characters touch.
    EXPECT_EQ(g.columnBits(0), horizontal(box.arms[2])) << "code " << box.code << " left edge";
    EXPECT_EQ(g.columnBits(7), horizontal(box.arms[3])) << "code " << box.code << " right edge";
  }
}

TEST_P(PcFontTest, CaseMatters) {
  // In ASCII a small letter is its capital plus 32.
  for (int c = 'A'; c <= 'Z'; ++c) EXPECT_NE(glyph(c).bytes(), glyph(c + 32).bytes()) << static_cast<char>(c);
}

// An accent changes the upper half of the small letter, and on a letter
// without a dot or ascender it starts above the letter. A cedilla reaches
// below the letter.
TEST_P(PcFontTest, AccentedLettersAreTheirBaseLetterWithAnAccent) {
  const struct {
    int code;
    char base;
  } accents[] = {{129, 'u'}, {130, 'e'}, {133, 'a'}, {138, 'e'}, {139, 'i'},
                 {149, 'o'}, {160, 'a'}, {161, 'i'}, {162, 'o'}, {163, 'u'}};
  for (const auto& a : accents) {
    const Glyph accented = glyph(a.code);
    const Glyph base = glyph(a.base);
    bool upperDiffers = false;
    // Only the upper half counts, rows 0 to 7 in the tall font and 0 to 3 in the low one, so a
    // difference lower down cannot pass for an accent.
    for (int r = 0; r < base.height / 2; ++r) upperDiffers |= accented.rows[r] != base.rows[r];
    EXPECT_TRUE(upperDiffers) << "code " << a.code;
    if (a.base != 'i') {
      EXPECT_LT(accented.firstRow(), base.firstRow()) << "code " << a.code;
    }
  }
  // Both letters of a pair would pass the checks against their base even if they had the same
  // accent, so they are compared with each other too.
  EXPECT_NE(glyph(130).bytes(), glyph(138).bytes()) << "é and è";
  EXPECT_NE(glyph(149).bytes(), glyph(162).bytes()) << "ò and ó";

  const struct {
    int code;
    char base;
  } cedillas[] = {{128, 'C'}, {135, 'c'}};
  for (const auto& c : cedillas) EXPECT_GT(glyph(c.code).lastRow(), glyph(c.base).lastRow()) << "code " << c.code;
}

// The last argument makes the font's name the suffix of the test name, so a name may hold only
// letters, digits and underscores and must differ between fonts.
INSTANTIATE_TEST_SUITE_P(PcFonts, PcFontTest,
                         ::testing::Values(FontCase{"text", textGlyph}, FontCase{"graphics", graphicsGlyph}),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

}  // namespace
