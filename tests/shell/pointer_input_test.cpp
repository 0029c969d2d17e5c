// A pointer action gives exactly what the keys it stands for give: for
// each rule, a script with the pointer and one with those keys, whose
// screens and states are the same.

#include "shell/pointer_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "activities/additions.h"
#include "platform/key.h"
#include "platform/machine.h"
#include "platform/pointer.h"
#include "platform/screen_text.h"
#include "platform/script/key_script.h"
#include "support/scenario.h"
#include "support/script_steps.h"
#include "texts/answers.h"
#include "texts/catalogue.h"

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
    {"a click on the plot places the point there", intro + "1 4 \"3\" ENTER ", "CLICK:260,150 CLICK:2,2 CLICK:399,399",
     "RIGHT*30 UP*25 END LEFT*96 UP*96 END RIGHT*96 DOWN*92 END"},
    {"a drag places the point where it is released", intro + "1 4 \"2\" ENTER ",
     "DRAG:200,200,300,300 DRAG:10,390,201,201", "RIGHT*50 DOWN*50 END END"},
    {"a click on the panel or at the N prompt places nothing", intro + "1 4 ",
     "CLICK:500,100 CLICK:500,270 CLICK:100,100", "", false},
    // Moving a point.
    {"a click captures a point, a second click fixes it", lookingForAPoint, "CLICK:240,180 CLICK:300,100",
     "RIGHT*20 UP*10 HOME RIGHT*30 UP*40 END"},
    {"a click within 3 pixels captures the point", lookingForAPoint, "CLICK:244,184", "RIGHT*20 UP*10 HOME"},
    {"a drag carries a point and fixes it where it is released", lookingForAPoint, "DRAG:160,220,200,300",
     "LEFT*20 DOWN*10 HOME RIGHT*20 DOWN*40 END"},
    {"a click away from every point moves the cursor there", lookingForAPoint, "CLICK:300,300", "RIGHT*50 DOWN*50"},
    {"an END refused beeps and keeps the point held", intro + "1 4 \"2\" ENTER END RIGHT*20 END F4 ",
     "CLICK:240,200 CLICK:200,150", "RIGHT*20 HOME LEFT*20 UP*25 END"},
    // The question after a move, "altre punt (s/n)?" at (220, 190): s at x 268, n at 276.
    {"(s/n): n goes back to the visualisation", lookingForAPoint + "HOME END ", "CLICK:554,385", "n"},
    {"(s/n): s, then the short help's HOME line captures", lookingForAPoint + "HOME END ",
     "CLICK:538,385 CLICK:450,135", "s HOME"},
    {"(s/n): the slash and the parentheses are no key", lookingForAPoint + "HOME END ",
     "CLICK:546,385 CLICK:530,385 CLICK:562,385", "", false},
    {"the short help's END and CURSORS lines are not taken while looking", lookingForAPoint + "HOME END s ",
     "CLICK:450,165 CLICK:450,105", "", false},
    // Exercise 1: answers on lines of their own, labels, the space bar.
    {"exercise 1: an answer line, a label during the space wait, the space bar, an option line", exercising + "1 ",
     "CLICK:450,165 CLICK:420,35 CLICK:100,100 CLICK:460,245", "+ F1 SPACE 3"},
    {"exercise 1: the other answer lines", exercising + "1 ", "CLICK:500,200", "0"},
    {"exercise 1: the question's own lines are no answer", exercising + "1 ", "CLICK:430,115 CLICK:100,100", "", false},
    // Exercise 3: keys inside sentences.
    {"exercise 3: (+), (-) and (s/n) inside sentences", exercising + "3 ",
     "CLICK:240,180 CLICK:300,100 CLICK:482,105 CLICK:10,10 CLICK:594,165 CLICK:10,10 CLICK:554,385",
     "RIGHT*20 UP*10 HOME RIGHT*30 UP*40 END + SPACE - SPACE n"},
    {"exercise 3: the words of a sentence are no key", exercising + "3 HOME END ", "CLICK:420,105 CLICK:470,105", "",
     false},
    // Exercise 2: the short help's lines and turning the line.
    {"exercise 2: the long help's space bar, +, -, HOME and the hint's space bar", exercising + "2 ",
     "CLICK:100,100 CLICK:450,105 CLICK:450,105 CLICK:450,125 CLICK:420,145 CLICK:100,100", "SPACE + + - HOME SPACE"},
    {"exercise 2: a drag a quarter turn anticlockwise about the mean point", exercising + "2 SPACE ",
     "DRAG:300,200,200,100", "+*62"},
    {"exercise 2: a drag clockwise, then the F3 label", exercising + "2 SPACE ", "DRAG:300,200,300,300 CLICK:440,165",
     "-*31 F3"},
    {"exercise 2: a drag past the half turn takes the smaller angle", exercising + "2 SPACE ", "DRAG:100,182,100,218",
     "+*14"},
    // The mean (114, 108) is drawn on graphics pixel (114, 92), image pixels
    // 228-229 and 184-185: about their middle the drag turns 80 steps (about
    // their corner, 79).
    {"exercise 2: the angle is measured about the middle of the mean's pixel",
     intro + "2 4 \"2\" ENTER RIGHT*4 UP*8 END RIGHT*24 UP*8 END 2 SPACE ", "DRAG:315,51,315,319", "-*80"},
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
    EXPECT_EQ(!same(before, withKeys), pair.acts)
        << pair.rule << ": the keys " << (pair.acts ? "changed nothing" : "acted");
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

