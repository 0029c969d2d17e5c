#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// Dumps of the machine: screen.png, text.txt and colours.txt (text screen),
// pixels.pgm (graphics screen) and state.json. The program adds its own
// fields to state.json through the reporter it registers.

struct DumpFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void setProgramStateReporter(std::function<void(nlohmann::json&)> reporter);

// A folder a dump may write into: absent, or a real folder (not a link)
// whose dump files, where present, are regular files. Otherwise false with
// one line in error.
bool checkDumpTarget(const std::string& folder, std::string& error);

// Writes a dump into the folder, creating it (its parent must exist).
// Never follows a symbolic link. Throws DumpFailed.
void writeDump(const std::string& folder);

// Writes screen.png's image of the screen as it is now to the path. Throws
// DumpFailed.
void writeScreenPng(const std::string& path);

// The machine's part of state.json, with the program's fields added.
nlohmann::json machineState();

// The files' contents, for tests that look at them without a folder.
std::string textDump();
std::string coloursDump();
std::string pixelsDump();
