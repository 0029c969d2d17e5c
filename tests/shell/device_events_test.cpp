// One stream of device events, keys typed while the program draws among
// them, given to the whole program with and without a recorder: the
// program does the same at every step, and the record replays to the same
// screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/state_report.h"
#include "platform/files/dump.h"
#include "platform/input_stage.h"
#include "platform/machine.h"
#include "platform/script/session_recorder.h"
#include "platform/services.h"
#include "shell/pointer_input.h"
#include "shell/program.h"
#include "support/scenario.h"

namespace {

struct DeviceEvent {
  int atPollPoint;  // posted at this poll point of the run (every service call is one)
  std::function<void()> post;
};

struct EventsUsedUp {};

// Posts the events at their poll points, as a window posts what its user
// does while the program draws, and notes the screen at every wait.
class EventBackend : public Backend {
 public:
  explicit EventBackend(std::vector<DeviceEvent> events) : events_(std::move(events)) {}
  void pumpEvents() override {
    ++pollPoints_;
    while (next_ < events_.size() && events_[next_].atPollPoint <= pollPoints_) events_[next_++].post();
  }
  void waitForInput(Wait) override {
    pumpEvents();
    screens.push_back(machine.mode == ScreenMode::Text ? textDump() : pixelsDump());
    // Time passes while the program waits: the next event comes.
    if (next_ < events_.size()) {
      pollPoints_ = std::max(pollPoints_, events_[next_].atPollPoint);
      pumpEvents();
    } else if (++idleWaits_ > 50) {
      throw EventsUsedUp{};
    }
  }
  void beep() override {}

  std::vector<std::string> screens;

 private:
  std::vector<DeviceEvent> events_;
  std::size_t next_ = 0;
  int pollPoints_ = 0;
  int idleWaits_ = 0;
};

DeviceEvent key(int at, Key k) {
  return {at, [k] { postKey(k); }};
}
DeviceEvent click(int at, int x, int y) {
  return {at, [x, y] {
            postPointer(PointerAction::press, x, y);
            postPointer(PointerAction::release, x, y);
          }};
}

// The poll points at which the events come: some many at once, some while
// the program draws the next screen.
std::vector<DeviceEvent> stream() {
  const Key space = Key::character(' '), f1 = Key::extended(59), f2 = Key::extended(60), f3 = Key::extended(61),
            f4 = Key::extended(62), f9 = Key::extended(67);
  return {key(5, space),
          key(5, space),
          key(6, space),
          key(40, Key::character('1')),
          key(41, Key::character('1')),
          key(300, f1),
          key(301, f2),
          key(302, f3),
          key(900, f4),
          key(1400, Key::extended(77)),
          key(1401, Key::extended(77)),
          key(1402, Key::extended(71)),
          key(2000, Key::extended(72)),
          key(2001, Key::extended(79)),
          key(2600, Key::character('n')),
          click(3000, 430, 95),
          key(3200, f9),
          key(3201, Key::character('2')),
          key(3202, Key::character('1')),
          key(3203, Key::character('2')),
          key(3300, space),
          key(3301, Key::character('+')),
          key(3302, Key::character('+')),
          key(3303, Key::extended(71)),
          key(3304, space)};
}

struct StreamRun {
  std::vector<std::string> screens;
  std::string record;
  std::string finalScreen;
};

StreamRun runStream(bool recorded) {
  resetProgramState();
  RandomSource source;
  source.seed = 5;
  chooseRandomSource(source);
  StreamRun run;
  SessionRecorder recorder("seed:5", [&run](std::string_view settled, std::string_view) { run.record += settled; });
  EventBackend backend(stream());
  {
    const ServicesScope services({.backend = &backend,
                                  .input = {.translation = &pointerInput(), .recorder = recorded ? &recorder : nullptr},
                                  .close = quitProgram});
    try {
      runProgram();
    } catch (const EventsUsedUp&) {
    }
  }
  recorder.finish();
  run.screens = backend.screens;
  run.finalScreen = machine.mode == ScreenMode::Text ? textDump() : pixelsDump();
  return run;
}

std::string shownNow() { return machine.mode == ScreenMode::Text ? textDump() : pixelsDump(); }

TEST(DeviceEvents, RecordingChangesNothingTheProgramDoesAndTheRecordReplays) {
  const StreamRun plain = runStream(false);
  const StreamRun recorded = runStream(true);
  ASSERT_GT(plain.screens.size(), 30u);
  ASSERT_EQ(plain.screens.size(), recorded.screens.size());
  for (std::size_t i = 0; i < plain.screens.size(); ++i)
    ASSERT_TRUE(plain.screens[i] == recorded.screens[i]) << "the screens differ at wait " << i;
  EXPECT_TRUE(plain.finalScreen == recorded.finalScreen);
  // The keys typed after F9 were flushed with it, as the keyboard's are.
  EXPECT_EQ(recorded.record, "seed:5\nSPACE*3 1 1 F1 F2 F3 F4 RIGHT RIGHT HOME UP END n F9 2 SPACE + + HOME\nSPACE\n");
  runScenario(recorded.record);
  EXPECT_TRUE(shownNow() == recorded.finalScreen) << "the record replays to another screen";
}

}  // namespace
