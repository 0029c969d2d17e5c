/*
 * Drives the menus with scripted key strings and checks the screen, cursor, mode or data they
 * leave behind. Most tests go through runScenario, which starts from the title again on each call
 * and leaves its end state in globals such as machine, cloud and stats. The helpers currentState,
 * currentScreen and pixel read that state, so checks must come before the next run. The
 * promptChoice and text box tests skip the scenario and call the drawing code directly on a
 * freshly reset machine.
 */
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/script/key_script.h"
#include "platform/services.h"
#include "platform/text_screen.h"
#include "shell/expected_screens.h"
#include "stats/cloud_generators.h"
#include "stats/point_cloud.h"
#include "stats/uniform_random.h"
#include "support/scenario.h"

namespace {

struct MenuCase {
  const char* name;
  std::string script;  // reaches the menu
  ExpectedScreen (*screen)();
  int promptRow;
  int promptEnd;  // the column right after the prompt
  // Digits the menu must ignore. They are appended straight to script, so script has to end in a
  // space.
  const char* otherDigits;
  const char* firstChoice;  // an accepted key, and the screen it leads to
  const char* nextScreen;
};

const MenuCase menus[] = {
    {"options menu", toOptions, optionsMenuScreen, 20, 37, "3 4 5 6 7 8 9", "2", "source"},
    {"source menu", toSource, sourceMenuScreen, 21, 32, "0 5 6 7 8 9", "3", "example"},
    {"example menu", toExample, exampleMenuScreen, 23, 39, "0 6 7 8 9", "1", "exercise"},
    {"exercise menu", toExercise, exerciseMenuScreen, 23, 32, "0 5 6 7 8 9", "4", "options"},
};

// Takes one snapshot of the state for its three checks; where names the menu in a failure, since
// the callers loop over a table.
void expectCursorAt(int row, int column, bool visible, const std::string& where) {
  const auto cursor = currentState()["cursor"];
  EXPECT_EQ(cursor["row"], row) << where;
  EXPECT_EQ(cursor["col"], column) << where;
  EXPECT_EQ(cursor["visible"], visible) << where;
}

TEST(Menus, EachMenuShowsItsTextsAndColoursAndWaitsWithTheCursorAfterThePrompt) {
  for (const MenuCase& menu : menus) {
    runScenario(menu.script);
    expectScreen(menu.screen(), menu.name);
    EXPECT_EQ(currentState()["mode"], "text") << menu.name;
    expectCursorAt(menu.promptRow, menu.promptEnd, true, menu.name);
  }
}

TEST(Menus, EveryKeyButTheMenusDigitsIsIgnoredWithoutEcho) {
  // The leading space keeps UP apart from the last of the menu's otherDigits when the strings are
  // joined.
  const std::string otherKeys =
      " UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL ENTER ESC SPACE BKSP TAB a Z + - = . F1 F2 F3 F4 F5 F8";
  for (const MenuCase& menu : menus) {
    const std::string ignored = menu.script + menu.otherDigits + otherKeys;
    // The script ends on ignored keys, so the run stops with the menu still waiting and its screen
    // can be compared.
    runScenario(ignored);
    expectScreen(menu.screen(), std::string(menu.name) + " after ignored keys");
    expectCursorAt(menu.promptRow, menu.promptEnd, true, menu.name);
    // None of them was kept for later: the menu's own key still chooses.
    runScenario(ignored + " " + menu.firstChoice);
    EXPECT_EQ(currentScreen(), menu.nextScreen) << menu.name << " after ignored keys and " << menu.firstChoice;
  }
}

TEST(Menus, ChoiceFourOfTheExerciseMenuLeadsToTheOptionsMenu) {
  runScenario(toExercise + "4");
  expectScreen(optionsMenuScreen(), "options menu after exercise menu choice 4");
  expectCursorAt(20, 37, true, "options menu");
  // The menu table tries 2 on the options menu; here 1 is pressed, which leads to the source menu
  // as well.
  runScenario(toExercise + "4 1");
  EXPECT_EQ(currentScreen(), "source") << "the student chooses again from the start";
}

// The menu's choice must reach the generator: the cloud equals the one the
// generator builds from the same random stream.
TEST(Menus, SourceMenuBuildsTheCloudOfTheChosenSource) {
  // Keys typed at the source menu and the generateCloud arguments they must amount to. In "3 1", 3
  // opens the example menu and 1 picks the example; example is 0 where no number is chosen.
  struct Case {
    const char* keys;
    CloudSource source;
    int example;
  };
  const Case cases[] = {
      {"1", randomCloud, 0},     {"2", randomExample, 0},   {"3 1", chosenExample, 1}, {"3 2", chosenExample, 2},
      {"3 3", chosenExample, 3}, {"3 4", chosenExample, 4}, {"3 5", chosenExample, 5},
  };
  for (const Case& c : cases) {
    ScenarioOptions options;
    // Must equal the seedUniform argument below. A random number drawn by the menus before the
    // cloud is built would shift the stream and break the comparison.
    options.seed = 7;
    runScenario(toSource + c.keys, options);
    EXPECT_EQ(currentScreen(), "exercise") << c.keys;
    // Copied first, because generateCloud below writes to the same global.
    const PointCloud built = cloud;
    // Emptied so that points left by the scenario cannot make the comparison pass.
    cloud = PointCloud{};
    seedUniform(7);
    generateCloud(c.source, c.example);
    EXPECT_EQ(built.n, cloud.n) << c.keys;
    // Points are numbered from 1, so slot 0 is not compared.
    for (int i = 1; i <= 20; ++i) {
      EXPECT_EQ(built.x[i], cloud.x[i]) << "source keys " << c.keys << ", x of point " << i;
      EXPECT_EQ(built.y[i], cloud.y[i]) << "source keys " << c.keys << ", y of point " << i;
    }
  }
}

TEST(Menus, SourceMenuChoiceFourLetsTheStudentBuildTheCloud) {
  runScenario(toSource + "4");
  EXPECT_EQ(currentScreen(), "graphics");
}

TEST(Menus, ExerciseChoicesStartOnTheDrawnPlotWithTheStatisticsComputed) {
  for (const std::string choice : {"1", "2", "3"}) {
    runScenario(toExercise + choice);
    EXPECT_EQ(currentState()["mode"], "graphics") << "exercise " << choice;
    EXPECT_NE(pixel(0, 100), 0) << "left side of the plot frame, exercise " << choice;
    EXPECT_NE(pixel(200, 100), 0) << "right side of the plot frame, exercise " << choice;
    // Kept before computeStats overwrites the global. Equal values show that the exercise had
    // already computed them for the current cloud.
    const CloudStats seen = stats;
    computeStats();
    EXPECT_EQ(seen.sumX, stats.sumX) << "exercise " << choice;
    EXPECT_EQ(seen.r, stats.r) << "exercise " << choice;
    EXPECT_EQ(seen.slope, stats.slope) << "exercise " << choice;
    // Rules out a match between two sets of zeros.
    EXPECT_NE(stats.sumX, 0.0f) << "exercise " << choice;
  }
}

// promptChoice on its own, to see the echo that the next screen replaces.
class PromptChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMachine();
    setTextColour(7, 1, 1);
    clearTextScreen();
  }

  // Runs promptChoice with the keys; false when the keys ran out first.
  bool choose(const std::string& keys, const std::string& accepted, int& value) {
    std::string error;
    EXPECT_TRUE(checkKeyScript(keys, error)) << error;
    HeadlessBackend backend(KeyScriptReader(keys), nullptr);
    // Declared after backend, so it is destroyed first and does not outlive the object it points
    // to.
    const ServicesScope services({.backend = &backend});
    try {
      // If the keys run out, the exception skips the assignment and value keeps what the caller
      // put there.
      value = promptChoice(20, 15, prompt, accepted);
    } catch (const ScriptEnded&) {
      return false;
    }
    return true;
  }

  // In code page 437 the ó is a single byte, so the prompt is 22 bytes for 22 screen cells.
  const std::string prompt = cp437("Quina opció escolliu? ");
};

