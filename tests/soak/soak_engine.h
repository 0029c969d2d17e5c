#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/key.h"

// Drives the whole program headless with random keys and checks, at every
// wait for a key, what must hold whatever the student presses: finite
// statistics, points inside the plot, pixels 0-3, an intact frame and panel
// margin, labels in the colour of their toggle, F1-F4 disarmed on the text
// screens, the options menu after F9, the final screen after F10, an empty
// poll soon after every key, and a heap that does not grow over passes
// through F9.

// One input: a key, or a number of empty polls (`wait:N` in a key script).
// A key is pressed when the program waits for one, or, as on a real
// keyboard, while it works: at the given poll point after the last wait
// (written KEY@N, which only the soak's own replay understands).
struct SoakStep {
  Key key;
  std::uint32_t waits = 0;
  std::uint32_t duringWork = 0;
  bool operator==(const SoakStep&) const = default;
};
using SoakSteps = std::vector<SoakStep>;

struct SoakFault {
  std::string check;   // which invariant, a short name
  std::string detail;  // expected, got, where
  std::string describe() const { return check + ": " + detail; }
};

// Where the program waits, as told from the screen and the armed keys.
enum class Screen : std::uint8_t {
  Intro,
  OptionsMenu,
  SourceMenu,
  ExampleMenu,
  ExerciseMenu,
  OtherText,
  UserBuiltCount,
  UserBuiltPlacing,
  UserBuiltRefused,
  Visualisation,
  MovingPoint,
  SignExercise,
  FitExercise,
  MoveExercise,
  OtherGraphics,
  Count
};
const char* screenName(Screen screen);

struct SoakOptions {
  std::uint32_t seed = 1;
  std::uint64_t keys = 100000;
  // Chance of F9 among the keys of every screen, per thousand keys.
  int abandonPerThousand = 8;
  // Compares the heap at the 100th pass through F9 with the heap at the
  // 10,000th and every 10,000th after it.
  bool heapCheck = true;
  // Chance of a key pressed at a poll point while the program works, per
  // hundred thousand poll points.
  int keysDuringWorkPer100000 = 60;
  double shrinkSeconds = 60;
  // Where the shortest key script of a fault is written too (empty: nowhere).
  std::string scriptFile;
};

struct SoakResult {
  std::optional<SoakFault> fault;
  std::string report;  // on a fault: the check, the seed, the shortest key script
  std::uint64_t keys = 0;
  std::uint64_t programRuns = 0;
  std::uint64_t abandons = 0;  // passes through F9
  std::uint64_t maxPollsBetweenKeys = 0;
  std::size_t heapAt100 = 0;
  std::size_t heapLast = 0;
  std::uint64_t heapLastPass = 0;
  std::uint64_t oneXClouds = 0;  // waits with every point on one x
  // Keys and waits chosen on each screen.
  std::array<std::uint64_t, static_cast<std::size_t>(Screen::Count)> inputsOn{};
};

SoakResult runSoak(const SoakOptions& options);

// One program run from start-up with these inputs, every check at every
// wait. Returns the first fault, or nothing when the inputs run out (or the
// program ends) cleanly.
std::optional<SoakFault> replaySteps(const SoakSteps& steps, std::uint32_t seed);

// The smallest inputs (by deleting steps) that still fail the same check.
SoakSteps shrinkSteps(SoakSteps steps, std::uint32_t seed, const std::string& check, double seconds);

// Every key the soak may press (F9 and F10 aside).
const std::vector<Key>& soakKeys();

// The inputs as a key script that `veldamor --headless --keys` replays
// (unless it holds keys pressed during work).
std::string keyScriptOf(const SoakSteps& steps);
// A key script (with KEY@N tokens too) as inputs; dump steps are dropped.
bool stepsOfKeyScript(const std::string& script, SoakSteps& steps, std::string& error);

// For the soak's own tests: a routine run at every wait just before the
// checks, to plant a fault (nullptr: none).
void setSoakSabotage(void (*sabotage)());
