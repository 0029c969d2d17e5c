#pragma once

#include <string>

// Reads the file of --data: a regular file (no folder, device or pipe),
// its size checked before a byte is read. On a fault returns false with
// error one line.
bool readDataFile(const std::string& path, std::string& text, std::string& error);
