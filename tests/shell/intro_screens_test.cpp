/*
 * Tests the title screen and the two explanation screens: what they show, what ends their waits
 * and what follows. Most tests run a key script that stops at the screen in question, then compare
 * it with its model or ask for its name. One calls the introduction directly, without the program
 * around it, and one reads the dumps written during a run. Every script begins at the title
 * screen, so no case builds on the one before.
 */
#include "shell/intro_screens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "shell/expected_screens.h"
#include "support/scenario.h"

namespace {

// Each cell takes two digits, foreground first, so column 10 starts at index 18. Black on grey
// reads "07".
std::string cellColours(int row, int column) { return screenColours(row).substr((column - 1) * 2, 2); }

TEST(IntroScreens, EachScreenShowsItsTextsAndColoursWithTheCursorHidden) {
  struct Case {
    const char* script;
    // A function and not a finished screen, so each model is only built when its case comes up.
    ExpectedScreen (*screen)();
    const char* name;
  };
  const Case cases[] = {
      {"", titleScreen, "title screen"},
      {"SPACE", firstExplanationScreen, "first explanation screen"},
      {"SPACE SPACE", secondExplanationScreen, "second explanation screen"},
  };
  for (const Case& c : cases) {
    runScenario(c.script);
    expectScreen(c.screen(), c.name);
    EXPECT_EQ(currentState()["mode"], "text") << c.name;
    EXPECT_EQ(currentState()["cursor"]["visible"], false) << c.name;
  }
}

// Where the bands of the title screen meet, the one painted later shows.
TEST(IntroScreens, TitleBandsOverlapInTheirPaintingOrder) {
  runScenario("");
  struct Cell {
    int row;
    int column;
    const char* colours;
    const char* why;
  };
  // The pairs sit on both sides of an edge: the black band ends at column 72, so 72 gives "00" and
  // 73 gives "11". The colours are written out by hand and do not come from the model in
  // titleScreen, so they check the order of painting independently.
  const Cell cells[] = {
      {10, 72, "00", "black band over the blue one"},
      {10, 73, "11", "blue band right of the black one"},
      {12, 77, "11", "blue band right of the black one"},
      {10, 78, "07", "grey right of the blue band"},
      {13, 28, "11", "blue band below the black one"},
      {13, 27, "07", "grey left of the blue band"},
      {8, 73, "07", "grey right of the black band, above the blue one"},
      {7, 8, "07", "grey above the black band"},
      {17, 24, "07", "grey between the magenta and the blue band"},
      {19, 22, "55", "magenta band right of its text"},
      {24, 28, "11", "last row of the blue band"},
      {24, 77, "11", "last row of the blue band"},
      {25, 28, "07", "nothing scrolled under the blue band"},
      {1, 1, "07", "nothing scrolled to the top row"},
  };
  for (const Cell& c : cells)
    EXPECT_EQ(cellColours(c.row, c.column), c.colours) << "(" << c.row << ", " << c.column << "): " << c.why;
  // Three separate texts of 9, 11 and 10 characters must read as one run of 30, with neither gap
  // nor overlap.
  EXPECT_EQ(textAt(2, 1, 30), " ORTELMAN  BRESKOVIL  TULMERAQ");
}

TEST(IntroScreens, AnyKeyEndsEachWait) {
  // F8, F9 and F10 are left out because they do not act as ordinary keys; other tests cover them.
  const char* const keys[] = {"a",    "Z",    "5",     "0",    "ENTER", "ESC", "SPACE", "BKSP", "UP",
                              "DOWN", "LEFT", "RIGHT", "HOME", "END",   "F1",  "F2",    "F3",   "F4"};
  for (const std::string key : keys) {
    runScenario(key);
    EXPECT_EQ(currentScreen(), "first") << "after " << key << " on the title screen";
    // One key more for each screen, so a key that ended two waits at once, or none, would show the
    // wrong screen.
    runScenario(key + " " + key);
    EXPECT_EQ(currentScreen(), "second") << "after " << key << " on the first explanation screen";
    runScenario(key + " " + key + " " + key);
    EXPECT_EQ(currentScreen(), "options") << "after " << key << " on the second explanation screen";
  }
}

TEST(IntroScreens, F8EndsNoWaitAndChangesNothing) {
  struct Case {
    const char* script;
    ExpectedScreen (*screen)();
    const char* name;
  };
  // The models are the same as without F8, so both a wait that ended and a changed cell would
  // fail.
  const Case cases[] = {
      {"F8*3", titleScreen, "title screen"},
      {"SPACE F8*3", firstExplanationScreen, "first explanation screen"},
      {"SPACE SPACE F8*3", secondExplanationScreen, "second explanation screen"},
  };
  for (const Case& c : cases) {
    const ScenarioResult result = runScenario(c.script);
    EXPECT_FALSE(result.ended) << c.name;
    expectScreen(c.screen(), c.name);
  }
}

// The title screen counts empty polls; a key at the last one still ends
// its wait, and the explanation screens never give way by themselves.
TEST(IntroScreens, TitleScreenGivesWayAfterExactly10000EmptyPolls) {
  struct Case {
    const char* script;
    const char* screen;
  };
  // 9999 and 10000 hold the limit from both sides. A SPACE after 9999 polls still belongs to the
  // title and leads to the first explanation; after 10000 it already answers that explanation and
  // leads to the second. The waits of 50000 go well past the limit on screens that have none.
  const Case cases[] = {
      {"wait:9999", "title"},         {"wait:9999 SPACE", "first"},  {"wait:10000", "first"},
      {"wait:10000 SPACE", "second"}, {"SPACE wait:50000", "first"}, {"SPACE SPACE wait:50000", "second"},
  };
  for (const Case& c : cases) {
    runScenario(c.script);
    EXPECT_EQ(currentScreen(), c.screen) << "after " << c.script;
  }
}

TEST(IntroScreens, AKeyTypedAheadEndsTheTitleWaitAtItsFirstPoll) {
  resetMachine();
  HeadlessBackend backend(KeyScriptReader(""), nullptr);  // no more keys: the first empty poll ends the run
  const ServicesScope services({.backend = &backend});
  // Pressed before the introduction starts, so it already stands in the key buffer at the first
  // poll.
  pressKey(Key::character('a'));
  // The typed key is used up by the title, so the wait on the first explanation finds nothing and
  // ScriptEnded comes out of the call. Seeing "first" afterwards shows that the key ended one wait
  // only.
  EXPECT_THROW(IntroScreens(), ScriptEnded);
  EXPECT_EQ(currentScreen(), "first");
}

TEST(IntroScreens, DumpsDuringTheTitleWaitShowWhatTheUserSees) {
  // The process id in the name keeps test processes that run at the same time apart; the first
  // remove_all clears what an earlier process with the same id may have left.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("veldamor-intro-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  ScenarioOptions options;
  options.dumpFolder = folder.string();
  // The first dump falls one poll short of the limit, and the single wait after it crosses it.
  runScenario("wait:9999 dump:last-title-poll wait:1 dump:after", options);
  // Reads the dump line by line up to the row wanted, counted from 1. With no file the text stays
  // empty, so a missing dump cannot pass for a right one.
  auto line = [&](const char* dump, int row) {
    std::ifstream in(folder / dump / "text.txt");
    std::string text;
    for (int r = 1; r <= row; ++r) std::getline(in, text);
    return text;
  };
  EXPECT_EQ(line("last-title-poll", 2).substr(0, 9), " ORTELMAN");
  // Offset 14 is column 15, where the explanation starts.
  EXPECT_EQ(line("after", 7).substr(14, 10), "L'objectiu");
  std::filesystem::remove_all(folder);
}

TEST(IntroScreens, F9OnEachScreenLeadsToTheOptionsMenu) {
  for (const std::string before : {"", "SPACE ", "SPACE SPACE "}) {
    const ScenarioResult result = runScenario(before + "F9");
    EXPECT_FALSE(result.ended);
    expectScreen(optionsMenuScreen(), "options menu after " + before + "F9");
    // The introduction is over: a key now answers the menu.
    runScenario(before + "F9 SPACE 2");
    // Were an explanation still waiting, SPACE would have been taken by it; the menu ignores SPACE
    // and answers the 2.
    EXPECT_EQ(currentScreen(), "source") << "after " << before << "F9 SPACE 2";
  }
}

}  // namespace
