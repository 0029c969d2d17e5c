/*
 * Checks what F8, F9 and F10 do wherever the program waits for a key: F10 ends it just as choice 0
 * does, F9 goes back to the options menu and F8 changes nothing. The usual pattern runs a key
 * script, takes a snapshot of screen and machine, and compares it with the snapshot of a reference
 * script. The last two tests use a backend that presses keys itself while the program runs, to hit
 * moments between the script's keys. Everything is read from the global machine, so a snapshot
 * must be taken before the next run.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/dump.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/script/session_recorder.h"
#include "platform/services.h"
#include "shell/expected_screens.h"
#include "shell/program.h"
#include "support/scenario.h"

namespace {

// All that a user could tell apart between two screens, and the traps.
struct Snapshot {
  std::string text;
  std::string colours;
  nlohmann::json machine;

  // Compares all three members, so a whole screen can be checked with one EXPECT_EQ.
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
  Snapshot s;
  s.text = screenText();
  for (int row = 1; row <= 25; ++row) s.colours += screenColours(row) + "\n";
  const nlohmann::json state = currentState();
  // Only these six fields count in a comparison; a difference in another field of the state goes
  // unnoticed here.
  for (const char* field : {"mode", "border", "cursor", "armed", "beeps", "ended"}) s.machine[field] = state[field];
  return s;
}

struct Screen {
  const char* name;
  std::string script;  // reaches the screen and leaves it waiting
};

// Scripts that are not empty end in a space, so a test can append its key directly: "SPACE " +
// "F9" gives two separate keys.
const Screen waitingScreens[] = {
    {"title screen", ""},
    {"first explanation screen", "SPACE "},
    {"second explanation screen", "SPACE SPACE "},
    {"options menu", toOptions},
    {"source menu", toSource},
    {"example menu", toExample},
    {"exercise menu", toExercise},
    {"options menu after ignored keys", toOptions + "3 UP ENTER F1 "},
};

TEST(FunctionKeys, F10FromEveryScreenLeavesTheScreenOfChoiceZero) {
  // ASSERT, because the rest of the test uses this run as its reference and would mean nothing
  // without it.
  ASSERT_TRUE(runScenario(toOptions + "0").ended);
  const Snapshot choiceZero = snapshot();
  // One row of blank cells in 7 on 0: "70" eighty times, 160 digits.
  std::string grey;
  for (int c = 0; c < 80; ++c) grey += "70";
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screenRow(row), std::string(80, ' ')) << "row " << row << " after choice 0";
    EXPECT_EQ(screenColours(row), grey) << "row " << row << " after choice 0";
  }
  EXPECT_EQ(choiceZero.machine["mode"], "text");
  EXPECT_EQ(choiceZero.machine["border"], 0);

  for (const Screen& screen : waitingScreens) {
    const ScenarioResult result = runScenario(screen.script + "F10");
    EXPECT_TRUE(result.ended) << "F10 on the " << screen.name;
    const Snapshot seen = snapshot();
    // Text, colours and machine are compared one by one, so that a failure tells which of them
    // differs.
    EXPECT_EQ(seen.text, choiceZero.text) << "F10 on the " << screen.name;
    EXPECT_EQ(seen.colours, choiceZero.colours) << "F10 on the " << screen.name;
    EXPECT_EQ(seen.machine, choiceZero.machine) << "F10 on the " << screen.name;
  }
}

TEST(FunctionKeys, F9InEveryMenuShowsTheOptionsMenuAfresh) {
  runScenario(toOptions);
  const Snapshot options = snapshot();
  for (const Screen& screen : waitingScreens) {
    runScenario(screen.script + "F9");
    expectScreen(optionsMenuScreen(), std::string("F9 on the ") + screen.name);
    EXPECT_EQ(snapshot(), options) << "F9 on the " << screen.name;
    // A second run from the start, to show that the menu is not merely painted but also takes its
    // keys: 2 must open the source menu.
    runScenario(screen.script + "F9 2");
    EXPECT_EQ(currentScreen(), "source") << "F9 on the " << screen.name << ", then 2";
  }
}

TEST(FunctionKeys, F9FromAnExerciseDisarmsTheActivityKeysAndTheMenusIgnoreThem) {
  runScenario(toOptions);
  const Snapshot options = snapshot();
  for (const std::string exercise : {"1", "2", "3"}) {
    runScenario(toExercise + exercise + " F9 F1 F2 F3 F4");
    EXPECT_EQ(snapshot(), options) << "F9 in exercise " << exercise;
    // The comparison above would also pass if both runs had the same wrong keys armed, so the list
    // is spelled out once.
    EXPECT_EQ(currentState()["armed"], nlohmann::json({"F8", "F9", "F10"})) << "F9 in exercise " << exercise;
  }
}

TEST(FunctionKeys, F8ChangesNothingInTheMenus) {
  for (const Screen& screen : waitingScreens) {
    runScenario(screen.script);
    const Snapshot before = snapshot();
    runScenario(screen.script + "F8*4");
    EXPECT_EQ(snapshot(), before) << "F8 on the " << screen.name;
  }
}

TEST(FunctionKeys, ManyAbandonedPassesLeaveNothingBehind) {
  runScenario(toOptions);
  const Snapshot options = snapshot();

  runScenario(toOptions + "F9*500");
  EXPECT_EQ(snapshot(), options) << "500 presses of F9 in the options menu";

  std::string passes = toOptions;
  // Each round makes three passes from the options menu and back: to the exercise menu and F9,
  // into an example and F9, then to the exercise menu again and out by choice 4. A hundred rounds
  // give the 300 passes.
  for (int k = 0; k < 100; ++k) passes += "2 1 F9 1 3 2 F9 2 3 5 4 ";
  const ScenarioResult result = runScenario(passes);
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(snapshot(), options) << "after 300 passes through the menus";
  // None of these three shows in a snapshot. A handler that was entered and not left would add to
  // the depth at each F9.
  EXPECT_TRUE(machine.keyBuffer.empty());
  EXPECT_TRUE(machine.pendingTraps.empty());
  EXPECT_EQ(machine.handlerDepth, 0);
}

// The options menu reached by the script, then presses of the backend's own
// while the program works, once the program has taken so many keys.
class PressingBackend : public HeadlessBackend {
 public:
  // A plain function pointer, so the tests' lambdas can capture nothing; what they need sits in
  // this object, in a static or at namespace scope.
  explicit PressingBackend(const std::string& script, void (*press)(PressingBackend&))
      : HeadlessBackend(KeyScriptReader(script), nullptr), press_(press) {}
  void pumpEvents() override { press_(*this); }
  std::uint64_t keysTaken() const { return taken.keysTaken(); }
  int pressed = 0;
  // Also handed to the program as its input recorder in endsWith, so keysTaken tells a lambda how
  // far the script has come.
  SessionRecorder taken{"", nullptr};

 private:
  void (*press_)(PressingBackend&);
};

// Runs the program on a clean state with the seed fixed at 1, so each run is repeatable. When the
// script has no keys left, ScriptEnded breaks off the run and is swallowed; the result is then
// false unless the program had already ended by itself.
bool endsWith(const std::string& script, void (*press)(PressingBackend&)) {
  resetProgramState();
  RandomSource source;
  source.seed = 1;
  chooseRandomSource(source);
  PressingBackend backend(script, press);
  const ServicesScope services({.backend = &backend, .input = {.recorder = &backend.taken}, .close = quitProgram});
  try {
    runProgram();
  } catch (const ScriptEnded&) {
  }
  return machine.ended;
}

const Key f9 = Key::extended(functionKeyCode(9)), f10 = Key::extended(functionKeyCode(10));

TEST(FunctionKeys, F9CannotCutIntoTheEndOfTheProgram) {
  // F9 at every poll point once F10 has been pressed: none of them may
  // turn the end into an abandon.
  EXPECT_TRUE(endsWith(toOptions + "F10", [](PressingBackend& b) {
    // Four keys are the three SPACE and F10. The count of presses only rises once they are taken,
    // and it stops the pressing after 20.
    if (b.keysTaken() == 4 && b.pressed++ < 20) pressKey(f9);
  }));
  // The same from the visualisation mode, where the end leaves graphics.
  EXPECT_TRUE(endsWith(toOptions + "1 1 F10", [](PressingBackend& b) {
    // Six keys here: three SPACE, 1, 1 and F10.
    if (b.keysTaken() == 6 && b.pressed++ < 20) pressKey(f9);
  }));
}

TEST(FunctionKeys, F10PressedRightAfterF9StillEndsTheProgram) {
  // Both pressed before the next poll point, in the visualisation mode and
  // at the options menu: F9 abandons, then F10 ends.
  for (const std::string& script : {toOptions + "1 1", toOptions}) {
    const std::uint64_t keys = script == toOptions ? 3 : 5;
    static std::uint64_t at;
    // Assigned in each round because a static is initialised only once, and static at all because
    // the lambda cannot capture keys.
    at = keys;
    EXPECT_TRUE(endsWith(script, [](PressingBackend& b) {
      // Presses the pair a single time. The script holds no F10, so an end can only come from the
      // one pressed here.
      if (b.keysTaken() == at && b.pressed++ == 0) {
        pressKey(f9);
        pressKey(f10);
      }
    })) << script;
  }
}

}  // namespace
