/*
 * Forwards a screenshot request to the one installed handler, or answers an empty string without
 * one.
 */
#include "platform/screenshot.h"

namespace {
std::string (*screenshotHandler)() = nullptr;
}  // namespace

void setScreenshotHandler(std::string (*handler)()) { screenshotHandler = handler; }

std::string takeScreenshot() { return screenshotHandler != nullptr ? screenshotHandler() : std::string(); }
