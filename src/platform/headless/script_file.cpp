/*
 * Does the work that comes before a scripted run: reading the script's text from a file or
 * standard input, making sure the dump folder can be written, and checking the script together
 * with its dump targets. prepareDumpFolder changes the disk, while checkHeadlessScript only looks.
 * Each function returns false with one line in error.
 */
#include "platform/headless/script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/headless/dump.h"
#include "platform/headless/key_script.h"

namespace {
// 64 x 2^20 = 67108864 bytes; a script of exactly that size is still accepted.
constexpr std::size_t maxScriptBytes = 64u << 20;
}  // namespace

bool readScript(const std::string& source, std::string& text, std::string& error) {
  const std::string name = source == "-" ? "from standard input" : source;
  std::FILE* file = stdin;
  if (source != "-") {
    std::error_code ec;
    // Asked first because fopen can open a folder for reading on Linux, and only the read would
    // then fail.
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
  // Cleared so that a value found after the loop comes from the reading.
  errno = 0;
  for (;;) {
    const std::size_t got = std::fread(piece, 1, sizeof piece, file);
    text.append(piece, got);
    if (text.size() > maxScriptBytes) {
      tooLarge = true;
      break;
    }
    // A short read means the end or an error; ferror tells them apart below.
    if (got < sizeof piece) break;
  }
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may change it.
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
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(folder, ec))) {
    error = "the dump folder " + folder + " is a symbolic link";
    return false;
  }
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the dump folder " + folder + ": " + ec.message();
    return false;
  }
  // A probe made anew (never through a link of that name) and removed.
  const std::filesystem::path probe = std::filesystem::path(folder) / ".veldamor-write-test";
  std::filesystem::remove(probe, ec);
  // O_EXCL makes open fail if the name exists again after the remove, so the probe is a new file.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const bool written = fd >= 0 && ::write(fd, "x", 1) == 1;
  if (fd >= 0) ::close(fd);
  // Runs whether or not the write worked, so that a failed test leaves no probe behind.
  std::filesystem::remove(probe, ec);
  if (!written) {
    error = "cannot write into the dump folder " + folder;
    return false;
  }
  return true;
}

// With an empty folder name only the script itself is checked.
bool checkHeadlessScript(const std::string& text, const std::string& folder, std::string& error) {
  if (!folder.empty()) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, ec);
    if (std::filesystem::is_symlink(status)) {
      error = "the dump folder " + folder + " is a symbolic link";
      return false;
    }
  }
  KeyScriptReader reader = KeyScriptReader::over(text);
  ScriptStep step;
  while (reader.next(step, error)) {
    if (step.kind == ScriptStep::Dump && !folder.empty() && !checkDumpTarget(folder + "/" + step.text, error))
      return false;
  }
  // The loop also ends on a malformed token or a refused dump target, and both leave error set.
  if (!error.empty()) return false;
  // The run's last dump goes to "final", which no script step needs to name, so it is checked
  // separately.
  return folder.empty() || checkDumpTarget(folder + "/final", error);
}