// A random point at y = 4 lies below every hot spot: a click on it moves the
// cursor to the nearest place it can take and captures nothing, as HOME
// there would capture nothing.
TEST(PointerInput, APointTheCursorCannotReachIsNotCaptured) {
  ScenarioOptions options;
  // The first point (100, 4), the others on a rising diagonal.
  options.uniform = {0.5f, 0.0f};
  for (int i = 2; i <= 20; ++i) {
    options.uniform.push_back(static_cast<float>(i) / 25);
    options.uniform.push_back(static_cast<float>(i) / 25 + 0.01f);
  }
  const std::string looking = intro + "1 1 F4 ";
  runScenario(looking + "CLICK:200,392", options);
  const nlohmann::json withPointer = currentState();
  const std::string pixels(reinterpret_cast<const char*>(machine.pixels.data()), sizeof machine.pixels);
  runScenario(looking + "DOWN*92", options);
  EXPECT_EQ(withPointer, currentState());
  EXPECT_EQ(pixels, std::string(reinterpret_cast<const char*>(machine.pixels.data()), sizeof machine.pixels));
  EXPECT_EQ(withPointer["cloud"]["y"][0], 4.0);
  // Still looking: HOME captures nothing, and the panel stays clear.
  runScenario(looking + "CLICK:200,392 HOME END dump:x", options);
  EXPECT_EQ(currentState()["screenText"], nlohmann::json::array());
}

