#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

// The window: shows the machine's screen at 4:3 as a PC monitor does,
// delivers the key presses and sounds the beep. Returns nullptr, with a
// one-line reason in error, when no display can be opened.
std::unique_ptr<Backend> makeSdlBackend(std::string& error);
