#include "platform/services.h"

#include <utility>

#include "platform/keyboard.h"
#include "platform/screenshot.h"

ServicesScope::ServicesScope(Services services) {
  // The backend first: a lesson tells it at once that it plays.
  setBackend(services.backend);
  setCloseHandler(services.close);
  setScreenshotHandler(services.screenshot);
  setInput(std::move(services.input));
}

ServicesScope::~ServicesScope() {
  setInput({});
  setScreenshotHandler(nullptr);
  setCloseHandler(nullptr);
  setBackend(nullptr);
}
