#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "activities/activity_state.h"
#include "activities/visualisation_mode.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "soak/soak_engine.h"
#include "stats/point_cloud.h"

namespace {

std::string coverage(const SoakResult& result) {
  std::string out;
  for (std::size_t s = 0; s < result.inputsOn.size(); ++s)
    out += std::string("  ") + screenName(static_cast<Screen>(s)) + ": " + std::to_string(result.inputsOn[s]) + "\n";
  return out;
}

void printFigures(const SoakOptions& options, const SoakResult& result, double seconds) {
  std::printf(
      "soak seed %u: %llu keys in %.1f s, %llu program runs, %llu passes through F9, at most %llu poll "
      "points between keys, heap %zu bytes at pass 100 and %zu at pass %llu, %llu waits on a cloud on "
      "one x\n%s",
      options.seed, static_cast<unsigned long long>(result.keys), seconds,
      static_cast<unsigned long long>(result.programRuns), static_cast<unsigned long long>(result.abandons),
      static_cast<unsigned long long>(result.maxPollsBetweenKeys), result.heapAt100, result.heapLast,
      static_cast<unsigned long long>(result.heapLastPass), static_cast<unsigned long long>(result.oneXClouds),
      coverage(result).c_str());
}

SoakResult soakAndReport(const SoakOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  const SoakResult result = runSoak(options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printFigures(options, result, seconds);
  return result;
}

// A quarter of a million keys per seed, four seeds: a million keys in all.
class SoakSeeds : public testing::TestWithParam<std::uint32_t> {};

TEST_P(SoakSeeds, RandomKeysKeepEveryInvariantAndReachEveryScreen) {
  SoakOptions options;
  options.seed = GetParam();
  options.keys = 250000;
  const SoakResult result = soakAndReport(options);
  ASSERT_FALSE(result.fault) << result.report;
  EXPECT_EQ(result.keys, options.keys);
  // A soak that never gets somewhere tests nothing there.
  for (std::size_t s = 0; s < result.inputsOn.size(); ++s) {
    const Screen screen = static_cast<Screen>(s);
    if (screen == Screen::OtherText || screen == Screen::OtherGraphics) continue;
    EXPECT_GT(result.inputsOn[s], 20u) << "the soak seldom reached " << screenName(screen) << "\n" << coverage(result);
  }
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakSeeds, testing::Values(1u, 2u, 3u, 4u));

// Ten thousand passes through F9, across every activity: the heap after
// the last is the heap after the 100th.
TEST(Soak, HeapStaysFlatOverTenThousandPassesThroughF9) {
  SoakOptions options;
  options.seed = 11;
  options.keys = 200000;
  options.abandonPerThousand = 100;
  const SoakResult result = soakAndReport(options);
  ASSERT_FALSE(result.fault) << result.report;
  ASSERT_GE(result.heapLastPass, 10000u) << "only " << result.abandons << " passes through F9";
  EXPECT_GT(result.heapAt100, 0u);
}

// bench/soak runs this one: VELDAMOR_SOAK_KEYS keys from VELDAMOR_SOAK_SEED,
// VELDAMOR_SOAK_KEYS_DURING_WORK keys per 100,000 poll points while the
// program works.
TEST(Soak, AsRequested) {
  const char* keys = std::getenv("VELDAMOR_SOAK_KEYS");
  if (keys == nullptr) GTEST_SKIP() << "set VELDAMOR_SOAK_KEYS (and VELDAMOR_SOAK_SEED) to run it";
  SoakOptions options;
  options.keys = std::strtoull(keys, nullptr, 10);
  if (const char* seed = std::getenv("VELDAMOR_SOAK_SEED"))
    options.seed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
  if (const char* during = std::getenv("VELDAMOR_SOAK_KEYS_DURING_WORK"))
    options.keysDuringWorkPer100000 = std::atoi(during);
  options.scriptFile = "soak-fault-seed" + std::to_string(options.seed) + ".keys";
  const SoakResult result = soakAndReport(options);
  ASSERT_FALSE(result.fault) << result.report;
}

// The soak itself: a planted fault is caught, shrunk to a short script and
// the printed script fails again when replayed.
TEST(SoakSelfTest, APlantedFaultIsCaughtShrunkAndReplayable) {
  const struct {
    const char* check;
    void (*sabotage)();
    std::size_t maxKeys;
  } cases[] = {
      {"finite-stats",
       [] {
         if (keyArmed(4) && viewToggles.meanShown == 1) stats.r = std::nanf("");
       },
       8},
      {"r-range",
       [] {
         if (keyArmed(4) && machine.traps.at(2).handler == hideR) stats.r = 1.5f;
       },
       8},
      {"pixel-values",
       [] {
         if (machine.mode == ScreenMode::Graphics && viewToggles.lineShown == 1) machine.pixels[100][100] = 5;
       },
       8},
      {"frame",
       [] {
         if (machine.mode == ScreenMode::Graphics && keyArmed(1) && !keyArmed(4)) machine.pixels[0][50] = 0;
       },
       12},
      {"armed-keys",
       [] {
         if (machine.mode == ScreenMode::Text && cloud.n == 20) machine.traps[2].armed = true;
       },
       8},
      // The options menu changed once a cloud exists: seen after F9 or on
      // another arrival, whichever the run meets first.
      {"after-F9|menu-screen",
       [] {
         if (machine.cells[19][14].ch == 'Q' && cloud.n == 20) machine.cells[0][79].ch = 'X';
       },
       8},
      {"menu-screen",
       [] {
         if (machine.cells[20][9].ch == 'Q' && cloud.n == 20) machine.cells[24][0].fg = 3;
       },
       8},
      {"cloud-range",
       [] {
         if (keyArmed(4)) cloud.x[1] = 300;
       },
       8},
      {"label-colour",
       [] {
         if (keyArmed(4) && viewToggles.meanShown == 1) machine.pixels[48][300] = 3;
       },
       8},
      {"plot-residue",
       [] {
         if (keyArmed(4) && machine.traps.at(2).handler == hideR) machine.pixels[2][2] = 2;
       },
       8},
      {"hang",
       [] {
         if (keyArmed(4) && viewToggles.lineShown == 1)
           for (;;) pollPoint();
       },
       8},
  };
  struct Clear {
    ~Clear() { setSoakSabotage(nullptr); }
  } clear;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check);
    setSoakSabotage(c.sabotage);
    SoakOptions options;
    options.seed = 5;
    options.keys = 50000;
    options.heapCheck = false;
    options.keysDuringWorkPer100000 = 0;
    options.shrinkSeconds = 20;
    const SoakResult result = runSoak(options);
    ASSERT_TRUE(result.fault.has_value());
    const std::string expected = std::string("|") + c.check + "|";
    EXPECT_NE(expected.find("|" + result.fault->check + "|"), std::string::npos) << result.report;
    const std::string marker = "; it fails with ";
    const std::size_t at = result.report.find(":\n", result.report.find(marker));
    ASSERT_NE(at, std::string::npos) << result.report;
    const std::string script = result.report.substr(at + 2);
    SoakSteps steps;
    std::string error;
    ASSERT_TRUE(stepsOfKeyScript(script, steps, error)) << error;
    EXPECT_LE(steps.size(), c.maxKeys) << script;
    const std::size_t seedAt = result.report.find("--seed ", result.report.find(marker) - 80);
    const std::uint32_t seed = static_cast<std::uint32_t>(std::stoul(result.report.substr(seedAt + 7)));
    const std::optional<SoakFault> again = replaySteps(steps, seed);
    ASSERT_TRUE(again.has_value()) << script;
    EXPECT_NE(expected.find("|" + again->check + "|"), std::string::npos) << again->describe();
  }
}

