#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/dump.h"

// The files of a headless run: the key script it reads and the folder its
// dumps go to. Each fault is one line in error.

// Reads a key script from a file, or from standard input for "-".
bool readScript(const std::string& source, std::string& text, std::string& error);

// What tells a file from another, whatever path or link names it.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The file a path names (through links), if there is one.
std::optional<FileId> fileIdOf(const std::string& path);

// Reads a record to review: a regular file only (a FIFO or a device is
// refused, never waited on), or standard input for "-" when it is one; at
// most 64 MiB, as a key script. Its name in error is as a terminal may be
// given it.
bool readRecord(const std::string& path, std::string& text, FileId& id, std::string& error);

// The dump folder must be writable before the program starts, so that a
// run never ends with a partial dump: opened (made if missing) and tried.
bool prepareDumpFolder(const std::string& path, DumpFolder& folder, std::string& error);

// Checks a key script before the run, and, with a dump folder, that no dump it names (nor the final one) would go
// through a symbolic link or into something that is not a folder.
bool checkHeadlessScript(const std::string& text, const std::string& folder, std::string& error);
