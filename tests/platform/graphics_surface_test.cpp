/*
 * Draws on the emulated screen and checks the result pixel by pixel. The first tests start from a
 * blank screen and probe chosen pixels or count a colour. The later ones lay one pattern twice,
 * let a plain model write into a copy and the real function into machine.pixels, and compare the
 * whole arrays, so a stray pixel shows as well as a missing one. Drawing works on the global
 * machine, which is why the fixture resets it before each test and the loops lay the pattern again
 * for each case.
 */
#include "platform/graphics_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/machine.h"

namespace {

using Pixels = decltype(machine.pixels);

// Every colour in a pattern: a pixel left alone keeps its own value.
Pixels patterned() {
  // A step right adds 1 and a step down adds 3, modulo 4, so neighbours differ both ways: row 0
  // begins 0 1 2 3 and row 1 begins 3 0 1 2.
  Pixels pixels{};
  for (int y = 0; y < graphicsHeight; ++y)
    for (int x = 0; x < graphicsWidth; ++x) pixels[y][x] = static_cast<std::uint8_t>((x + 3 * y) % 4);
  return pixels;
}

// Stands for clipping in the models: a point off the screen is dropped, not moved to the edge or
// wrapped into the next row.
void plotInto(Pixels& pixels, int x, int y, int colour) {
  if (x >= 0 && x < graphicsWidth && y >= 0 && y < graphicsHeight) pixels[y][x] = static_cast<std::uint8_t>(colour & 3);
}

// The line as docs/fidelity.md states it, one pixel at a time: Bresenham
// between the rounded ends, pixel k drawn when bit 15 - (k mod 16) of the
// style is set, only the screen's part of it.
void walkLine(Pixels& pixels, float fx0, float fy0, float fx1, float fy1, int colour, std::uint16_t style) {
  int x0 = roundCoordinate(fx0);
  int y0 = roundCoordinate(fy0);
  const int x1 = roundCoordinate(fx1);
  const int y1 = roundCoordinate(fy1);
  const int dx = std::abs(x1 - x0);
  // dy is kept negative so that one error term serves both axes. From (0, 0) to (4, 2), dx is 4,
  // dy is -2 and error starts at 2; the walk visits (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (unsigned k = 0;; ++k) {
    // k counts the pixels off the screen too, since plotInto drops them only after the style is
    // consulted; a line that starts outside keeps the phase of its dots. 0x8888 draws k = 0, 4, 8
    // and 12 of each sixteen.
    if (style & (0x8000u >> (k % 16))) plotInto(pixels, x0, y0, colour);
    // Leaving after the plot keeps the far end in the line and lets a line of one pixel be drawn
    // as k = 0.
    if (x0 == x1 && y0 == y1) break;
    // Taken once for both tests: the first branch changes error, and the second must judge the
    // value from before that change.
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

class GraphicsSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMachine();
    enterGraphicsScreen();
  }
  static int count(int colour) {
    int n = 0;
    for (const auto& row : machine.pixels)
      for (const auto p : row) n += p == colour;
    return n;
  }
};

TEST_F(GraphicsSurface, FilledBoxReachingPastTheEdgeIsClipped) {
  fillBox(0, 0, 319, 199, 3);
  fillBox(207, 15, 321, 23, 0);
  for (int x = 207; x <= 319; ++x) {
    EXPECT_EQ(pixelAt(x, 15), 0) << "x " << x;
    EXPECT_EQ(pixelAt(x, 23), 0) << "x " << x;
  }
  EXPECT_EQ(pixelAt(206, 15), 3);
  EXPECT_EQ(pixelAt(207, 14), 3);
  EXPECT_EQ(pixelAt(207, 24), 3);
}

TEST_F(GraphicsSurface, StyledLineDrawsEveryFourthPixelFromItsStart) {
  drawLine(1, 10, 198, 10, 2, 0x8888);
  for (int x = 0; x < 320; ++x) {
    const bool dot = x >= 1 && x <= 198 && (x - 1) % 4 == 0;
    EXPECT_EQ(pixelAt(x, 10), dot ? 2 : 0) << "x " << x;
  }
  drawLine(20, 0, 20, 199, 3, 0x8888);
  EXPECT_EQ(pixelAt(20, 196), 3);
  EXPECT_EQ(pixelAt(20, 197), 0);
}

