#pragma once

// F12 in the window and the page's button: a picture of the screen. The
// program never sees the key; the entry installs what saves the picture.
void setScreenshotHandler(void (*handler)());
void takeScreenshot();
