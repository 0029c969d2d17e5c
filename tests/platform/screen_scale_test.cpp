#include "platform/screen_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/screen_render.h"

namespace {

using Image = std::vector<std::uint32_t>;

// A screen of the sixteen text colours in random order, pixel by pixel: any
// tap taken from the wrong place shows.
Image randomImage(unsigned seed) {
  std::mt19937 random(seed);
  Image image(static_cast<std::size_t>(renderWidth * renderHeight));
  for (std::uint32_t& p : image) p = textPalette[random() % 16];
  return image;
}

Image scaled(const Image& image, int w, int h) {
  SharpScaler scaler;
  Image out(static_cast<std::size_t>(w * h), 0xDEADBEEF);
  scaler.scale(image.data(), w, h, out.data(), w);
  return out;
}

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Output pixel k of m lies wholly inside image pixel s of n when its span
// [k n / m, (k + 1) n / m) does.
int wholeSource(int k, int m, int n) {
  const long long s = static_cast<long long>(k) * n / m;
  return (static_cast<long long>(k + 1) * n <= (s + 1) * m) ? static_cast<int>(s) : -1;
}

}  // namespace

// At whole factors the result is the nearest-neighbour blow-up, exactly;
// elsewhere every output pixel that lies wholly inside one image pixel has
// that pixel's colour, as the window test checks on a real window.
TEST(SharpScale, PixelsWhollyInsideOneImagePixelKeepItsColour) {
  const Image image = randomImage(7);
  const struct {
    int w, h;
  } sizes[] = {{640, 400}, {1280, 800}, {1920, 1200}, {960, 720}, {1280, 960}, {1024, 768}, {701, 523}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
    const Image out = scaled(image, size.w, size.h);
    int compared = 0;
    int wrong = 0;
    for (int y = 0; y < size.h; ++y) {
      const int sy = wholeSource(y, size.h, renderHeight);
      for (int x = 0; x < size.w; ++x) {
        const int sx = wholeSource(x, size.w, renderWidth);
        if (sx < 0 || sy < 0) continue;
        ++compared;
        if (out[static_cast<std::size_t>(y * size.w + x)] != image[static_cast<std::size_t>(sy * renderWidth + sx)])
          ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "of " << compared;
    if (size.w % renderWidth == 0 && size.h % renderHeight == 0) {
      EXPECT_EQ(compared, size.w * size.h);
    }
  }
}

// A pixel straddling two image pixels mixes them by the share of each: at
// 1.5 across, output columns 1 and 2 straddle image columns 0 and 1, half
// and half; at 1.8 down, output row 1 has 4/5 of row 0 and 1/5 of row 1.
TEST(SharpScale, StraddlingPixelsMixByShare) {
  Image image(static_cast<std::size_t>(renderWidth * renderHeight), 0x000000);
  for (int y = 0; y < renderHeight; ++y) image[static_cast<std::size_t>(y * renderWidth)] = 0xFFFFFF;
  Image out = scaled(image, 960, 720);
  const std::uint32_t* row = &out[static_cast<std::size_t>(5 * 960)];
  EXPECT_EQ(row[0], 0xFFFFFFu);
  EXPECT_NEAR(channel(row[1], 8), 128, 1);
  EXPECT_EQ(row[2], 0x000000u);

  Image rows(static_cast<std::size_t>(renderWidth * renderHeight), 0x000000);
  for (int x = 0; x < renderWidth; ++x) rows[static_cast<std::size_t>(x)] = 0xFF55FF;
  out = scaled(rows, 960, 720);
  EXPECT_EQ(out[3], 0xFF55FFu);
  const std::uint32_t mixed = out[static_cast<std::size_t>(960 + 3)];
  EXPECT_NEAR(channel(mixed, 16), 255 * 4 / 5, 1);
  EXPECT_NEAR(channel(mixed, 8), 0x55 * 4 / 5, 1);
  EXPECT_EQ(out[static_cast<std::size_t>(2 * 960 + 3)], 0x000000u);
}

// Every image pixel covers the same area of the output: the mean of each
// channel survives the scaling, up to rounding, at any size.
TEST(SharpScale, EveryImagePixelCoversTheSameArea) {
  const Image image = randomImage(11);
  auto mean = [](const Image& im, int shift) {
    double sum = 0;
    for (std::uint32_t p : im) sum += channel(p, shift);
    return sum / static_cast<double>(im.size());
  };
  for (const auto& [w, h] : {std::pair{960, 720}, {320, 240}, {500, 375}, {1366, 1024}, {333, 250}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const Image out = scaled(image, w, h);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(mean(out, shift), mean(image, shift), 0.6);
  }
}

// Below the image's own size a point of the graphics screen (2 x 2 image
// pixels) or a stroke of the text screen's font (1 image pixel) is mixed
// in, never dropped: points six apart, at every phase against the output's
// pixels. The least share a 1 x 1 pixel can keep at 320 x 240 is 3/40.
TEST(SharpScale, SmallOutputKeepsEveryPoint) {
  for (const auto& [w, h] : {std::pair{320, 240}, {347, 260}, {420, 315}, {600, 450}}) {
    for (const auto& [side, least] : {std::pair{2, 255 / 4}, {1, 255 * 3 / 40}}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << ", points of " << side);
      SharpScaler scaler;
      Image out(static_cast<std::size_t>(w * h));
      for (int phase = 0; phase < 36; ++phase) {
        Image image(static_cast<std::size_t>(renderWidth * renderHeight), 0x000000);
        for (int py = phase / 6; py < 200; py += 6)
          for (int px = phase % 6; px < 320; px += 6)
            for (int d = 0; d < side * side; ++d)
              image[static_cast<std::size_t>((side * py + d / side) * renderWidth + side * px + d % side)] = 0xFFFFFF;
        scaler.scale(image.data(), w, h, out.data(), w);
        for (int py = phase / 6; py < 200; py += 6) {
          for (int px = phase % 6; px < 320; px += 6) {
            int brightest = 0;
            for (int y = side * py * h / renderHeight; y < (side * (py + 1) * h + renderHeight - 1) / renderHeight; ++y)
              for (int x = side * px * w / renderWidth; x < (side * (px + 1) * w + renderWidth - 1) / renderWidth; ++x)
                brightest = std::max(brightest, channel(out[static_cast<std::size_t>(y * w + x)], 0));
            ASSERT_GE(brightest, least) << "point at " << px << "," << py;
          }
        }
      }
    }
  }
}

// Only the picture's own pixels hold weight: the output's size changes and
// the weights follow, with one scaler.
TEST(SharpScale, OneScalerFollowsEverySize) {
  const Image image = randomImage(3);
  SharpScaler scaler;
  for (const auto& [w, h] : {std::pair{1280, 800}, {960, 720}, {640, 400}, {1280, 800}}) {
    Image out(static_cast<std::size_t>(w * h));
    scaler.scale(image.data(), w, h, out.data(), w);
    EXPECT_EQ(out, scaled(image, w, h)) << w << "x" << h;
  }
}

TEST(SharpScale, ImageRectIsTheLargestCentred4By3) {
  const struct {
    int w, h;
    ImageRect want;
  } cases[] = {
      {960, 720, {0, 0, 960, 720}},    {1280, 1000, {0, 20, 1280, 960}}, {1280, 720, {160, 0, 960, 720}},
      {1281, 721, {160, 0, 961, 721}}, {320, 240, {0, 0, 320, 240}},
  };
  for (const auto& c : cases) {
    const ImageRect r = imageRect(c.w, c.h);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.want.x, c.want.y, c.want.w, c.want.h}))
        << c.w << "x" << c.h;
  }
}

