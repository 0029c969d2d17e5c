// Writes the text-screen and graphics-screen fonts as C++ source, taking
// each code page 437 glyph from a PSF1 console font through the font's
// Unicode table, so the result does not depend on the font's glyph order.
//
//   fontgen TEXT_FONT GRAPHICS_FONT OUTPUT
//
// TEXT_FONT must be 8 x 16. GRAPHICS_FONT may be taller than 8 rows only if
// the extra rows just prolong row 7 (as the 8 x 9 console font does for the
// box-drawing characters), so cutting it to 8 rows loses nothing.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Font {
  std::string path;
  int height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::map<char32_t, int> glyphOf;  // Unicode code point -> glyph index
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
  // gzread passes an uncompressed file through unchanged.
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error(path + ": cannot open");
  std::vector<std::uint8_t> data;
  std::uint8_t buffer[4096];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
  const bool failed = n < 0;
  gzclose(file);
  if (failed) throw std::runtime_error(path + ": corrupt gzip data");
  return data;
}

Font loadPsf1(const std::string& path) {
  const std::vector<std::uint8_t> data = readGzip(path);
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) throw std::runtime_error(path + ": not a PSF1 font");
  const std::uint8_t mode = data[2];
  Font font;
  font.path = path;
  font.height = data[3];
  const std::size_t count = (mode & 0x01) ? 512 : 256;
  if (!(mode & 0x06)) throw std::runtime_error(path + ": font has no Unicode table");
  std::size_t pos = 4;
  if (data.size() < pos + count * static_cast<std::size_t>(font.height))
    throw std::runtime_error(path + ": truncated glyph data");
  for (std::size_t g = 0; g < count; ++g, pos += static_cast<std::size_t>(font.height))
    font.glyphs.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(pos),
                             data.begin() + static_cast<std::ptrdiff_t>(pos) + font.height);

  // Per glyph: 16-bit little-endian code points, then optional sequences
  // (each introduced by 0xFFFE), closed by 0xFFFF. Sequences are skipped.
  for (int g = 0; g < static_cast<int>(count); ++g) {
    bool inSequence = false;
    for (;;) {
      if (pos + 2 > data.size()) throw std::runtime_error(path + ": truncated Unicode table");
      const unsigned value = data[pos] | (data[pos + 1] << 8);
      pos += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE)
        inSequence = true;
      else if (!inSequence)
        font.glyphOf.emplace(static_cast<char32_t>(value), g);
    }
  }
  return font;
}

// The glyph of every code, or an error naming all codes the font lacks.
std::vector<const std::vector<std::uint8_t>*> cp437Glyphs(const Font& font) {
  std::vector<const std::vector<std::uint8_t>*> glyphs;
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    const char32_t c = cp437ToUnicode(static_cast<std::uint8_t>(code));
    const auto it = font.glyphOf.find(c);
    if (it != font.glyphOf.end()) {
      glyphs.push_back(&font.glyphs[static_cast<std::size_t>(it->second)]);
      continue;
    }
    char entry[24];
    std::snprintf(entry, sizeof entry, " %d (U+%04X)", code, static_cast<unsigned>(c));
    missing += entry;
  }
  if (!missing.empty()) throw std::runtime_error(font.path + ": no glyph for code" + missing);
  return glyphs;
}

void writeFont(std::ostream& out, const Font& font, const char* name, int rows) {
  const auto glyphs = cp437Glyphs(font);
  out << "const std::uint8_t " << name << "[256][" << rows << "] = {\n";
  for (int code = 0; code < 256; ++code) {
    const std::vector<std::uint8_t>& glyph = *glyphs[static_cast<std::size_t>(code)];
    for (std::size_t r = static_cast<std::size_t>(rows); r < glyph.size(); ++r) {
      if (glyph[r] != 0 && glyph[r] != glyph[static_cast<std::size_t>(rows - 1)]) {
        throw std::runtime_error(font.path + ": code " + std::to_string(code) + " would lose pixels when cut to " +
                                 std::to_string(rows) + " rows");
      }
    }
    out << "    {";
    for (int r = 0; r < rows; ++r) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyph[static_cast<std::size_t>(r)]);
      out << hex << (r + 1 < rows ? ", " : "");
    }
    out << "},  // " << code << "\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s TEXT_FONT GRAPHICS_FONT OUTPUT\n", argv[0]);
    return 2;
  }
  try {
    const Font text = loadPsf1(argv[1]);
    const Font graphics = loadPsf1(argv[2]);
    if (text.height != 16) throw std::runtime_error(text.path + ": need 16 rows, has " + std::to_string(text.height));
    if (graphics.height < 8)
      throw std::runtime_error(graphics.path + ": need at least 8 rows, has " + std::to_string(graphics.height));

    std::ostringstream source;
    source << "// Generated by fontgen from " << text.path << " and " << graphics.path << ". Do not edit.\n\n"
           << "#include \"platform/fonts.h\"\n\n";
    writeFont(source, text, "textFont", 16);
    source << "\n";
    writeFont(source, graphics, "graphicsFont", 8);

    // Rename only a complete file, so a failed run leaves no half-written source behind.
    const std::string outPath = argv[3];
    const std::string tmpPath = outPath + ".tmp";
    std::ofstream out(tmpPath);
    const bool written = out && (out << source.str()) && out.flush();
    out.close();
    if (!written || std::rename(tmpPath.c_str(), outPath.c_str()) != 0) {
      std::remove(tmpPath.c_str());
      throw std::runtime_error(outPath + ": cannot write");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