// Faults the soak has found, as the scripts it shrank them to; every one
// must run clean. KEY@N is a key pressed at the N-th poll point after the
// last wait, while the program works.
TEST(SoakRegressions, ScriptsThatOnceFailedRunClean) {
  const struct {
    const char* what;
    const char* script;
    bool ends;  // the program must have ended
  } cases[] = {
      // r = -1.00000048: within the rounding that r may show.
      {"eight points on one place and one beside them", "F9 2 4 9 ENTER RIGHT DOWN DOWN RIGHT DOWN LEFT END*9 1 SPACE",
       false},
      {"F3 (give up) pressed while F9 clears exercise 2", "F9 2 3 5 2 SPACE F9 F3@2", false},
      {"F3 (give up) pressed while F10 leaves exercise 2", "F9 2 3 5 2 SPACE F10 F3@2", true},
      {"F4 (move a point) pressed while F9 clears the visualisation", "F9 1 1 F9 F4@2", false},
      {"F4 (move a point) pressed while F10 leaves the visualisation", "F9 1 1 F10 F4@2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SoakSteps steps;
    std::string error;
    ASSERT_TRUE(stepsOfKeyScript(c.script, steps, error)) << error;
    const std::optional<SoakFault> fault = replaySteps(steps, 1);
    EXPECT_FALSE(fault.has_value()) << c.script << ": " << fault->describe();
    if (c.ends) {
      EXPECT_TRUE(machine.ended) << c.script << ": the program did not end";
    }
  }
}

// Replays a script in this process and exits: 0 when it runs clean, 1 with
// the fault on standard error.
[[noreturn]] void replayAndExit(const std::string& script) {
  SoakSteps steps;
  std::string error;
  if (!stepsOfKeyScript(script, steps, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::_Exit(2);
  }
  const std::optional<SoakFault> fault = replaySteps(steps, 1);
  if (fault) std::fprintf(stderr, "%s\n", fault->describe().c_str());
  std::_Exit(fault ? 1 : 0);
}

// F9 at poll points of the first move's set-up (its long help makes the
// cursors), then a point moved, in the visualisation mode and in exercise 3
// (then exercise 1, whose plot must show nothing left over). Each runs in a
// fresh process of this test program, where no cursor has been made before.
TEST(SoakRegressions, F9WhileTheFirstMoveIsSetUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"SPACE*3 1 4 2 ENTER END RIGHT END F4", "1 4 2 ENTER END RIGHT END F4 HOME UP END n"},
      {"SPACE*3 2 4 2 ENTER END RIGHT END 3", "2 4 2 ENTER END RIGHT END 3 HOME UP END + SPACE + SPACE n 1"},
  };
  for (const auto& c : cases) {
    for (int poll = 1; poll <= 300; poll += 23) {
      const std::string script = std::string(c.before) + " F9@" + std::to_string(poll) + " " + c.after;
      EXPECT_EXIT(replayAndExit(script), testing::ExitedWithCode(0), "") << script;
    }
  }
}

