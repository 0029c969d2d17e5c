#include "platform/machine.h"

#include <utility>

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
std::string lessonTitle;

}  // namespace

Backend* backendInUse = &nullBackend;

void resetMachine() { machine = Machine{}; }

void setBackend(Backend* backend) { backendInUse = backend != nullptr ? backend : &nullBackend; }

void setLessonPlayingTitle(std::string title) { lessonTitle = std::move(title); }

const std::string& lessonPlayingTitle() { return lessonTitle; }
