#pragma once

#include <string>

// F12 in the window: a picture of the screen. The program never sees the
// key; the entry installs what saves the picture, which answers what to
// tell the user (where it went, or why it could not), in UTF-8.
void setScreenshotHandler(std::string (*handler)());
std::string takeScreenshot();
