#pragma once

#include <ctime>
#include <string>

// Screenshots of the window: screen.png's image of the screen, unscaled,
// saved as veldamor-YYYYMMDD-HHMMSS.png in the pictures folder.

// The desktop's pictures folder (xdg-user-dir PICTURES), else ~/Pictures
// when it exists, else the home folder.
std::string picturesFolder();

// Creates veldamor-YYYYMMDD-HHMMSS.png for the local time in the folder,
// exclusively: a second picture in the same second gets -2, -3, … so that
// none is overwritten. The open file, or -1 with errno set; path is its
// name either way.
int createScreenshotFile(const std::string& folder, std::time_t when, std::string& path);

// Saves the screen as it is now; path is where, or error one line why.
bool saveScreenshot(std::string& path, std::string& error);
