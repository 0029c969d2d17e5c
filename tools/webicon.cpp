// Draws the browser site's icon as a PNG of the given size: a cloud of
// points with its regression line and the rhombus cursor over one point,
// in the four colours of the graphics screen. The picture keeps within the
// middle four fifths, so a platform may cut the icon to a circle.
//
//   webicon SIZE OUTPUT.png

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Colour {
  float r, g, b;
};

// The graphics screen's colours.
constexpr Colour black{0x00, 0x00, 0x00};
constexpr Colour cyan{0x55, 0xFF, 0xFF};
constexpr Colour magenta{0xFF, 0x55, 0xFF};
constexpr Colour white{0xFF, 0xFF, 0xFF};

struct Point {
  float x, y;  // 0..1, y upwards
};

// A cloud with a clear positive trend; the cursor sits on the fifth point.
constexpr Point cloudPoints[] = {
    {0.24f, 0.28f}, {0.31f, 0.38f}, {0.36f, 0.30f}, {0.42f, 0.46f}, {0.50f, 0.52f}, {0.55f, 0.42f},
    {0.60f, 0.60f}, {0.66f, 0.55f}, {0.70f, 0.70f}, {0.76f, 0.64f}, {0.46f, 0.36f}, {0.64f, 0.72f},
};
constexpr int cursorPoint = 4;

float distanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax;
  const float dy = by - ay;
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The colour at a point of the icon (x right, y up, both 0..1). The
// picture is drawn smaller about the middle, so all of it lies within the
// circle of the middle four fifths.
Colour shade(float iconX, float iconY) {
  constexpr float scale = 0.85f;
  const float x = 0.5f + (iconX - 0.5f) / scale;
  const float y = 0.5f + (iconY - 0.5f) / scale;
  // The regression line of the cloud, drawn within the middle.
  float sx = 0, sy = 0;
  for (const Point& p : cloudPoints) {
    sx += p.x;
    sy += p.y;
  }
  const float n = static_cast<float>(std::size(cloudPoints));
  const float mx = sx / n;
  const float my = sy / n;
  float sxx = 0, sxy = 0;
  for (const Point& p : cloudPoints) {
    sxx += (p.x - mx) * (p.x - mx);
    sxy += (p.x - mx) * (p.y - my);
  }
  const float slope = sxy / sxx;
  const Point c = cloudPoints[cursorPoint];
  const float rhombus = std::fabs(x - c.x) + std::fabs(y - c.y);
  if (rhombus > 0.085f && rhombus < 0.125f) return magenta;
  for (const Point& p : cloudPoints)
    if (std::hypot(x - p.x, y - p.y) < 0.032f) return cyan;
  const float x0 = 0.17f, x1 = 0.83f;
  if (distanceToSegment(x, y, x0, my + slope * (x0 - mx), x1, my + slope * (x1 - mx)) < 0.012f) return white;
  // The axes of the plot.
  if ((std::fabs(x - 0.17f) < 0.008f && y > 0.17f && y < 0.83f) ||
      (std::fabs(y - 0.17f) < 0.008f && x > 0.17f && x < 0.83f))
    return white;
  return black;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: webicon SIZE OUTPUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 4096) {
    std::fprintf(stderr, "webicon: size %s is not between 16 and 4096\n", argv[1]);
    return 2;
  }
  // Four by four samples per pixel smooth the edges.
  constexpr int samples = 4;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size) * size * 3);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      float r = 0, g = 0, b = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const float x = (column + (sx + 0.5f) / samples) / size;
          const float y = 1.0f - (row + (sy + 0.5f) / samples) / size;
          const Colour c = shade(x, y);
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      const std::size_t at = (static_cast<std::size_t>(row) * size + column) * 3;
      rgb[at] = static_cast<std::uint8_t>(std::lround(r / (samples * samples)));
      rgb[at + 1] = static_cast<std::uint8_t>(std::lround(g / (samples * samples)));
      rgb[at + 2] = static_cast<std::uint8_t>(std::lround(b / (samples * samples)));
    }
  }

  const std::string output = argv[2];
  std::FILE* file = std::fopen(output.c_str(), "wb");
  if (!file) {
    std::perror(output.c_str());
    return 1;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "webicon: cannot write %s\n", output.c_str());
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return 1;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < size; ++row) png_write_row(png, &rgb[static_cast<std::size_t>(row) * size * 3]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) {
    std::perror(output.c_str());
    return 1;
  }
  return 0;
}
