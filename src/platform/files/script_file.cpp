#include "platform/files/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files/dump.h"
#include "platform/script/key_script.h"
#include "platform/utf8.h"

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
  // Read in pieces up to the limit, so that an endless source (a device, a
  // pipe that keeps sending) is refused instead of filling memory. A pipe
  // that sends nothing is waited for, as any reader of a pipe waits; Ctrl+C
  // ends the wait.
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
    error = scriptTooLarge(name);
    return false;
  }
  if (failed) {
    error = "cannot read the key script " + name + ": " + std::strerror(why != 0 ? why : EIO);
    return false;
  }
  return true;
}

std::optional<FileId> fileIdOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

bool readRecord(const std::string& path, std::string& text, FileId& id, std::string& error) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? "from standard input" : escapedForTerminal(path);
  const std::string cannot = "cannot read the key script " + name + ": ";
  // Non-blocking, so that opening a FIFO that nobody writes never waits.
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = cannot + std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = false;
  if (::fstat(fd, &info) != 0)
    error = cannot + std::strerror(errno);
  else if (S_ISDIR(info.st_mode))
    error = cannot + "it is a folder";
  else if (!S_ISREG(info.st_mode))
    error = cannot + "it is not a regular file";
  else if (static_cast<std::uint64_t>(info.st_size) > maxScriptBytes)
    error = scriptTooLarge(name);
  else
    ok = true;
  if (ok) {
    id = {info.st_dev, info.st_ino};
    // Up to one byte more than allowed: a file that grew since is refused
    // too.
    text.clear();
    text.reserve(static_cast<std::size_t>(info.st_size));
    char piece[65536];
    while (text.size() <= maxScriptBytes) {
      const ssize_t n = ::read(fd, piece, sizeof piece);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = cannot + std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      text.append(piece, static_cast<std::size_t>(n));
    }
    if (ok && text.size() > maxScriptBytes) {
      error = scriptTooLarge(name);
      ok = false;
    }
  }
  if (!standardInput) ::close(fd);
  return ok;
}

bool prepareDumpFolder(const std::string& path, DumpFolder& folder, std::string& error) {
  if (!folder.open(path, true, error)) return false;
  // A probe under a name no dump can have (dump names hold no blank),
  // made anew inside the opened folder and removed.
  if (!folder.probe()) {
    error = "cannot write into the dump folder " + escapedForTerminal(path);
    return false;
  }
  return true;
}

bool checkHeadlessScript(const std::string& text, const std::string& folder, std::string& error) {
  KeyScriptReader reader = KeyScriptReader::over(text);
  ScriptStep step;
  while (reader.next(step, error)) {
    if (step.kind == ScriptStep::Dump && !folder.empty() && !checkDumpTarget(folder, step.text, error)) return false;
  }
  if (!error.empty()) return false;
  return folder.empty() || checkDumpTarget(folder, "final", error);
}
