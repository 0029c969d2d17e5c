/*
 * Draws texts, points, lines, overlay marks and cursors on the emulated 320 by 200 screen and
 * checks the pixels that result. A test goes through the drawing functions and then reads back
 * through pixelAt, the pixel array or the list of recorded texts. All of them work on the shared
 * globals machine, cloud and stats, so the fixture resets the machine and the point cloud before a
 * test. Expected values mix two vertical directions: screen rows count down from the top, while
 * data y counts up and lands on row 200 - y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/cursors.h"
#include "graphics/glyph_table.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/graphics_surface.h"
#include "platform/key.h"
#include "platform/machine.h"
#include "stats/point_cloud.h"

namespace {

class Graphics : public ::testing::Test {
 protected:
  // The glyphs are loaded after the reset and before any text is drawn. Tests that need a blank
  // screen halfway through call this again by hand.
  void SetUp() override {
    resetMachine();
    loadGlyphTable();
    enterGraphicsScreen();
    cloud = PointCloud{};
  }
  // Gives the rightmost column from x0 on that holds a set pixel, in any row, or -1 when that part
  // of the screen is empty.
  static int columnsUsedFrom(int x0) {
    int last = -1;
    for (int y = 0; y < 200; ++y)
      for (int x = x0; x < 320; ++x)
        if (machine.pixels[y][x] != 0) last = std::max(last, x);
    return last;
  }
  // The outer loop runs over columns, so the first set pixel found is in the leftmost column. Both
  // bounds are included, and -1 means that nothing is set between them.
  static int leftmostSetIn(int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
      for (int y = 0; y < 200; ++y)
        if (machine.pixels[y][x] != 0) return x;
    return -1;
  }
};

// --- texts ---

TEST_F(Graphics, EachCharacterAdvancesFourPixelsAndTheCapitalNFive) {
  // E starts at 208 and N at 212. The N takes 5 columns, so D starts at 217 and not at 216.
  drawText("END", 3, 208, 0);
  EXPECT_EQ(leftmostSetIn(208, 211), 208);  // E
  EXPECT_EQ(leftmostSetIn(212, 216), 212);  // N, which reaches into its fourth column
  EXPECT_EQ(pixelAt(215, 0), 3);
  EXPECT_EQ(leftmostSetIn(217, 220), 217);  // D, one pixel further on
}

TEST_F(Graphics, EmptyTextsAndBlanksDrawNothing) {
  const auto blank = machine.pixels;
  drawText("", 3, 208, 10);
  drawText("      ", 3, 208, 10);
  // Codes without a glyph, below the table, inside it and above 165.
  drawText("\x01\x1F|~\x7F\x83\x9C\xA9\xB0\xDB\xF1\xFE\xFF", 2, 208, 10);
  EXPECT_EQ(machine.pixels, blank);
  // The blank must set no pixel yet still move the pen: the 1 starts at 208 + 4 = 212.
  drawText(" 1", 3, 208, 10);
  EXPECT_EQ(leftmostSetIn(0, 319), 212) << "the blank advanced the pen by 4";
}

TEST_F(Graphics, EveryCodeDrawsTheGlyphOfItsTableEntry) {
  // Codes below 32 have no entry in the table, so they are expected to draw nothing. The loop
  // draws one code at a time at the same place.
  for (int code = 1; code <= 255; ++code) {
    if (code == '{' || code == '}') continue;  // marks, not drawn
    drawText(std::string(1, static_cast<char>(code)), 2, 100, 50);
    for (int row = 0; row < 8; ++row)
      for (int p = 0; p < 8; ++p) {
        // The eight glyph rows stand at indices 2 to 9 of an entry, so row 0 on the screen comes
        // from index 2.
        const int entry = code >= 32 ? GlyphTable[code - 32][row + 2] : 0;
        // A table row holds one pixel in every second bit, the leftmost in bit 6: p = 0 reads bit
        // 6, p = 1 bit 4, p = 2 bit 2 and p = 3 bit 0. A row of 0x41 would therefore set the first
        // and fourth pixels. Pixels 4 to 7 are checked too, and must stay 0.
        const int expected = p < 4 && ((entry >> (6 - 2 * p)) & 1) ? 2 : 0;
        ASSERT_EQ(pixelAt(100 + p, 50 + row), expected) << "code " << code << " row " << row << " pixel " << p;
      }
    // Text is combined with what is on the screen by exclusive or, so a glyph left here would mix
    // with the next one.
    fillBox(100, 50, 107, 57, 0);
  }
}

TEST_F(Graphics, TwentySevenCharactersFrom208PutTheirLastSpriteAt312To319) {
  // 'a' reaches its fourth column: the 27th glyph starts at 312, so its
  // sprite covers 312 to 319, the screen's last column.
  drawText(std::string(26, 'M') + "a", 3, 208, 20);
  // The 26 letters before it take 26 * 4 = 104 columns, which puts the 'a' at 312 and its fourth
  // column at 315.
  EXPECT_EQ(columnsUsedFrom(208), 315);
  EXPECT_EQ(leftmostSetIn(312, 319), 312);
}

TEST_F(Graphics, TextIsDrawnByExclusiveOrInItsColour) {
  // A ground of colour 2 makes the combination visible: 3 ^ 2 gives 1, whereas plain overwriting
  // would give 3.
  fillBox(240, 0, 260, 20, 2);
  const auto before = machine.pixels;
  drawText("Aa0", 3, 241, 5);
  EXPECT_EQ(pixelAt(241, 11), 3 ^ 2) << "white over magenta shows cyan";
  drawText("Aa0", 3, 241, 5);
  EXPECT_EQ(machine.pixels, before) << "the same text twice leaves the screen as before";
  // On an empty ground, exclusive or with 0 gives the text's own colour.
  drawText("0", 1, 100, 100);
  EXPECT_EQ(pixelAt(100, 100), 1);
  EXPECT_EQ(pixelAt(103, 100), 0) << "the gap column stays clear";
}

// Every text is placed on whole pixels, where the pen moves in integers;
// a fractional place rounds each character's pixel as the pen moves, and
// a place beyond the coordinate limit stops there: both as the pen moved
// in the coordinates themselves. The marked characters' target and the
// text's area come from the same pen.
TEST_F(Graphics, TextsAtFractionalPlacesAndPastTheLimitStandAtTheirRoundedPixels) {
  const std::string text = " N0{(a)}N9 ";
  // Starts from a reset machine on every call, so the screen and graphicsTexts hold this one text
  // and two calls can be compared directly.
  const auto drawnAt = [&](float x, float y) {
    resetMachine();
    loadGlyphTable();
    enterGraphicsScreen();
    drawText(text, 3, x, y);
  };
  // Each pair is a fractional x and the whole x it must match. Halves round upwards, also below
  // zero: 207.5 goes to 208 and -2.5 to -2, while -2.51 goes to -3.
  const struct {
    float x;
    float asWhole;
  } cases[] = {{207.5f, 208}, {207.49f, 207}, {-2.5f, -2}, {-2.51f, -3}, {316.5f, 317}};
  for (const auto& c : cases) {
    drawnAt(c.asWhole, 20.0f);
    const auto expected = machine.pixels;
    ASSERT_EQ(machine.graphicsTexts.size(), 1u);
    // Copied, not referenced, because the next drawnAt resets the machine that holds it.
    const DrawnText whole = machine.graphicsTexts[0];
    ASSERT_EQ(whole.targets.size(), 1u);
    // The y of 19.6 must round to row 20, the row of the whole-pixel drawing.
    drawnAt(c.x, 19.6f);
    EXPECT_EQ(machine.pixels, expected) << "x " << c.x;
    ASSERT_EQ(machine.graphicsTexts.size(), 1u);
    const DrawnText& drawn = machine.graphicsTexts[0];
    EXPECT_EQ(drawn.x, whole.x) << "x " << c.x;
    EXPECT_EQ(drawn.right, whole.right) << "x " << c.x;
    EXPECT_EQ(drawn.areaLeft, whole.areaLeft) << "x " << c.x;
    EXPECT_EQ(drawn.areaRight, whole.areaRight) << "x " << c.x;
    ASSERT_EQ(drawn.targets.size(), 1u);
    EXPECT_EQ(drawn.targets[0].left, whole.targets[0].left) << "x " << c.x;
    EXPECT_EQ(drawn.targets[0].right, whole.targets[0].right) << "x " << c.x;
  }
  // The target "(a)" begins past a blank, an N of 5 pixels and a 0.
  drawnAt(208, 20);
  // The leading blank is not part of the area, which starts at 208 + 4 = 212.
  EXPECT_EQ(machine.graphicsTexts[0].areaLeft, 212);
  EXPECT_EQ(machine.graphicsTexts[0].targets[0].left, 212 + 5 + 4);
  // The braces only mark the target and take no width, so "(a)" spans three characters of 4
  // pixels, from 221 to 233.
  EXPECT_EQ(machine.graphicsTexts[0].targets[0].right, 212 + 5 + 4 + 3 * 4);
  // Past the limit every character stands at it, whole or not.
  for (const float x : {99990.0f, 99990.5f}) {
    // From 99990 the target would end at 99990 + 4 + 5 + 4 + 12 = 100015 if the pen were not
    // stopped at 100000.
    drawnAt(x, 20.0f);
    ASSERT_EQ(machine.graphicsTexts.size(), 1u);
    EXPECT_EQ(machine.graphicsTexts[0].right, 100000) << "x " << x;
    ASSERT_EQ(machine.graphicsTexts[0].targets.size(), 1u);
    EXPECT_EQ(machine.graphicsTexts[0].targets[0].right, 100000) << "x " << x;
  }
}

TEST_F(Graphics, CellPositionsAreFourByEightPixels) {
  // Row and column count from 1, so row 25 and column 53 give y = 24 * 8 = 192 and x = 52 * 4 =
  // 208.
  drawTextCell("0", 2, 25, 53);
  EXPECT_EQ(pixelAt(208, 192), 2);
  drawTextCell("0", 3, 1, 1);
  EXPECT_EQ(pixelAt(0, 0), 3);
}

// --- the plot ---

TEST_F(Graphics, PointsAreDrawnAtXAndTwoHundredMinusY) {
  // Points are stored from index 1, so n = 2 means entries 1 and 2.
  cloud.n = 2;
  cloud.x[1] = 4;
  cloud.y[1] = 196;
  cloud.x[2] = 100;
  cloud.y[2] = 1;
  drawPoints();
  // Data (4, 196) has its centre at screen (4, 4). The four pixels checked are its direct
  // neighbours, which form a ring.
  EXPECT_EQ(pixelAt(3, 4), 1);
  EXPECT_EQ(pixelAt(5, 4), 1);
  EXPECT_EQ(pixelAt(4, 3), 1);
  EXPECT_EQ(pixelAt(4, 5), 1);
  EXPECT_EQ(pixelAt(100, 198), 1) << "data y 1 is the bottom row 199 of the frame";
}

TEST_F(Graphics, GridDotsFallEveryFourPixels) {
  drawPlotGrid();
  EXPECT_EQ(pixelAt(20, 196), 3);
  EXPECT_EQ(pixelAt(20, 197), 0);
  EXPECT_EQ(pixelAt(200, 20), 3);
  EXPECT_EQ(pixelAt(196, 20), 3);
  EXPECT_EQ(pixelAt(197, 20), 0);
  for (int x = 0; x <= 200; ++x) EXPECT_EQ(pixelAt(x, 199), 3) << "the frame's bottom edge";
}

// One line through the centre of the plot, with the pixels and the exact end expected for its
// slope.
struct LineCase {
  float slope;
  int startX, startY, endX, endY;  // the pixels where the line enters and leaves
  float lastX, lastY;              // the exact end that the line was drawn to
};

TEST_F(Graphics, LinesThroughAPointRunFromBorderToBorderOfTheInterior) {
  // Lines are clipped to columns 1 to 199 and rows 1 to 198. With slope 0.5 the line has data y
  // 50.5 at x = 1, which is screen y 149.5 and pixel 150; at x = 199 it has screen y 50.5 and
  // pixel 51. With slope 1000 the top is reached at x = 100 + 99 / 1000 = 100.099.
  const LineCase cases[] = {
      {0, 1, 100, 199, 100, 199, 100},       {1, 2, 198, 199, 1, 199, 1},         {-1, 1, 1, 198, 198, 198, 198},
      {1000, 100, 198, 100, 1, 100.099f, 1}, {0.5f, 1, 150, 199, 51, 199, 50.5f},
  };
  for (const LineCase& c : cases) {
    // Clears the previous line, whose pixels could otherwise satisfy or break the checks of this
    // one.
    SetUp();
    drawLineThrough(100, 100, c.slope, 2);
    EXPECT_EQ(pixelAt(c.startX, c.startY), 2) << "slope " << c.slope;
    EXPECT_EQ(pixelAt(c.endX, c.endY), 2) << "slope " << c.slope;
    // The current position keeps the unrounded end of the line, so it shows the clipping more
    // finely than the pixels do.
    EXPECT_NEAR(machine.currentX, c.lastX, 0.001f) << "slope " << c.slope;
    EXPECT_NEAR(machine.currentY, c.lastY, 0.001f) << "slope " << c.slope;
    for (int i = 0; i < 320; ++i) {
      EXPECT_EQ(pixelAt(i, 0), 0) << "slope " << c.slope << " touches row 0";
      EXPECT_EQ(pixelAt(i, 199), 0) << "slope " << c.slope << " touches row 199";
    }
    for (int y = 0; y < 200; ++y) {
      EXPECT_EQ(pixelAt(0, y), 0) << "slope " << c.slope << " touches column 0";
      EXPECT_EQ(pixelAt(200, y), 0) << "slope " << c.slope << " touches column 200";
    }
  }
}

TEST_F(Graphics, ErasingAnOverlayLeavesGapsUntilTheCallerRepairs) {
  cloud.n = 1;
  cloud.x[1] = 41;  // on a dot of the horizontal axis (x = 1, 5, ..., 197)
  // Data y 101 is screen row 99, so the lowest pixel of the ring lies in row 100, where the
  // horizontal axis runs for a mean y of 100.
  cloud.y[1] = 101;
  computeStats();
  cloud.n = 2;
  cloud.x[2] = 100;
  cloud.y[2] = 50;
  // The means are set by hand so that the axes cross at 100, 100 whatever the points are.
  stats.meanX = 100;
  stats.meanY = 100;
  drawPlotFrame();
  drawMeanCross(2);
  // Colour 0 overwrites, unlike the exclusive or used for texts, so what lay under the axis does
  // not come back until the points are redrawn.
  drawMeanCross(0);
  EXPECT_EQ(pixelAt(41, 100), 0) << "the axis erased part of the ring";
  drawPoints();
  EXPECT_EQ(pixelAt(41, 100), 1);
}

TEST_F(Graphics, OldPositionMarkDrawnAndErasedLeavesItsFivePixelsAtZero) {
  // The ground has colour 1 so that erasing to 0 can be told from restoring what was there.
  fillBox(40, 40, 60, 60, 1);
  // Data y 150 is screen row 50. The mark is a diagonal cross: its centre and four corners, but
  // not the pixel directly above the centre.
  drawOldPositionMark(50, 150, 2);
  for (const auto& [x, y] : {std::pair{50, 50}, {49, 49}, {51, 51}, {49, 51}, {51, 49}}) EXPECT_EQ(pixelAt(x, y), 2);
  EXPECT_EQ(pixelAt(50, 49), 1);
  drawOldPositionMark(50, 150, 0);
  for (const auto& [x, y] : {std::pair{50, 50}, {49, 49}, {51, 51}, {49, 51}, {51, 49}}) EXPECT_EQ(pixelAt(x, y), 0);
}

// --- cursors ---

TEST_F(Graphics, CursorStepsStopAtTheirLimits) {
  makeCursorSprite(placeCursor);
  makeCursorSprite(heldCursor);
  struct Walk {
    CursorSprite sprite;
    CursorPosition from;
    int key;
    int presses;
    CursorPosition to;
  };
  // Steps are one pixel, except near some limits: the place cursor goes from 187 straight to 189
  // downwards but from 189 to 188 upwards, and the held cursor jumps from 3 to 0. Surplus presses,
  // such as 200 to the right from 96, leave it at the limit.
  const Walk walks[] = {
      {placeCursor, {96, 96}, keycode::right, 200, {192, 96}}, {placeCursor, {190, 96}, keycode::right, 1, {191, 96}},
      {placeCursor, {191, 96}, keycode::right, 1, {192, 96}},  {placeCursor, {2, 96}, keycode::left, 2, {0, 96}},
      {placeCursor, {96, 186}, keycode::down, 1, {96, 187}},   {placeCursor, {96, 187}, keycode::down, 1, {96, 189}},
      {placeCursor, {96, 189}, keycode::down, 5, {96, 189}},   {placeCursor, {96, 189}, keycode::up, 1, {96, 188}},
      {placeCursor, {96, 2}, keycode::up, 3, {96, 0}},         {heldCursor, {96, 4}, keycode::up, 1, {96, 3}},
      {heldCursor, {96, 3}, keycode::up, 1, {96, 0}},
  };
  for (const Walk& w : walks) {
    CursorPosition p = w.from;
    for (int i = 0; i < w.presses; ++i) p = stepCursor(w.sprite, p, Key::extended(w.key));
    EXPECT_EQ(p.x, w.to.x) << "from " << w.from.x << "," << w.from.y << " key " << w.key;
    EXPECT_EQ(p.y, w.to.y) << "from " << w.from.x << "," << w.from.y << " key " << w.key;
  }
  // The hot spot is 4 pixels right of and below the sprite's top left corner.
  const Point hot = cursorHotSpot(CursorPosition{96, 96});
  EXPECT_EQ(hot.x, 100);
  EXPECT_EQ(hot.y, 100);
}

TEST_F(Graphics, AfterAnyWalkAndTheFinalRemovalThePlotIsAsBefore) {
  makeCursorSprite(placeCursor);
  fillBox(201, 0, 319, 199, 0);
  drawPlotGrid();
  cloud.n = 3;
  cloud.x[1] = 100, cloud.y[1] = 100;
  cloud.x[2] = 196, cloud.y[2] = 7;
  cloud.x[3] = 4, cloud.y[3] = 196;
  drawPoints();
  drawLineThrough(100, 100, 0.7f, 2);
  const auto before = machine.pixels;
  const Sprite& sprite = cursorSprite(placeCursor);
  CursorPosition p;
  // The first put shows the cursor, each step then moves it on the screen, and the put after the
  // walk removes it. This works only if p starts at the same 96, 96.
  putSpriteXor(sprite, 96, 96);
  const int keys[] = {keycode::right, keycode::down, keycode::left, keycode::up};
  unsigned state = 7;
  for (int i = 0; i < 3000; ++i) {
    // A fixed seed and wrapping unsigned arithmetic give the same walk on every run. The key is
    // taken from bit 16 upwards because the lowest bits of such a generator repeat after a few
    // steps.
    state = state * 1103515245u + 12345u;
    p = stepCursor(placeCursor, p, Key::extended(keys[(state >> 16) % 4]));
  }
  p = stepCursor(placeCursor, p, Key::character('a'));  // not an arrow: nothing happens
  putSpriteXor(sprite, static_cast<float>(p.x), static_cast<float>(p.y));
  EXPECT_EQ(machine.pixels, before);
}

TEST_F(Graphics, CursorSpritesAreTheirRhombusCapturedFromTheirRectangle) {
  makeCursorSprite(heldCursor);
  const Sprite& held = cursorSprite(heldCursor);
  EXPECT_EQ(held.width, 9);
  EXPECT_EQ(held.height, 9);
  // Sprite pixels are stored row by row, so (x, y) is at y * 9 + x here.
  auto at = [&](int x, int y) { return held.pixels[static_cast<std::size_t>(y * held.width + x)]; };
  EXPECT_EQ(at(4, 0), 3);
  EXPECT_EQ(at(0, 4), 3);
  EXPECT_EQ(at(8, 4), 3);
  EXPECT_EQ(at(4, 8), 3);
  EXPECT_EQ(at(3, 4), 1) << "the dot, a ring around the centre";
  EXPECT_EQ(at(4, 4), 0);
  makeCursorSprite(moveCursor);
  EXPECT_EQ(cursorSprite(moveCursor).width, 11);
}

}  // namespace
