#include "platform/machine.h"

#include "platform/backend.h"

Machine machine;

namespace {

// Until a real backend is set (unit tests), input never comes and waits
// return at once.
class NullBackend : public Backend {
 public:
  void pumpEvents() override {}
  void waitForInput(Wait) override {}
  void beep() override {}
};

NullBackend nullBackend;

}  // namespace

Backend* backendInUse = &nullBackend;

void resetMachine() { machine = Machine{}; }

void setBackend(Backend* backend) { backendInUse = backend != nullptr ? backend : &nullBackend; }