// F9 and F10 at every poll point of start-up, from the moment F9 is armed:
// the options menu, or the end.
TEST(SoakRegressions, F9AndF10DuringStartUp) {
  for (const char* key : {"F9", "F10"}) {
    std::string failing, first;
    for (int poll = 1; poll <= 40; ++poll) {
      const std::string script = std::string(key) + "@" + std::to_string(poll);
      SoakSteps steps;
      std::string error;
      ASSERT_TRUE(stepsOfKeyScript(script, steps, error)) << error;
      const std::optional<SoakFault> fault = replaySteps(steps, 1);
      if (!fault) continue;
      failing += " " + std::to_string(poll);
      if (first.empty()) first = script + ": " + fault->describe();
    }
    EXPECT_TRUE(failing.empty()) << key << " fails at poll points" << failing << "; the first:\n" << first;
  }
}

// Every key the soak presses, written as a script and read back, is the
// same key: the scripts that a fault prints replay it.
TEST(SoakScripts, EveryKeyAndWaitSurvivesTheRoundTrip) {
  SoakSteps steps{{Key::extended(67), 0}, {Key::extended(68), 0}, {Key{}, 10000}, {Key{}, 2}};
  for (const Key& key : soakKeys()) {
    steps.push_back({key, 0});
    steps.push_back({key, 0});
    steps.push_back({key, 0});
    steps.push_back({Key{}, 1});
  }
  const std::string script = keyScriptOf(steps);
  SoakSteps back;
  std::string error;
  ASSERT_TRUE(stepsOfKeyScript(script, back, error)) << error << "\n" << script;
  // Waits written together come back as one.
  SoakSteps expected;
  for (const SoakStep& s : steps) {
    if (s.waits > 0 && !expected.empty() && expected.back().waits > 0) {
      expected.back().waits += s.waits;
    } else {
      expected.push_back(s);
    }
  }
  EXPECT_EQ(back, expected) << script;
}

}  // namespace