// Output pixels map to the image pixel under their centre; the border maps
// beyond the image's edges.
TEST(SharpScale, OutputToImage) {
  const struct {
    int w, h, x, y;
    bool inside;
    int ix, iy;
  } cases[] = {
      {1280, 1000, 0, 20, true, 0, 0},        {1280, 1000, 1279, 979, true, 639, 399},
      {1280, 1000, 1, 21, true, 0, 0},        {1280, 1000, 2, 23, true, 1, 1},
      {1280, 1000, 640, 19, false, 320, -1},  {1280, 1000, 640, 980, false, 320, 400},
      {960, 720, 0, 0, true, 0, 0},           {960, 720, 2, 0, true, 1, 0},
      {1280, 720, 159, 300, false, -1, 166},  {1280, 720, 160, 0, true, 0, 0},
      {1280, 720, 1119, 719, true, 639, 399}, {1280, 720, 1120, 0, false, 640, 0},
      {960, 720, -1, 5, false, -1, 3},
  };
  for (const auto& c : cases) {
    int ix = -7;
    int iy = -7;
    const bool inside = outputToImage(c.w, c.h, c.x, c.y, ix, iy);
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
    EXPECT_EQ(inside, c.inside);
    EXPECT_EQ(ix, c.ix);
    EXPECT_EQ(iy, c.iy);
  }
}

// Drawing only what changed gives the same picture as drawing it all: a
// line down the whole screen, single pixels, a block, at the edges too.
TEST(SharpScale, OnlyChangedPixelsDrawnGiveTheWholePicture) {
  for (const auto& [w, h] : {std::pair{960, 720}, {1280, 960}, {320, 240}, {701, 523}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Image image = randomImage(5);
    SharpScaler scaler;
    Image out(static_cast<std::size_t>(w * h));
    scaler.scale(image.data(), w, h, out.data(), w);
    std::mt19937 random(9);
    for (int round = 0; round < 6; ++round) {
      switch (round % 3) {
        case 0: {
          const int x = static_cast<int>(random() % renderWidth);
          for (int y = 0; y < renderHeight; ++y) image[static_cast<std::size_t>(y * renderWidth + x)] = 0xFFFFFF;
          break;
        }
        case 1:
          for (int k = 0; k < 40; ++k) image[random() % image.size()] = textPalette[random() % 16];
          image[0] = 0x55FFFF;
          image.back() = 0xFF55FF;
          break;
        default:
          for (int y = 390; y < 400; ++y)
            for (int x = 600; x < 640; ++x) image[static_cast<std::size_t>(y * renderWidth + x)] = 0xAA5500;
          break;
      }
      scaler.scale(image.data(), w, h, out.data(), w, true);
      ASSERT_EQ(out, scaled(image, w, h)) << "round " << round;
    }
  }
}
