#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

// Dumps of the machine: screen.png, text.txt and colours.txt (text screen),
// pixels.pgm (graphics screen), state.json and outcomes.json. The program
// adds its own fields to state.json, and gives outcomes.json whole,
// through the reporters it gives.

struct DumpFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using StateReporter = void (*)(nlohmann::json& state);
using OutcomesReporter = std::string (*)();

// The folder a run's dumps go into, opened once at the start: every dump
// is written through its descriptor, so a folder on its path swapped for a
// link during the run cannot send a dump elsewhere.
class DumpFolder {
 public:
  // state.json gets the machine's fields and the program's from `program`;
  // outcomes.json is written when `outcomes` gives it.
  explicit DumpFolder(StateReporter program = nullptr, OutcomesReporter outcomes = nullptr)
      : program_(program), outcomes_(outcomes) {}
  // Opens the folder, creating it and its missing parents with create. A
  // symbolic link anywhere on the path is refused. False with one line in
  // error.
  bool open(const std::string& path, bool create, std::string& error);
  // A dump into the subfolder NAME (one plain name), made if missing.
  // Never follows a symbolic link. Throws DumpFailed.
  void write(const std::string& name) const;
  // screen.png's image of the screen now as the file NAME (one plain name)
  // in the folder, replacing a regular file, never through a link; a
  // picture that fails midway is removed. Throws DumpFailed.
  void writePicture(const std::string& name) const;
  const std::string& path() const { return path_; }
  // Whether a file can be made in it (tried under a name no dump has).
  bool probe() const;

  ~DumpFolder();
  DumpFolder(DumpFolder&& other) noexcept;
  DumpFolder& operator=(DumpFolder&& other) noexcept;
  DumpFolder(const DumpFolder&) = delete;
  DumpFolder& operator=(const DumpFolder&) = delete;

 private:
  StateReporter program_;
  OutcomesReporter outcomes_;
  int fd_ = -1;
  std::string path_;
};

// A dump folder path that the run could open (see DumpFolder::open): no
// symbolic link on it, nothing on it but folders, and the dump NAME inside
// it (when not empty) absent or a real folder whose dump files, where
// present, are regular files. Creates nothing. Otherwise false with one
// line in error.
bool checkDumpTarget(const std::string& folder, const std::string& name, std::string& error);

// Writes screen.png's image of the screen as it is now into a file open
// for writing (which it closes). Throws DumpFailed naming the path.
void writeScreenPng(int fd, const std::string& path);

// The machine's part of state.json, with the program's fields added.
nlohmann::json machineState(StateReporter program);

// The files' contents, for tests that look at them without a folder.
std::string textDump();
std::string coloursDump();
std::string pixelsDump();