// A whole lesson on a generated cloud with the pointer alone: the menus,
// the toggles, moving points, the three exercises.
TEST(PointerInput, AWholeLessonWithThePointerAlone) {
  // The first point of the cloud the keys leave that the cursor can take.
  const auto reachablePoint = [](const std::string& keys) {
    runScenario(keys);
    const nlohmann::json c = currentState()["cloud"];
    for (std::size_t i = 0; i < c["x"].size(); ++i) {
      const int y = static_cast<int>(c["y"][i].get<float>());
      if (y >= 7) return std::array<int, 2>{static_cast<int>(c["x"][i].get<float>()), y};
    }
    return std::array<int, 2>{0, 0};
  };
  const auto image = [](int x, int y) {  // data units to an image pixel
    return std::to_string(2 * x) + "," + std::to_string(2 * (200 - y));
  };
  // Keys that carry a cursor from hot spot (x0, y0) to (x1, y1).
  const auto arrows = [](int x0, int y0, int x1, int y1) {
    std::string keys;
    if (x1 != x0) keys += (x1 > x0 ? "RIGHT*" : "LEFT*") + std::to_string(std::abs(x1 - x0)) + " ";
    if (y1 != y0) keys += (y1 < y0 ? "DOWN*" : "UP*") + std::to_string(std::abs(y1 - y0)) + " ";
    return keys;
  };

  // The visualisation of a random cloud: F1, F2, F3; F4 and a point
  // dragged, "n"; then F9.
  std::string pointer = "CLICK:9,9 CLICK:9,9 CLICK:9,9 CLICK:200,168 CLICK:120,168 ";
  std::string keys = intro + "1 1 ";
  pointer += "CLICK:430,95 CLICK:430,155 CLICK:430,215 CLICK:430,325 ";
  keys += "F1 F2 F3 F4 ";
  std::array<int, 2> point = reachablePoint(keys);
  int x = point[0];
  int y = point[1];
  int toX = x > 150 ? x - 20 : x + 20;
  int toY = y > 150 ? y - 10 : y + 10;
  pointer += "DRAG:" + image(x, y) + "," + image(toX, toY) + " CLICK:554,385 CLICK:430,345 ";
  keys += arrows(100, 100, x, y) + "HOME " + arrows(x, y, toX, toY) + "END n F9 ";

  // The exercises on the first prepared example. Exercise 1: the sign, the
  // space bar, a wrong interval, the space bar, the right one.
  pointer += "CLICK:200,200 CLICK:120,232 CLICK:130,168 CLICK:200,200 CLICK:450,165 CLICK:9,9 ";
  keys += "2 3 1 1 + SPACE ";
  runScenario(keys);
  const float r = currentState()["stats"]["r"];
  const int rightClass = std::fabs(r) <= 0.2f   ? 1
                         : std::fabs(r) <= 0.4f ? 2
                         : std::fabs(r) <= 0.6f ? 3
                         : std::fabs(r) <= 0.8f ? 4
                                                : 5;
  const int wrongClass = rightClass == 1 ? 2 : 1;
  const auto optionLine = [](int k) { return "CLICK:460," + std::to_string(16 * (12 + k) + 8) + " "; };
  pointer += optionLine(wrongClass) + "CLICK:9,9 " + optionLine(rightClass) + "CLICK:9,9 ";
  keys += std::to_string(wrongClass) + " SPACE " + std::to_string(rightClass) + " SPACE ";

  // Exercise 2: the long help's space bar, a drag that turns the line, HOME,
  // the space bar, the F3 label and the last space bar.
  pointer += "CLICK:200,200 CLICK:9,9 DRAG:300,200,300,300 CLICK:420,145 CLICK:9,9 CLICK:440,165 CLICK:9,9 ";
  keys += "2 SPACE ";
  runScenario(keys);
  const double meanX = currentState()["stats"]["meanX"].get<float>();
  const double meanY = currentState()["stats"]["meanY"].get<float>();
  // About the middle of the mean's pixel: half a pixel right of the mean
  // and half a pixel below it.
  const double centreX = meanX + 0.5;
  const double centreY = meanY - 0.5;
  double turn = std::atan2(50 - centreY, 150 - centreX) - std::atan2(100 - centreY, 150 - centreX);
  if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
  if (turn <= -std::numbers::pi) turn += 2 * std::numbers::pi;
  const int steps = static_cast<int>(std::trunc(turn / 0.025));
  if (steps != 0) keys += (steps < 0 ? "-*" : "+*") + std::to_string(std::abs(steps)) + " ";
  keys += "HOME SPACE F3 SPACE ";

  // Exercise 3: a click on a point, a click to fix it, the answers inside
  // the sentences, the space bars and "n"; then the menu's line 4.
  pointer += "CLICK:200,232 ";
  keys += "3 ";
  point = reachablePoint(keys);
  x = point[0];
  y = point[1];
  toX = x > 150 ? x - 10 : x + 10;
  pointer += "CLICK:" + image(x, y) + " CLICK:" + image(toX, y) +
             " CLICK:482,105 CLICK:9,9 CLICK:594,165 CLICK:9,9 CLICK:554,385 CLICK:200,296";
  keys += arrows(100, 100, x, y) + "HOME " + arrows(x, y, toX, y) + "END + SPACE - SPACE n 4";

  const Outcome withPointer = run(pointer);
  const Outcome withKeys = run(keys);
  EXPECT_TRUE(same(withPointer, withKeys)) << "\n  pointer: " << withPointer.state << "\n  keys:    " << withKeys.state;
  // Back at the options menu, with both long helps seen on the way.
  EXPECT_EQ(currentState()["screenText"][3], "Disposeu de les següents opcions de treball:");
  EXPECT_EQ(currentState()["flags"], nlohmann::json({{"moveHelpSeen", true}, {"fitHelpSeen", true}}));
}

