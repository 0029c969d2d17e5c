#include "platform/screenshot.h"

namespace {
void (*screenshotHandler)() = nullptr;
}  // namespace

void setScreenshotHandler(void (*handler)()) { screenshotHandler = handler; }

void takeScreenshot() {
  if (screenshotHandler != nullptr) screenshotHandler();
}
