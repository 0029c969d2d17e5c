#include "platform/headless/script_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {
constexpr std::size_t maxScriptBytes = 64u << 20;
}  // namespace

bool readScript(const std::string& source, std::string& text, std::string& error) {
  const std::string name = source == "-" ? "from standard input" : source;
  std::FILE* file = stdin;
  if (source != "-") {
    std::error_code ec;
    if (std::filesystem::is_directory(source, ec)) {
      error = "cannot read the key script " + name + ": it is a folder";
      return false;
    }
    file = std::fopen(source.c_str(), "rb");
    if (file == nullptr) {
      error = "cannot read the key script " + name + ": " + std::strerror(errno);
      return false;
    }
  }
  // Read in pieces up to the limit, so that an endless source (a device,
  // a pipe that never closes) is refused instead of filling memory.
  text.clear();
  char piece[65536];
  bool tooLarge = false;
  errno = 0;
  for (;;) {
    const std::size_t got = std::fread(piece, 1, sizeof piece, file);
    text.append(piece, got);
    if (text.size() > maxScriptBytes) {
      tooLarge = true;
      break;
    }
    if (got < sizeof piece) break;
  }
  const bool failed = std::ferror(file) != 0;
  const int why = errno;
  if (file != stdin) std::fclose(file);
  if (tooLarge) {
    error = "the key script " + name + " is larger than 64 MiB";
    return false;
  }
  if (failed) {
    error = "cannot read the key script " + name + ": " + std::strerror(why != 0 ? why : EIO);
    return false;
  }
  return true;
}

bool prepareDumpFolder(const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the dump folder " + folder + ": " + ec.message();
    return false;
  }
  const std::filesystem::path probe = std::filesystem::path(folder) / ".veldamor-write-test";
  {
    std::ofstream out(probe);
    out << "x";
    out.close();
    if (!out) {
      error = "cannot write into the dump folder " + folder;
      return false;
    }
  }
  std::filesystem::remove(probe, ec);
  return true;
}