// Records, for each press, the keys the program's translation gives for it.
class RecordedPointer final : public PointerListener {
 public:
  void pressed(int x, int y, const PointerDevice& device) override {
    actions.emplace_back();
    inner_.pressed(x, y, device);
  }
  void moved(int x, int y) override { inner_.moved(x, y); }
  void released(int x, int y) override { inner_.released(x, y); }
  bool nextKey(Key& key) override {
    if (!inner_.nextKey(key)) return false;
    if (!actions.empty()) actions.back().push_back(key);
    return true;
  }
  void forget() override { inner_.forget(); }

  std::vector<std::vector<Key>> actions;

 private:
  PointerListener& inner_ = pointerInput();
};

std::string tokenOf(const Key& key) {
  if (key.kind == Key::Char) return key.ch == ' ' ? "SPACE" : std::string(1, static_cast<char>(key.ch));
  if (key.code >= keycode::f1 && key.code <= keycode::f10) return "F" + std::to_string(key.code - keycode::f1 + 1);
  switch (key.code) {
    case keycode::home:
      return "HOME";
    case keycode::end:
      return "END";
    case keycode::up:
      return "UP";
    case keycode::down:
      return "DOWN";
    case keycode::left:
      return "LEFT";
    case keycode::right:
      return "RIGHT";
    default:
      return "?";
  }
}

// Random lessons of keys, clicks and drags, with every activity reached:
// the keys the pointer gave, replayed as a key script in their place, give
// the same screens and states. No pointer action loops or gives a key the
// program would not take there.
class PointerInLanguage : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override { setLanguage(GetParam()); }
  void TearDown() override { setLanguage(Language::catalan); }
};

TEST_P(PointerInLanguage, RandomClicksAndDragsGiveWhatTheirKeysGive) {
  std::mt19937 random(7);
  const std::vector<std::string> starts = {intro + "1 1 ",    intro + "1 4 \"3\" ENTER ", visualising + "F4 ",
                                           exercising + "1 ", exercising + "2 SPACE ",    exercising + "3 ",
                                           intro + "2 3 2 ",  intro + "1 3 5 F4 "};
  const std::vector<std::string> keys = {"SPACE", "1",  "2",  "3",  "+",    "-",   "=",    "s",     "n",  "y",
                                         "F1",    "F2", "F3", "F4", "HOME", "END", "LEFT", "RIGHT", "UP", "DOWN"};
  const auto coordinate = [&](int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); };
  for (int lesson = 0; lesson < 120; ++lesson) {
    std::string script = starts[static_cast<std::size_t>(lesson) % starts.size()];
    std::vector<std::string> tokens;
    for (int t = 0; t < 40; ++t) {
      const int kind = coordinate(10);
      if (kind < 2) {
        tokens.push_back(keys[static_cast<std::size_t>(coordinate(static_cast<int>(keys.size())))]);
      } else if (kind < 4) {
        // A drag, mostly on the plot.
        tokens.push_back("DRAG:" + std::to_string(coordinate(420)) + "," + std::to_string(coordinate(400)) + "," +
                         std::to_string(coordinate(640)) + "," + std::to_string(coordinate(400)));
      } else {
        tokens.push_back("CLICK:" + std::to_string(coordinate(640)) + "," + std::to_string(coordinate(400)));
      }
    }
    // No F10 by chance: the lesson must go on to its end.
    std::erase_if(tokens, [](const std::string& t) { return t == "F9" || t == "F10"; });
    RecordedPointer recorded;
    ScenarioOptions options;
    options.pointer = &recorded;
    std::string withPointer = script;
    for (const std::string& t : tokens) withPointer += t + " ";
    runScenario(withPointer, options);
    const Outcome pointed{currentState().dump(1), machine.pixels, cellsAndColours(), machine.mode};

    std::string replay = script;
    std::size_t action = 0;
    for (const std::string& t : tokens) {
      if (t.rfind("CLICK:", 0) != 0 && t.rfind("DRAG:", 0) != 0) {
        replay += t + " ";
        continue;
      }
      if (action == recorded.actions.size()) break;  // the program ended before this press
      for (const Key& key : recorded.actions[action]) replay += tokenOf(key) + " ";
      ++action;
    }
    const Outcome typed = run(replay);
    ASSERT_TRUE(same(pointed, typed)) << "lesson " << lesson << "\n  pointer: " << withPointer
                                      << "\n  keys:    " << replay;
  }
}

