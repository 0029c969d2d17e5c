// Writes the program's icon as a PNG of the given size, for the icon theme.
//
//   icongen SIZE OUTPUT.png

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icongen SIZE OUTPUT.png\n");
    return 2;
  }
  // Text that is no number becomes 0, which the range check below refuses.
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "icongen: size %s is outside 16 to 1024\n", argv[1]);
    return 2;
  }
  const std::vector<std::uint32_t> argb = drawAppIcon(size);
  std::vector<png_byte> rgba(argb.size() * 4);
  // Reorders each packed pixel into bytes of red, green, blue, alpha: 0xFF336699 becomes 33 66 99
  // FF. Shifts make this independent of the machine's byte order.
  for (std::size_t i = 0; i < argb.size(); ++i) {
    rgba[4 * i] = static_cast<png_byte>(argb[i] >> 16);
    rgba[4 * i + 1] = static_cast<png_byte>(argb[i] >> 8);
    rgba[4 * i + 2] = static_cast<png_byte>(argb[i]);
    rgba[4 * i + 3] = static_cast<png_byte>(argb[i] >> 24);
  }
  // libpng's simplified interface needs the structure zeroed and the version set before use.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  // The second 0 is the row stride: libpng then takes the rows as tightly packed.
  if (!png_image_write_to_file(&image, argv[2], 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "icongen: cannot write %s: %s\n", argv[2], image.message);
    return 1;
  }
  return 0;
}