TEST_F(GraphicsSurface, StyledLineLeavesTheGapsUnchangedAndItsEraseLeavesNothing) {
  fillBox(0, 50, 319, 50, 1);
  drawLine(0, 50, 100, 50, 3, 0x8888);
  EXPECT_EQ(pixelAt(1, 50), 1) << "a gap keeps what was there";
  drawLine(0, 50, 100, 50, 0, 0x8888);
  EXPECT_EQ(pixelAt(0, 50), 0);
  EXPECT_EQ(pixelAt(4, 50), 0);
  EXPECT_EQ(pixelAt(1, 50), 1);

  // Row 50 still holds colour 1, which would spoil the count over the whole screen below.
  resetMachine();
  enterGraphicsScreen();
  drawLine(3, 7, 250, 180, 2, 0x8888);
  drawLine(3, 7, 250, 180, 0, 0x8888);
  EXPECT_EQ(count(0), 320 * 200);
}

TEST_F(GraphicsSurface, LinesIncludeBothEndsAndRoundTheirCoordinates) {
  drawLine(10.4f, 20.6f, 10.4f, 25.5f, 1);
  EXPECT_EQ(pixelAt(10, 21), 1);
  EXPECT_EQ(pixelAt(10, 26), 1);
  EXPECT_EQ(pixelAt(10, 20), 0);
  EXPECT_EQ(pixelAt(10, 27), 0);
  EXPECT_EQ(count(1), 6);
}

TEST_F(GraphicsSurface, LinesToAndFromTheCurrentPoint) {
  drawLine(10, 10, 20, 10, 3);
  drawLineTo(20, 15, 3);
  drawLineTo(15, 15, 3);
  EXPECT_EQ(pixelAt(20, 15), 3);
  EXPECT_EQ(pixelAt(15, 15), 3);
  EXPECT_EQ(machine.currentX, 15);
  EXPECT_EQ(machine.currentY, 15);
}

TEST_F(GraphicsSurface, LinesFarOffTheScreenAreClippedWithoutFailing) {
  // Both lines pass through (160, 0), as this one is on row 0 near the middle of its huge span.
  // The column is drawn later, hence the 2 expected there.
  drawLine(-1e30f, -5, 1e30f, 5, 3);
  drawLine(160, -100000, 160, 100000, 2);
  EXPECT_EQ(pixelAt(160, 0), 2);
  EXPECT_EQ(pixelAt(160, 199), 2);
}

TEST_F(GraphicsSurface, CircleIsTheFourNeighboursOfItsCentre) {
  drawCircle(100, 100, 1);
  EXPECT_EQ(count(1), 4);
  for (const auto& [x, y] : {std::pair{99, 100}, {101, 100}, {100, 99}, {100, 101}}) EXPECT_EQ(pixelAt(x, y), 1);
  EXPECT_EQ(pixelAt(100, 100), 0);
}

TEST_F(GraphicsSurface, SpritePutTwiceLeavesTheScreenAsBefore) {
  drawLine(0, 0, 319, 199, 3);
  drawBox(50, 50, 60, 58, 2);
  drawCircle(55, 54, 1);
  Sprite sprite = captureSprite(50, 50, 60, 58);
  EXPECT_EQ(sprite.width, 11);
  EXPECT_EQ(sprite.height, 9);
  fillBox(100, 100, 120, 120, 1);
  const auto before = machine.pixels;
  putSpriteXor(sprite, 105, 103);
  // The sprite's top left pixel is the corner of the box, colour 2, and it lands on the fill of 1,
  // giving 3.
  EXPECT_EQ(pixelAt(105, 103), 2 ^ 1);
  putSpriteXor(sprite, 105, 103);
  EXPECT_EQ(machine.pixels, before);
  // Partly off the screen: clipped both times, and still cancels.
  putSpriteXor(sprite, 315, 195);
  putSpriteXor(sprite, 315, 195);
  EXPECT_EQ(machine.pixels, before);
}

TEST_F(GraphicsSurface, TwoCirclesOfOneCentreCancelByExclusiveOr) {
  drawCircle(4, 4, 1);
  // The ring's centre is at (4, 4) inside the sprite, so a put at (146, 86) centres it on (150,
  // 90), and 1 ^ 1 clears the second circle.
  const Sprite ring = captureSprite(0, 0, 8, 8);
  drawCircle(150, 90, 1);
  putSpriteXor(ring, 146, 86);
  EXPECT_EQ(count(1), 4) << "only the captured original ring is left";
}