// Every place a screen publishes for a key, in every language: a click at
// its middle gives what the key gives. Nothing here knows where a text
// stands: the places come from the screens that drew them.
struct AdditionsScope {
  explicit AdditionsScope(bool on) { extensionsOn = on; }
  ~AdditionsScope() { extensionsOn = false; }
};

TEST_P(PointerInLanguage, EveryPlaceOfTheMainScreensGivesItsKey) {
  const std::string yes(1, yesKey());
  const std::string no(1, noKey());
  const std::string moving = exercising + "3 RIGHT*20 UP*10 HOME RIGHT*30 UP*40 END ";
  const struct {
    const char* screen;
    std::string before;
    std::vector<Key> mustHave;
    bool additions = false;
  } screens[] = {
      {"the options menu", intro, {Key::character('0'), Key::character('1'), Key::character('2')}},
      {"the cloud menu", intro + "1 ", {Key::character('4')}},
      {"the exercises menu", exercising, {Key::character('3')}},
      {"the parameters on view", visualising, {Key::extended(keycode::f1), Key::extended(keycode::f10)}},
      {"another point?",
       lookingForAPoint + "HOME END ",
       {Key::character(static_cast<std::uint8_t>(yesKey())), Key::character(static_cast<std::uint8_t>(noKey()))}},
      {"the short help of moving a point", lookingForAPoint + "HOME END " + yes + " ", {Key::extended(keycode::home)}},
      {"the sign of r", exercising + "1 ", {Key::character('+'), Key::character('-'), Key::character('0')}},
      {"the interval of r", exercising + "1 + SPACE ", {Key::character('1'), Key::character('5')}},
      {"the regression line's short help",
       exercising + "2 SPACE ",
       {Key::character('+'), Key::extended(keycode::home)}},
      {"the question on |r|", moving, {Key::character('+'), Key::character('=')}},
      {"the question on the |slope|", moving + "+ SPACE ", {Key::character('-'), Key::character('=')}},
      {"another point? in the exercise",
       moving + "+ SPACE - SPACE ",
       {Key::character(static_cast<std::uint8_t>(yesKey()))}},
      {"the parameters on view with the additions", visualising, {Key::extended(functionKeyCode(5))}, true},
      {"the residuals on view", visualising + "F5 ", {Key::extended(functionKeyCode(5))}, true},
      {"the regression line with the additions",
       exercising + "2 SPACE ",
       {Key::extended(functionKeyCode(5)), Key::character('+')},
       true},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.screen);
    const AdditionsScope additions(screen.additions);
    const Outcome before = run(screen.before);
    const std::vector<ClickTarget> targets = clickTargets();
    for (const Key& key : screen.mustHave)
      EXPECT_TRUE(std::any_of(targets.begin(), targets.end(), [&](const ClickTarget& t) { return t.key == key; }))
          << "no place for " << tokenOf(key);
    for (const ClickTarget& t : targets) {
      // Where the characters of a sentence stand for the key, their middle;
      // a line's middle otherwise.
      const bool characters = t.right > t.left;
      const int x = characters ? (t.left + t.right) / 2 : (t.lineLeft + t.lineRight) / 2;
      const int y = (t.top + t.bottom) / 2;
      const Outcome withPointer = run(screen.before + "CLICK:" + std::to_string(x) + "," + std::to_string(y));
      const Outcome withKey = run(screen.before + tokenOf(t.key));
      // A place the wait does not take gives nothing (the short help's END
      // while the cursor looks for a point); those that must be there act.
      const bool wanted = std::find(screen.mustHave.begin(), screen.mustHave.end(), t.key) != screen.mustHave.end();
      EXPECT_TRUE(same(withPointer, withKey) || (!wanted && same(withPointer, before)))
          << tokenOf(t.key) << " at (" << x << ", " << y << ")";
      if (wanted) {
        EXPECT_FALSE(same(withPointer, before)) << tokenOf(t.key) << " at (" << x << ", " << y << ") did nothing";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PointerInLanguage,
                         ::testing::Values(Language::catalan, Language::spanish, Language::english),
                         [](const auto& info) { return std::string(codeOf(info.param)); });

// A hand that sweeps to and fro before it lets go: each move of a DRAG
// becomes a sweep across the plot, given one at a time whenever the
// translation has caught up, then the move and the release of the token.
class SweepingPointer final : public PointerListener {
 public:
  void pressed(int x, int y, const PointerDevice& device) override { inner_.pressed(x, y, device); }
  void moved(int x, int y) override {
    for (int k = 0; k < 10; ++k) pending_.push_back({k % 2 == 0 ? 392 : 8, k % 2 == 0 ? 8 : 392});
    pending_.push_back({x, y});
  }
  void released(int x, int y) override { release_ = {x, y}; }
  bool nextKey(Key& key) override {
    while (!inner_.nextKey(key)) {
      if (!pending_.empty()) {
        inner_.moved(pending_.front()[0], pending_.front()[1]);
        pending_.erase(pending_.begin());
      } else if (release_) {
        inner_.released((*release_)[0], (*release_)[1]);
        release_.reset();
      } else {
        return false;
      }
    }
    return true;
  }
  void forget() override { inner_.forget(); }

 private:
  PointerListener& inner_ = pointerInput();
  std::vector<std::array<int, 2>> pending_;
  std::optional<std::array<int, 2>> release_;
};

TEST(PointerInput, ALongDragStillCarriesThePointToWhereItIsReleased) {
  SweepingPointer sweeping;
  ScenarioOptions options;
  options.pointer = &sweeping;
  runScenario(lookingForAPoint + "DRAG:160,220,200,300", options);
  const Outcome swept{currentState().dump(1), machine.pixels, cellsAndColours(), machine.mode};
  const Outcome withKeys = run(lookingForAPoint + "LEFT*20 DOWN*10 HOME RIGHT*20 DOWN*40 END");
  EXPECT_TRUE(same(swept, withKeys)) << "\n  swept: " << swept.state << "\n  keys:  " << withKeys.state;
}

// Every press of a script made by a finger (or a pen, or a mouse) on a
// page that shows `css` CSS pixels per pixel of the image.
class PressedBy final : public PointerListener {
 public:
  PressedBy(PointerKind kind, float css) : device_{kind, css} {}
  void pressed(int x, int y, const PointerDevice&) override { inner_.pressed(x, y, device_); }
  void moved(int x, int y) override { inner_.moved(x, y); }
  void released(int x, int y) override { inner_.released(x, y); }
  bool nextKey(Key& key) override { return inner_.nextKey(key); }
  void forget() override { inner_.forget(); }

 private:
  PointerDevice device_;
  PointerListener& inner_ = pointerInput();
};

// A 390 pixel wide phone shows the image 390 CSS pixels wide; a 1024 x 768
// tablet 1024. A finger reaches 22 CSS pixels: 36 image pixels on the
// phone, 13.75 on the tablet.
constexpr float phone = 390.0f / 640;
constexpr float tablet = 1024.0f / 640;

struct Touch {
  const char* rule;
  std::string before;
  std::string pointer;
  std::string keys;
  float css = phone;
  PointerKind kind = PointerKind::touch;
};

// The first point (120, 110) stands on image pixels 240-241, 180-181.
const Touch touches[] = {
    {"a tap 15 CSS pixels right of a point captures it", lookingForAPoint, "CLICK:265,180", "RIGHT*20 UP*10 HOME"},
    {"on the tablet too", lookingForAPoint, "CLICK:251,180", "RIGHT*20 UP*10 HOME", tablet},
    {"a pen reaches as a finger", lookingForAPoint, "CLICK:265,180", "RIGHT*20 UP*10 HOME", phone, PointerKind::pen},
    {"a tap then a drag carries the point caught", lookingForAPoint, "DRAG:265,180,300,100",
     "RIGHT*20 UP*10 HOME RIGHT*30 UP*40 END"},
    {"of two points in reach the nearer: (100, 100) at 200-201, 200-201", lookingForAPoint, "CLICK:218,193", "HOME"},
    {"beyond reach a tap only moves the cursor, as a click", lookingForAPoint, "CLICK:279,180", "RIGHT*39 UP*10"},
    {"a mouse on a page keeps the click's reach", lookingForAPoint, "CLICK:265,180", "RIGHT*32 UP*10", phone,
     PointerKind::mouse},
    {"a finger where no CSS pixels are known (the window) keeps the click's reach", lookingForAPoint, "CLICK:265,180",
     "RIGHT*32 UP*10", 0},
    // "mentat (+), ha  dismi-" has (+) on x 472-495, y 100-115; "nuit (-) o
    // no  ha can-" (-) on x 456-479, y 120-135.
    {"between two answers in sentences the nearer: (+)", exercising + "3 CLICK:240,180 CLICK:300,100 ", "CLICK:476,117",
     "+"},
    {"between two answers in sentences the nearer: (-)", exercising + "3 CLICK:240,180 CLICK:300,100 ", "CLICK:476,118",
     "-"},
    // The (s/n) of "altre punt (s/n)?": s on x 536-543, n on 552-559.
    {"the slash of (s/n), nearer to s", lookingForAPoint + "HOME END ", "CLICK:547,385", "s"},
    {"the slash of (s/n), nearer to n", lookingForAPoint + "HOME END ", "CLICK:548,385", "n"},
    // The short help: "HOME, per capturar." on y 130-145, "END,  per fixar."
    // on y 160-175; END is not taken while a point is looked for.
    {"a line the wait does not take does not compete: on END's line, HOME's", lookingForAPoint + "HOME END s ",
     "CLICK:450,160", "HOME"},
    {"and beyond reach of HOME's line, END's line does nothing", lookingForAPoint + "HOME END s ", "CLICK:450,160", "",
     tablet},
    // Exercise 1's space bar after an answer; F1's label on y 30-45.
    {"a wait for the space bar: a label in reach", exercising + "1 + ", "CLICK:430,25", "F1"},
    {"a wait for the space bar: beyond reach of the label, the space bar", exercising + "1 + ", "CLICK:430,12", "SPACE",
     tablet},
    // The options menu: "1.-" on y 160-175, "2.-" on y 192-207.
    {"between two option lines the nearer: 1", intro, "CLICK:300,183", "1"},
    {"between two option lines the nearer: 2", intro, "CLICK:300,184", "2"},
    {"the title takes a tap anywhere", "", "CLICK:600,20", "SPACE"},
};

TEST(PointerInput, AFingerTakesTheNearestOfWhatTheWaitTakesWithinItsReach) {
  for (const Touch& t : touches) {
    PressedBy finger(t.kind, t.css);
    ScenarioOptions options;
    options.pointer = &finger;
    runScenario(t.before + t.pointer, options);
    const Outcome touched{currentState().dump(1), machine.pixels, cellsAndColours(), machine.mode};
    const Outcome withKeys = run(t.before + t.keys);
    EXPECT_TRUE(same(touched, withKeys)) << t.rule << "\n  touch: " << touched.state << "\n  keys:  " << withKeys.state;
  }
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
