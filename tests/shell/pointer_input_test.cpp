// A pointer action gives exactly what the keys it stands for give: for
// each rule, a script with the pointer and one with those keys, whose
// screens and states are the same.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/headless/key_script.h"
#include "platform/machine.h"
#include "support/scenario.h"

namespace {

struct Outcome {
  std::string state;
  decltype(Machine::pixels) pixels;
  std::string cells;  // text.txt and colours.txt
  ScreenMode mode;
};

std::string cellsAndColours() {
  std::string out = screenText();
  for (int row = 1; row <= 25; ++row) out += screenColours(row);
  return out;
}

Outcome run(const std::string& script) {
  const ScenarioResult result = runScenario(script);
  EXPECT_FALSE(result.scriptError) << result.error;
  return Outcome{currentState().dump(1), machine.pixels, cellsAndColours(), machine.mode};
}

bool same(const Outcome& a, const Outcome& b) {
  return a.state == b.state && a.mode == b.mode && a.pixels == b.pixels && a.cells == b.cells;
}

const std::string intro = "SPACE SPACE SPACE ";
// A user-built cloud of three points: (100, 100), (120, 110) and (80, 90),
// whose mean point is (100, 100). On the screen image a point (x, y) stands
// at (2x, 2(200 - y)): (200, 200), (240, 180) and (160, 220).
const std::string threePoints = "4 \"3\" ENTER END RIGHT*20 UP*10 END LEFT*20 DOWN*10 END ";
const std::string visualising = intro + "1 " + threePoints;
const std::string exercising = intro + "2 " + threePoints;
// F4 and the long help: the cursor waits at (96, 96), its hot spot on the
// first point.
const std::string lookingForAPoint = visualising + "F4 ";

struct Pair {
  const char* rule;
  std::string before;   // the same keys for both
  std::string pointer;  // the pointer's script
  std::string keys;     // the keys it stands for
  bool acts = true;     // false: the pointer must leave everything as it was
};

const Pair pairs[] = {
    // Any-key waits.
    {"a click anywhere on the title and the explanations", "", "CLICK:0,0 CLICK:320,200 CLICK:639,399",
     "SPACE SPACE SPACE"},
    // Menus: rows of 16 image pixels, row 11 from y 160.
    {"a click on an option line is its digit", intro, "CLICK:200,200 CLICK:120,168", "2 1"},
    {"a click on the row of an option line, left of its text", intro, "CLICK:3,205", "2"},
    {"a click on a line that continues an option", intro + "2 1 ", "CLICK:300,264", "3"},
    {"option 0 ends the program", intro, "CLICK:200,232", "0"},
    {"a click beside the options does nothing", intro, "CLICK:600,300 CLICK:10,10 CLICK:200,184 CLICK:200,328", "",
     false},
    // Waits for the space bar.
    {"a click anywhere is the space bar: the refused cloud", intro + "1 4 \"2\" ENTER END END ", "CLICK:100,100",
     "SPACE"},
    // Lines that name one key: labels of the visualisation mode.
    {"the labels of F1, F2 and F3", visualising, "CLICK:430,95 CLICK:430,155 CLICK:540,215", "F1 F2 F3"},
    {"a label again toggles back", visualising, "CLICK:430,95 CLICK:430,215 CLICK:430,95", "F1 F3 F1"},
    {"the label of F9", visualising, "CLICK:430,345", "F9"},
    {"the label of F10", visualising, "CLICK:430,365", "F10"},
    {"clicks on the legend and the plot of the visualisation do nothing", visualising,
     "CLICK:425,45 CLICK:200,200 CLICK:100,300", "", false},
    // Placing points.
    {"a click on the plot places the point there", intro + "1 4 \"3\" ENTER ",
     "CLICK:260,150 CLICK:2,2 CLICK:399,399",
     "RIGHT*30 UP*25 END LEFT*96 UP*96 END RIGHT*96 DOWN*92 END"},
    {"a drag places the point where it is released", intro + "1 4 \"2\" ENTER ",
     "DRAG:200,200,300,300 DRAG:10,390,201,201", "RIGHT*50 DOWN*50 END END"},
    {"a click on the panel or at the N prompt places nothing", intro + "1 4 ",
     "CLICK:500,100 CLICK:500,270 CLICK:100,100", "", false},
    // Moving a point.
    {"a click captures a point, a second click fixes it", lookingForAPoint,
     "CLICK:240,180 CLICK:300,100", "RIGHT*20 UP*10 HOME RIGHT*30 UP*40 END"},
    {"a click within 3 pixels captures the point", lookingForAPoint, "CLICK:244,184", "RIGHT*20 UP*10 HOME"},
    {"a drag carries a point and fixes it where it is released", lookingForAPoint, "DRAG:160,220,200,300",
     "LEFT*20 DOWN*10 HOME RIGHT*20 DOWN*40 END"},
    {"a click away from every point moves the cursor there", lookingForAPoint, "CLICK:300,300",
     "RIGHT*50 DOWN*50"},
    {"an END refused beeps and keeps the point held", intro + "1 4 \"2\" ENTER END RIGHT*20 END F4 ",
     "CLICK:240,200 CLICK:200,150", "RIGHT*20 HOME LEFT*20 UP*25 END"},
    // The question after a move, "altre punt (s/n)?" at (220, 190): s at x 268, n at 276.
    {"(s/n): n goes back to the visualisation", lookingForAPoint + "HOME END ", "CLICK:554,385", "n"},
    {"(s/n): s, then the short help's HOME line captures", lookingForAPoint + "HOME END ",
     "CLICK:538,385 CLICK:450,135", "s HOME"},
    {"(s/n): the slash and the parentheses are no key", lookingForAPoint + "HOME END ",
     "CLICK:546,385 CLICK:530,385 CLICK:562,385", "", false},
    {"the short help's END and CURSORS lines are not taken while looking",
     lookingForAPoint + "HOME END s ", "CLICK:450,165 CLICK:450,105", "", false},
    // Exercise 1: answers on lines of their own, labels, the space bar.
    {"exercise 1: an answer line, a label during the space wait, the space bar, an option line",
     exercising + "1 ", "CLICK:450,165 CLICK:420,35 CLICK:100,100 CLICK:460,245", "+ F1 SPACE 3"},
    {"exercise 1: the other answer lines", exercising + "1 ", "CLICK:500,200", "0"},
    {"exercise 1: the question's own lines are no answer", exercising + "1 ", "CLICK:430,115 CLICK:100,100", "",
     false},
    // Exercise 3: keys inside sentences.
    {"exercise 3: (+), (-) and (s/n) inside sentences", exercising + "3 ",
     "CLICK:240,180 CLICK:300,100 CLICK:482,105 CLICK:10,10 CLICK:594,165 CLICK:10,10 CLICK:554,385",
     "RIGHT*20 UP*10 HOME RIGHT*30 UP*40 END + SPACE - SPACE n"},
    {"exercise 3: the words of a sentence are no key", exercising + "3 HOME END ", "CLICK:420,105 CLICK:470,105",
     "", false},
    // Exercise 2: the short help's lines and turning the line.
    {"exercise 2: the long help's space bar, +, -, HOME and the hint's space bar", exercising + "2 ",
     "CLICK:100,100 CLICK:450,105 CLICK:450,105 CLICK:450,125 CLICK:420,145 CLICK:100,100",
     "SPACE + + - HOME SPACE"},
    {"exercise 2: a drag a quarter turn anticlockwise about the mean point", exercising + "2 SPACE ",
     "DRAG:300,200,200,100", "+*62"},
    {"exercise 2: a drag clockwise, then the F3 label", exercising + "2 SPACE ",
     "DRAG:300,200,300,300 CLICK:440,165", "-*31 F3"},
    {"exercise 2: a drag past the half turn takes the smaller angle", exercising + "2 SPACE ",
     "DRAG:100,182,100,218", "+*14"},
    {"exercise 2: a click on the plot turns nothing", exercising + "2 SPACE ", "CLICK:300,200 CLICK:100,100", "",
     false},
};

TEST(PointerInput, APointerActionGivesExactlyWhatItsKeysGive) {
  for (const Pair& pair : pairs) {
    const Outcome withPointer = run(pair.before + pair.pointer);
    const Outcome withKeys = run(pair.before + pair.keys);
    EXPECT_TRUE(same(withPointer, withKeys))
        << pair.rule << "\n  pointer: " << withPointer.state << "\n  keys:    " << withKeys.state;
    const Outcome before = run(pair.before);
    EXPECT_EQ(!same(before, withKeys), pair.acts) << pair.rule << ": the keys " << (pair.acts ? "changed nothing" : "acted");
  }
}

// The pointer's keys reach the program one at a time as it waits: a click
// that stands for 190 keys is not cut short by the 15-key buffer, and the
// next token comes only after them.
TEST(PointerInput, ManyKeysOfOneClickAllArriveBeforeTheNextToken) {
  const std::string placing = intro + "1 4 \"2\" ENTER ";
  const Outcome withPointer = run(placing + "CLICK:2,2 CLICK:399,399 dump:x");
  const Outcome withKeys = run(placing + "LEFT*96 UP*96 END RIGHT*96 DOWN*92 END");
  EXPECT_TRUE(same(withPointer, withKeys));
  EXPECT_EQ(currentState()["cloud"]["x"], nlohmann::json({4.0, 196.0}));
  EXPECT_EQ(currentState()["cloud"]["y"], nlohmann::json({196.0, 7.0}));
}

TEST(PointerTokens, AreParsedAndBadOnesNamed) {
  struct Case {
    const char* token;
    bool ok;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool drag = false;
  };
  const Case cases[] = {
      {"CLICK:0,0", true, 0, 0, 0, 0, false},
      {"CLICK:639,399", true, 639, 399, 639, 399, false},
      {"DRAG:1,2,3,4", true, 1, 2, 3, 4, true},
      {"CLICK:640,0", false},
      {"CLICK:0,400", false},
      {"CLICK:1", false},
      {"CLICK:1,2,3", false},
      {"CLICK:-1,2", false},
      {"DRAG:1,2,3", false},
      {"CLICK:a,b", false},
      {"CLICK:", false},
  };
  for (const Case& c : cases) {
    KeyScript script;
    std::string error;
    const bool ok = parseKeyScript(c.token, script, error);
    EXPECT_EQ(ok, c.ok) << c.token << ": " << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.token), std::string::npos) << error;
      continue;
    }
    ASSERT_EQ(script.steps.size(), 1u) << c.token;
    const ScriptStep& s = script.steps[0];
    EXPECT_EQ(s.kind, ScriptStep::Pointer) << c.token;
    EXPECT_EQ((std::array<int, 4>{s.x1, s.y1, s.x2, s.y2}), (std::array<int, 4>{c.x1, c.y1, c.x2, c.y2})) << c.token;
    EXPECT_EQ(s.drag, c.drag) << c.token;
  }
}

}  // namespace
