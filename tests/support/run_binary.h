#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Runs the real veldamor binary as a user would, for the tests of what it
// does with its files, its input and its signals.
struct Outcome {
  int exitCode = -1;  // when it exited
  int signal = 0;     // when a signal ended it
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string input;            // standard input, unless
  std::filesystem::path from;   // standard input opened from this path, or
  bool closed = false;          // no standard input at all
  rlim_t addressSpace = 0;      // a limit, when not 0
  rlim_t fileSize = 0;          // a limit, when not 0: a write past it fails as on a full disk
  bool withoutDisplay = false;  // no X or Wayland display to open a window on
  // Variables set (or, with no value, unset) for the run: a locale, say.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  // Sent once the file exists (the run has begun), when not 0.
  int signal = 0;
  std::filesystem::path signalOnceExists;
};

// Within a time limit (a hang ends as SIGALRM); the folder holds the files
// of standard input, output and error.
Outcome runVeldamor(const std::vector<std::string>& args, const std::filesystem::path& folder,
                    const RunOptions& options = {});

// "exit code N" or "killed by signal S", and standard error, for messages.
std::string describe(const Outcome& o);

std::string readFile(const std::filesystem::path& path);
