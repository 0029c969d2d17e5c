#include "platform/headless/dump.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/screen_render.h"
#include "platform/screen_text.h"

namespace {

std::function<void(nlohmann::json&)> programReporter;

const char* const keyNames[] = {"", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};

void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  out.close();
  if (!out) throw DumpFailed("cannot write " + path.string());
}

void writePng(const std::filesystem::path& path) {
  std::vector<std::uint32_t> rgb;
  renderScreen(rgb);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw DumpFailed("cannot write " + path.string());
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  // libpng's own handlers print to standard error; the caller reports the
  // failure in its one line.
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    throw DumpFailed("cannot write " + path.string());
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(renderWidth * 3));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw DumpFailed("cannot write " + path.string());
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, renderWidth, renderHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < renderHeight; ++y) {
    for (int x = 0; x < renderWidth; ++x) {
      const std::uint32_t c = rgb[static_cast<std::size_t>(y * renderWidth + x)];
      row[static_cast<std::size_t>(x * 3)] = static_cast<std::uint8_t>(c >> 16);
      row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<std::uint8_t>(c >> 8);
      row[static_cast<std::size_t>(x * 3 + 2)] = static_cast<std::uint8_t>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose reports a failed flush (a full disk) only here.
  if (std::fclose(closer.release()) != 0) throw DumpFailed("cannot write " + path.string());
}

}  // namespace

void setProgramStateReporter(std::function<void(nlohmann::json&)> reporter) {
  programReporter = std::move(reporter);
}

std::string textDump() {
  std::string out;
  for (const auto& line : machine.cells) {
    for (const TextCell& cell : line) appendUtf8(out, cp437ToUnicode(cell.ch));
    out.push_back('\n');
  }
  return out;
}

std::string coloursDump() {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (const auto& line : machine.cells) {
    for (const TextCell& cell : line) {
      out.push_back(hex[cell.fg & 15]);
      out.push_back(hex[cell.bg & 15]);
    }
    out.push_back('\n');
  }
  return out;
}

std::string pixelsDump() {
  std::string out = "P2\n320 200\n3\n";
  for (const auto& line : machine.pixels) {
    for (int x = 0; x < graphicsWidth; ++x) {
      if (x > 0) out.push_back(' ');
      out.push_back(static_cast<char>('0' + line[x]));
    }
    out.push_back('\n');
  }
  return out;
}

nlohmann::json machineState() {
  nlohmann::json state;
  state["mode"] = machine.mode == ScreenMode::Text ? "text" : "graphics";
  state["border"] = machine.border;
  state["cursor"] = {{"row", machine.row}, {"col", machine.column}, {"visible", machine.cursorVisible}};
  nlohmann::json armed = nlohmann::json::array();
  for (int k = 1; k <= 10; ++k)
    if (machine.traps[k].armed) armed.push_back(keyNames[k]);
  state["armed"] = armed;
  state["beeps"] = machine.beeps;
  state["ended"] = machine.ended;
  nlohmann::json texts = nlohmann::json::array();
  for (const ScreenText& text : screenTexts()) texts.push_back(text.text);
  state["screenText"] = texts;
  if (programReporter) programReporter(state);
  return state;
}

void writeDump(const std::string& folder) {
  const std::filesystem::path dir(folder);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw DumpFailed("cannot create the dump folder " + dir.string() + ": " + ec.message());
  // A stale file of an earlier dump of the other screen must not pass for
  // this one.
  std::filesystem::remove(dir / (machine.mode == ScreenMode::Text ? "pixels.pgm" : "text.txt"), ec);
  std::filesystem::remove(dir / (machine.mode == ScreenMode::Text ? "pixels.pgm" : "colours.txt"), ec);
  writePng(dir / "screen.png");
  if (machine.mode == ScreenMode::Text) {
    writeFile(dir / "text.txt", textDump());
    writeFile(dir / "colours.txt", coloursDump());
  } else {
    writeFile(dir / "pixels.pgm", pixelsDump());
  }
  writeFile(dir / "state.json", machineState().dump(2) + "\n");
}
