/*
 * Turns the global machine's screen and state into files. writeDump is the whole path: it checks
 * the folder, creates it, clears the files that belong to the other screen mode, then writes the
 * image, the mode's own content and state.json. The content builders return strings without
 * touching the disk, while both writers open their files through openDumpFile. Failures to open or
 * write are thrown as DumpFailed.
 */
#include "platform/headless/dump.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/screen_render.h"
#include "platform/screen_text.h"
#include "platform/utf8.h"

namespace {

// Empty until setProgramStateReporter is called; machineState tests for that. Whatever the
// function captures by reference must stay alive as long as dumps are made.
std::function<void(nlohmann::json&)> programReporter;

// Indexed by trap number: machineState starts at 1, so entry 0 only keeps keyNames[k] in step with
// traps[k].
const char* const keyNames[] = {"", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};

// A name that writeDump writes must be listed here, since checkDumpTarget inspects just these,
// whichever screen is active.
const char* const dumpFiles[] = {"screen.png", "text.txt", "colours.txt", "pixels.pgm", "state.json"};

// Opens a dump file for writing without following a symbolic link, so a
// link planted in a dump folder cannot send a dump elsewhere.
std::FILE* openDumpFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Copied at once, because building the message may change errno.
    const int why = errno;
    throw DumpFailed("cannot write " + path.string() + ": " +
                     (why == ELOOP ? std::string("it is a symbolic link") : std::strerror(why)));
  }
  std::FILE* file = ::fdopen(fd, "wb");
  // Until fdopen succeeds the descriptor has no stream to close it, so it is closed by hand.
  if (file == nullptr) {
    ::close(fd);
    throw DumpFailed("cannot write " + path.string());
  }
  return file;
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::FILE* file = openDumpFile(path);
  // The result is kept instead of throwing here, so that fclose still runs after a short write.
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // fclose reports a failed flush (a full disk) only here.
  if (std::fclose(file) != 0 || !written) throw DumpFailed("cannot write " + path.string());
}

}  // namespace

void writeScreenPng(const std::string& path) {
  std::vector<std::uint32_t> rgb;
  renderScreen(rgb);
  std::FILE* file = openDumpFile(path);
  // Closes the file if an exception leaves the function early; release() at the end takes it back
  // so that the result of fclose can be tested.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  // libpng's own handlers print to standard error; the caller reports the
  // failure in its one line.
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    throw DumpFailed("cannot write " + path);
  }
  // Allocated before setjmp: a jump out of libpng must not skip the destructor of an object made
  // after it.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(renderWidth * 3));
  // A libpng error returns here a second time with a nonzero value. png and info have not changed
  // since the first return, so both can still be freed before the throw.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw DumpFailed("cannot write " + path);
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, renderWidth, renderHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < renderHeight; ++y) {
    for (int x = 0; x < renderWidth; ++x) {
      // Red is the highest of the three bytes used: 0xAA5500 becomes AA, 55, 00.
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
  if (std::fclose(closer.release()) != 0) throw DumpFailed("cannot write " + path);
}

void setProgramStateReporter(std::function<void(nlohmann::json&)> reporter) {
  programReporter = std::move(reporter);
}

// Trailing blanks are kept, and a character outside ASCII takes several UTF-8 bytes, so columns
// must be counted in characters.
std::string textDump() {
  std::string out;
  for (const auto& line : machine.cells) {
    for (const TextCell& cell : line) appendUtf8(out, cp437ToUnicode(cell.ch));
    out.push_back('\n');
  }
  return out;
}

// Two hex digits per cell, foreground first: fg 15 on bg 1 gives "f1". The masks keep the index
// inside the table.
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
  // A plain-text PGM header: format, size, highest value. The size is literal, so it must agree
  // with graphicsWidth and the number of rows in machine.pixels.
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
  // Called last, so the program can replace the fields set above as well as add its own.
  if (programReporter) programReporter(state);
  return state;
}

bool checkDumpTarget(const std::string& folder, std::string& error) {
  const std::filesystem::path dir(folder);
  std::error_code ec;
  // symlink_status describes a link itself, not its target. If the query fails for a reason other
  // than absence, the type is neither link nor folder and the target is refused below.
  const std::filesystem::file_status status = std::filesystem::symlink_status(dir, ec);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  if (std::filesystem::is_symlink(status)) {
    error = "the dump folder " + dir.string() + " is a symbolic link";
    return false;
  }
  if (!std::filesystem::is_directory(status)) {
    error = "the dump folder " + dir.string() + " is not a folder";
    return false;
  }
  for (const char* name : dumpFiles) {
    const std::filesystem::file_status file = std::filesystem::symlink_status(dir / name, ec);
    if (file.type() == std::filesystem::file_type::not_found || std::filesystem::is_regular_file(file)) continue;
    error = "the dump file " + (dir / name).string() +
            (std::filesystem::is_symlink(file) ? " is a symbolic link" : " is not a regular file");
    return false;
  }
  return true;
}

void writeDump(const std::string& folder) {
  const std::filesystem::path dir(folder);
  std::string error;
  if (!checkDumpTarget(folder, error)) throw DumpFailed(error);
  std::error_code ec;
  // create_directories also returns false for a folder that exists already, so ec, not the result,
  // tells of a failure.
  std::filesystem::create_directories(dir, ec);
  if (ec) throw DumpFailed("cannot create the dump folder " + dir.string() + ": " + ec.message());
  // A stale file of an earlier dump of the other screen must not pass for
  // this one. Only those names, in the real folder checked above; a link
  // among them is removed itself, never what it points to.
  if (machine.mode == ScreenMode::Text) {
    std::filesystem::remove(dir / "pixels.pgm", ec);
  } else {
    std::filesystem::remove(dir / "text.txt", ec);
    std::filesystem::remove(dir / "colours.txt", ec);
  }
  writeScreenPng((dir / "screen.png").string());
  if (machine.mode == ScreenMode::Text) {
    writeFile(dir / "text.txt", textDump());
    writeFile(dir / "colours.txt", coloursDump());
  } else {
    writeFile(dir / "pixels.pgm", pixelsDump());
  }
  writeFile(dir / "state.json", machineState().dump(2) + "\n");
}