TEST_F(PromptChoice, EchoesTheAcceptedDigitAfterThePromptAndHidesTheCursor) {
  struct Case {
    const char* keys;
    const char* accepted;
    int value;
  };
  const Case cases[] = {
      {"3 x ENTER UP F1 1", "012", 1},
      {"9 0", "012", 0},
      {"0 ESC 4", "1234", 4},
      {"6 5", "12345", 5},
  };
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, not per case, so the screen and cursor are reset here.
    SetUp();
    int value = -1;
    ASSERT_TRUE(choose(c.keys, c.accepted, value)) << c.keys;
    EXPECT_EQ(value, c.value) << c.keys;
    // 24 cells: 22 of prompt, the digit, and a blank showing that nothing follows it.
    EXPECT_EQ(textAt(20, 15, 24), "Quina opció escolliu? " + std::to_string(c.value) + " ") << c.keys;
    // Two hex digits per cell, text colour then background. The prompt fills columns 15 to 36, so
    // the digit is in column 37, at offset 36 * 2.
    EXPECT_EQ(screenColours(20).substr(36 * 2, 2), "71") << "the echoed digit, " << c.keys;
    EXPECT_FALSE(machine.cursorVisible) << c.keys;
    EXPECT_EQ(machine.row, 21) << "printed with line end, " << c.keys;
    EXPECT_EQ(machine.column, 1) << "printed with line end, " << c.keys;
  }
}