// Rows, columns and solid lines on the screen take shortcuts; every kind
// must set exactly the pixels of the plain walk and leave the rest.
TEST_F(GraphicsSurface, EveryLineSetsThePixelsOfThePlainWalk) {
  // Two cases worked out: from x = -30 with 0x8888 the first dot on the screen is k = 32, at x =
  // 2; and 0x7FFF lacks bit 15, so its single pixel, k = 0, leaves the pattern as it was.
  const struct {
    float x0, y0, x1, y1;
    std::uint16_t style;
  } cases[] = {
      {1, 10, 198, 10, 0x8888},  // a row of the grid
      {198, 10, 1, 10, 0x8888},  // backwards: the dots count from its start
      {20, 0, 20, 199, 0x8888},  // a column of the grid
      {20, 199, 20, 0, 0xF0F0},
      {-30, 50, 340, 50, 0x8888},  // beyond both edges: the dots count from the start
                                   // off the screen
      {330, 60, -7, 60, 0xC001},
      {100, -25, 100, 230, 0x8001},
      {100, 230, 100, -25, 0x1234},
      {319, 5, 319, 150, 0xFFFF},   // the last column
      {400, 10, 400, 150, 0xFFFF},  // a column beside the screen
      {10, -5, 300, -5, 0xFFFF},    // a row above it
      {-1e30f, 7, 1e30f, 7, 0xFFFF},
      {5, 5, 5, 5, 0xFFFF},      // one pixel
      {5, 5, 5, 5, 0x7FFF},      // one pixel, not drawn
      {3, 7, 250, 180, 0xFFFF},  // solid, wholly on the screen
      {250, 180, 3, 7, 0xFFFF},
      {0, 199, 319, 0, 0xFFFF},  // corner to corner
      {1, 100.4f, 199, 3.6f, 0xFFFF},
      {-50, 20, 200, 260, 0xFFFF},  // solid, across the edges
      {10, 20, 190, 45, 0x8888},    // dotted, slanting
  };
  for (const auto& c : cases) {
    Pixels expected = patterned();
    walkLine(expected, c.x0, c.y0, c.x1, c.y1, 2, c.style);
    machine.pixels = patterned();
    drawLine(c.x0, c.y0, c.x1, c.y1, 2, c.style);
    EXPECT_EQ(machine.pixels, expected) << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ") style "
                                        << c.style;
  }
}

TEST_F(GraphicsSurface, BoxesAndCirclesAtTheEdgesSetOnlyTheScreensPartOfThem) {
  const struct {
    float x0, y0, x1, y1;
  } boxes[] = {{-5, -5, 400, 300}, {10, 10, 10, 10}, {310, 190, 330, 210},
               {50, 60, 20, 15},   {-9, 40, -2, 90}, {0, 0, 319, 199}};
  for (const auto& b : boxes) {
    Pixels expected = patterned();
    // Corners may come in any order: (50, 60) to (20, 15) becomes left 20, right 50, top 15 and
    // bottom 60.
    const int left = std::min(roundCoordinate(b.x0), roundCoordinate(b.x1));
    const int right = std::max(roundCoordinate(b.x0), roundCoordinate(b.x1));
    const int top = std::min(roundCoordinate(b.y0), roundCoordinate(b.y1));
    const int bottom = std::max(roundCoordinate(b.y0), roundCoordinate(b.y1));
    for (int x = left; x <= right; ++x) {
      plotInto(expected, x, top, 3);
      plotInto(expected, x, bottom, 3);
    }
    for (int y = top; y <= bottom; ++y) {
      plotInto(expected, left, y, 3);
      plotInto(expected, right, y, 3);
    }
    machine.pixels = patterned();
    drawBox(b.x0, b.y0, b.x1, b.y1, 3);
    EXPECT_EQ(machine.pixels, expected) << "box (" << b.x0 << ", " << b.y0 << ") to (" << b.x1 << ", " << b.y1 << ")";
  }
  for (const auto& [x, y] : {std::pair{0, 0}, {319, 199}, {0, 100}, {-1, 50}, {320, 100}, {160, 199}, {1, 1}}) {
    // A centre off the screen can still leave a pixel: (-1, 50) sets (0, 50), and (320, 100) sets
    // (319, 100).
    Pixels expected = patterned();
    plotInto(expected, x - 1, y, 1);
    plotInto(expected, x + 1, y, 1);
    plotInto(expected, x, y - 1, 1);
    plotInto(expected, x, y + 1, 1);
    machine.pixels = patterned();
    drawCircle(static_cast<float>(x), static_cast<float>(y), 1);
    EXPECT_EQ(machine.pixels, expected) << "circle at (" << x << ", " << y << ")";
  }
}

