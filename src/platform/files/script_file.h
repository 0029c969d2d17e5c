#pragma once

#include <string>

#include "platform/files/dump.h"

// The files of a headless run: the key script it reads and the folder its
// dumps go to. Each fault is one line in error.

// Reads a key script from a file, or from standard input for "-".
bool readScript(const std::string& source, std::string& text, std::string& error);

// The dump folder must be writable before the program starts, so that a
// run never ends with a partial dump: opened (made if missing) and tried.
bool prepareDumpFolder(const std::string& path, DumpFolder& folder, std::string& error);

// Checks a key script before the run, and, with a dump folder, that no dump it names (nor the final one) would go
// through a symbolic link or into something that is not a folder.
bool checkHeadlessScript(const std::string& text, const std::string& folder, std::string& error);