TEST_F(PromptChoice, WaitsWithTheCursorVisibleAndEchoesNothingElse) {
  int value = -1;
  // None of these keys is accepted, so the script ends while promptChoice is still waiting.
  ASSERT_FALSE(choose("3 x ENTER UP F1 SPACE", "012", value));
  EXPECT_EQ(textAt(20, 15, 24), "Quina opció escolliu?   ");
  EXPECT_TRUE(machine.cursorVisible);
  EXPECT_EQ(machine.row, 20);
  EXPECT_EQ(machine.column, 37);
}

TEST(TextBox, DrawsItsRunsInOrderAndNothingForEmptyRuns) {
  struct Case {
    int left, top, right, bottom;
    std::vector<std::string> rows;  // from the top row, columns left to right
  };
  // In the second box 4 - 3 - 1 = 0 cells lie between the corners, so its horizontal runs are
  // empty, and likewise its vertical ones.
  const Case cases[] = {
      {3, 5, 7, 8, {"┌───┐", "│   │", "│   │", "└───┘"}},
      {3, 5, 4, 6, {"┌┐", "└┘"}},  // corners in neighbouring cells
      // A box one column wide: each later corner covers an earlier one.
      {3, 5, 3, 7, {"┐", "│", "└"}},
  };
  for (const Case& c : cases) {
    resetMachine();
    setTextColour(14, 0);
    drawTextBox(c.left, c.top, c.right, c.bottom);
    // Reads one cell beyond the box on each side to catch stray drawing.
    for (int r = c.top - 1; r <= c.bottom + 1; ++r) {
      // Counted in cells, as the line characters take several bytes in UTF-8: columns 3 to 7 give
      // 7 - 3 + 3 = 7, five for the box and two for the margins.
      const std::size_t width = static_cast<std::size_t>(c.right - c.left + 3);
      std::string want = " ";
      if (r >= c.top && r <= c.bottom)
        want += c.rows[static_cast<std::size_t>(r - c.top)];
      else
        want += std::string(width - 2, ' ');
      want += " ";
      EXPECT_EQ(textAt(r, c.left - 1, width), want)
          << "box " << c.left << "," << c.top << "," << c.right << "," << c.bottom << ", row " << r;
    }
    // Colour 14 on 0 reads "e0"; column 3 starts at offset 4.
    EXPECT_EQ(screenColours(c.top).substr(static_cast<std::size_t>(c.left - 1) * 2, 2), "e0");
  }
}

}  // namespace