// The cursors are 11 pixels wide, the glyphs 8: a put of any width, clipped
// or not, is the exclusive-or of each pixel's low two bits.
TEST_F(GraphicsSurface, SpritesOfEveryWidthPutPixelByPixel) {
  for (int width = 1; width <= 19; ++width) {
    Sprite sprite{width, 3, {}};
    for (int i = 0; i < width * 3; ++i) sprite.pixels.push_back(static_cast<std::uint8_t>((i * 5 + width) % 8));
    // x = 320 - width ends exactly at the last column and y = 197 at the last row; 330 and -30 are
    // wholly outside for widths up to 19.
    for (const auto& [x, y] :
         {std::pair{100, 50}, {0, 0}, {-4, 10}, {315, 198}, {320 - width, 197}, {330, 10}, {-30, 10}}) {
      Pixels expected = patterned();
      for (int r = 0; r < sprite.height; ++r)
        for (int c = 0; c < width; ++c)
          if (x + c >= 0 && x + c < graphicsWidth && y + r >= 0 && y + r < graphicsHeight)
            expected[y + r][x + c] ^= sprite.pixels[static_cast<std::size_t>(r * width + c)] & 3;
      machine.pixels = patterned();
      putSpriteXor(sprite, static_cast<float>(x), static_cast<float>(y));
      EXPECT_EQ(machine.pixels, expected) << "width " << width << " at (" << x << ", " << y << ")";
    }
  }
}

// A row word holds four pixels a byte, the low byte first, pixel 0 in a
// byte's top two bits: the sprite those words make, put as any sprite.
TEST_F(GraphicsSurface, RowWordsPutAsTheSpriteTheyMake) {
  const std::uint16_t rows[8] = {0x4000 | 0x55, 0x40 * 3 | 0x01 * 2 | 0x1000, 0, 0xC3C3, 0x0102, 0x8000, 0x00FF,
                                 0x5541};
  Sprite sprite{8, 8, {}};
  // The shifts are 6, 4, 2, 0 for pixels 0 to 3 and 14, 12, 10, 8 for pixels 4 to 7.
  for (const std::uint16_t word : rows)
    for (int p = 0; p < 8; ++p)
      sprite.pixels.push_back(static_cast<std::uint8_t>((word >> (p < 4 ? 6 - 2 * p : 22 - 2 * p)) & 3));
  EXPECT_EQ(std::vector<std::uint8_t>(sprite.pixels.begin() + 8, sprite.pixels.begin() + 16),
            (std::vector<std::uint8_t>{3, 0, 0, 2, 0, 1, 0, 0}));
  for (const auto& [x, y] :
       {std::pair{150, 90}, {0, 0}, {312, 192}, {-3, 4}, {316, 50}, {100, -5}, {100, 196}, {-8, 0}, {320, 0}}) {
    machine.pixels = patterned();
    putSpriteXor(sprite, static_cast<float>(x), static_cast<float>(y));
    // The expected screen comes from putSpriteXor, which the test above checks against single
    // pixels. The pattern must be laid again before putRowsXor, as a second exclusive-or on top
    // would undo the first.
    const Pixels expected = machine.pixels;
    machine.pixels = patterned();
    putRowsXor(rows, x, y);
    EXPECT_EQ(machine.pixels, expected) << "at (" << x << ", " << y << ")";
  }
}

TEST(RoundCoordinate, HalvesGoUpAndEverythingStaysWithinTheLimit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  // Halves round towards plus infinity, so -2.5 gives -2 and not -3. Converting NaN or an
  // out-of-range float to int is undefined in C++, so the limits must apply before the conversion;
  // NaN is pinned to the lower one.
  const struct {
    float v;
    int expected;
  } cases[] = {{2.5f, 3},
               {-2.5f, -2},
               {-0.5f, 0},
               {-0.51f, -1},
               {0.4999999f, 0},
               {-3.0f, -3},
               {199.4999f, 199},
               {1e30f, 100000},
               {-1e30f, -100000},
               {infinity, 100000},
               {-infinity, -100000},
               {nan, -100000},
               {-99999.7f, -100000},
               {-100000.4f, -100000}};
  for (const auto& c : cases) EXPECT_EQ(roundCoordinate(c.v), c.expected) << c.v;
}

}  // namespace
