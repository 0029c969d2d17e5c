#include "platform/files/script_file.h"

#include <fcntl.h>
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
