#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/input_stage.h"
#include "platform/machine.h"

// What an entry gives the platform for one run: the backend, the input
// stage's setup (the pointer's translation, a lesson, the recorder), what
// closing the window does and what F12 does. A ServicesScope installs them
// together for as long as it lives and removes them together however it
// ends, an exception too: nothing is left pointing at what a run made.
// The window, the headless driver, the browser entry and the tests all run
// inside one.
struct Services {
  Backend* backend = nullptr;
  InputSetup input = {};
  KeyHandler close = nullptr;
  std::string (*screenshot)() = nullptr;
};

class ServicesScope {
 public:
  explicit ServicesScope(Services services);
  ~ServicesScope();
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;
};
