#include "platform/graphics_surface.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace {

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
  const Sprite ring = captureSprite(0, 0, 8, 8);
  drawCircle(150, 90, 1);
  putSpriteXor(ring, 146, 86);
  EXPECT_EQ(count(1), 4) << "only the captured original ring is left";
}

TEST_F(GraphicsSurface, SpriteRowWordsHoldFourPixelsPerByte) {
  Sprite sprite{8, 1, std::vector<std::uint8_t>(8, 0)};
  setSpriteRow(sprite, 0, 0x40 * 3 | 0x01 * 2 | 0x1000);
  EXPECT_EQ(sprite.pixels, (std::vector<std::uint8_t>{3, 0, 0, 2, 0, 1, 0, 0}));
}

}  // namespace
