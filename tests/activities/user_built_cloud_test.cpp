/*
 * Tests the user-built cloud by running the program from its start with a script of keys, then
 * inspecting the global machine, the cloud and the state as JSON. The user first types the number
 * of points, then places each one with the cursor keys and END, and a cloud whose points share one
 * x is refused. build returns a copy of the final screen, which tests compare with the screen of
 * another script or with one drawn by hand. Each run replaces the global state, so checks on the
 * cloud or the beeps must follow the run they concern. Drawing an expected screen also overwrites
 * machine.pixels, so the copy has to be taken first.
 */
#include "activities/user_built_cloud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/cursors.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/fonts.h"
#include "platform/graphics_surface.h"
#include "platform/machine.h"
#include "stats/point_cloud.h"
#include "support/scenario.h"

namespace {

using Screen = decltype(Machine::pixels);

// Both corners belong to the box, so the loops over it use <=.
struct Box {
  int left, top, right, bottom;
};
constexpr Box wholeScreen{0, 0, 319, 199};
constexpr Box plot{0, 0, 200, 199};
constexpr Box panel{201, 0, 319, 199};
constexpr Box labelBand{202, 180, 319, 199};
// Five cells of 8 pixels, from 272 to 311. They follow "N = ", whose four cells start at x 240.
constexpr Box answerCells{272, 128, 311, 135};

// From the options menu: 1 visualisation, then 4 the user-built cloud.
Screen build(const std::string& keys) {
  // The keys before the argument lead to the question for N, so an empty argument stops at that
  // question with nothing typed.
  const ScenarioResult result = runScenario("SPACE SPACE SPACE 1 4 " + keys);
  EXPECT_FALSE(result.scriptError) << result.error;
  return machine.pixels;
}

// Goes row by row from the top left and returns an empty string if the box matches. Comparing the
// result with "" makes a failing test print the pixel and both colours.
std::string firstDifference(const Screen& expected, const Screen& got, Box box) {
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x)
      if (expected[y][x] != got[y][x]) {
        std::ostringstream out;
        // The conversion to int makes a byte-sized pixel print as a number instead of a character.
        out << "pixel (" << x << ", " << y << "): expected " << int{expected[y][x]} << ", got " << int{got[y][x]};
        return out.str();
      }
  return "";
}

// Blanks the hole in copies of both screens, so pixels inside it can never differ and the rest is
// compared as usual.
std::string firstDifferenceOutside(const Screen& expected, const Screen& got, Box hole) {
  Screen a = expected;
  Screen b = got;
  for (int y = hole.top; y <= hole.bottom; ++y)
    for (int x = hole.left; x <= hole.right; ++x) a[y][x] = b[y][x] = 0;
  return firstDifference(a, b, wholeScreen);
}

// The text is UTF-8 here and is converted to the code page when drawn. The position is in pixels.
struct PanelText {
  std::string text;
  float x, y;
};

// The texts in colour 3 on an otherwise black screen (the glyph table is
// loaded by the scenario run before).
Screen textsAlone(const std::vector<PanelText>& texts) {
  machine.pixels = Screen{};
  for (const PanelText& t : texts) drawText(cp437(t.text), 3, t.x, t.y);
  return machine.pixels;
}

const std::vector<PanelText> oneXMessage = {
    {"La variable independent  X", 208, 70},  {"ha de prendre  com a mínim", 208, 85},
    {"2 valors diferents. Intro-", 208, 100}, {"duïu  novament  els punts.", 208, 115},
    {"   Premeu l'espaiador", 208, 184},
};

std::vector<float> values(const nlohmann::json& list) { return list.get<std::vector<float>>(); }

// Leading blanks are skipped, and reading stops at the first character that cannot continue the
// number, so "12.5.3" gives 12.5 and "1 2" gives 1. A line without a number at its start gives 0.
// The letter d marks an exponent just as e does, and an exponent mark without digits is dropped,
// so "1e+" gives 1.
TEST(ReadNumber, ReadsTheDecimalNumberAtTheStartOfTheLine) {
  const struct {
    const char* line;
    float value;
  } cases[] = {
      {"7", 7},          {"  7", 7},   {"7abc", 7}, {"abc", 0},      {"", 0},         {"   ", 0}, {"2.5", 2.5f},
      {".5", 0.5f},      {"5.", 5},    {"-3", -3},  {"+4", 4},       {"-", 0},        {".", 0},   {"1 2", 1},
      {"12.5.3", 12.5f}, {"1e1", 10},  {"2E1", 20}, {"1d1", 10},     {"15e-1", 1.5f}, {"1e", 1},  {"1e+", 1},
      {"3e1x", 30},      {"0020", 20}, {"a7", 0},   {"1e-99999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(readNumber(c.line), c.value) << "line \"" << c.line << "\"";
}

TEST(ReadNumber, OutOfRangeSaturatesInsteadOfFailing) {
  EXPECT_EQ(readNumber("1e99999"), INFINITY);
  EXPECT_EQ(readNumber("-1e99999"), -INFINITY);
  // Sixty nines exceed the largest float although there is no exponent. In the next case the
  // exponent itself has forty digits, too many for an integer type, and must not wrap round to a
  // small or negative power.
  EXPECT_EQ(readNumber(std::string(60, '9')), INFINITY);
  EXPECT_EQ(readNumber("1e" + std::string(40, '9')), INFINITY);
}

TEST(UserBuiltCloud, SetUpScreenShowsGridHelpCursorAndPrompt) {
  const Screen got = build("");
  EXPECT_EQ(machine.mode, ScreenMode::Graphics);

  machine.pixels = Screen{};
  drawPlotGrid();
  EXPECT_EQ(firstDifference(machine.pixels, got, plot), "");

  Screen expected = textsAlone({
      {"Per  situar  cada  un dels", 208, 10},
      {"punts posicioneu el cursor", 208, 20},
      {"amb  ajuda de  les  tecles", 208, 50},
      {"cursor i fixeu el punt tot", 208, 60},
      {"prement  la  tecla   END .", 208, 70},
      {"De quants  punts consta el", 208, 95},
      {"núvol ( N  entre 2 i 20) ?", 208, 105},
  });
  // The magenta rhombus with its top vertex at (260, 34).
  for (int k = 0; k <= 4; ++k) {
    // The upper half grows downwards from row 34 and the lower half upwards from row 42. At k = 4
    // both reach row 38, at x 256 and 264, and close the figure.
    expected[34 + k][260 - k] = expected[34 + k][260 + k] = 2;
    expected[42 - k][260 - k] = expected[42 - k][260 + k] = 2;
  }
  // "N = " in the platform's 8 x 8 characters at row 17, column 31.
  const std::string prompt = "N = ";
  // Column 31 and row 17 count from 1, so the first cell starts at x 30 * 8 = 240 and y 16 * 8 =
  // 128. The highest bit of a font row is its leftmost pixel.
  for (std::size_t k = 0; k < prompt.size(); ++k)
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        expected[128 + r][240 + 8 * static_cast<int>(k) + c] =
            (graphicsFont[static_cast<unsigned char>(prompt[k])][r] & (0x80 >> c)) ? 3 : 0;
  EXPECT_EQ(firstDifference(expected, got, panel), "");
}

TEST(UserBuiltCloud, RefusedAnswerBeepsAndAsksAgainOnAClearedRow) {
  const Screen question = build("");
  // The answers cover numbers just outside 2 to 20, a fraction, a negative number, and text or an
  // empty line, which read as 0.
  for (const char* answer : {"\"1\"", "\"21\"", "\"2.5\"", "\"0\"", "", "\"abc\"", "\"-5\""}) {
    SCOPED_TRACE(std::string("answer ") + answer);
    const Screen typed = build(std::string(answer) + " ENTER");
    EXPECT_EQ(currentState()["beeps"], 1);
    EXPECT_EQ(firstDifference(question, typed, wholeScreen), "")
        << "the row must be cleared and the prompt shown again";
    // A new run repeats the refusal and then answers 7. The count stays at 1 because the accepted
    // answer makes no sound.
    build(std::string(answer) + " ENTER \"7\" ENTER");
    EXPECT_EQ(currentState()["beeps"], 1);
    EXPECT_EQ(cloud.n, 7) << "the question is asked again";
  }
}

TEST(UserBuiltCloud, RefusedAnswersInARowEachBeep) {
  // The refused answers are 1, 21, 2.5, the empty line and x, hence five beeps before 3 is
  // accepted.
  build("\"1\" ENTER \"21\" ENTER \"2.5\" ENTER ENTER \"x\" ENTER \"3\" ENTER");
  EXPECT_EQ(currentState()["beeps"], 5);
  EXPECT_EQ(cloud.n, 3);
}

TEST(UserBuiltCloud, AcceptedAnswersSetNAndStartPlacement) {
  const struct {
    const char* answer;
    // Both limits, 2 and 20, are accepted themselves. The last three answers show that the line
    // goes through the same reading as in the ReadNumber tests, so "1e1" means 10 points.
    int n;
  } cases[] = {{"\"2\"", 2}, {"\"20\"", 20}, {"\"  7\"", 7}, {"\"7abc\"", 7}, {"\"1e1\"", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const Screen got = build(std::string(c.answer) + " ENTER");
    EXPECT_EQ(currentState()["beeps"], 0);
    EXPECT_EQ(cloud.n, c.n);
    const Screen label = textsAlone({{"Col.locació del punt  1", 208, 185}});
    EXPECT_EQ(firstDifference(label, got, labelBand), "");
  }
}

TEST(UserBuiltCloud, AnswerTakesAtMostFiveCharactersAndNothingSpillsOver) {
  const Screen five = build("\"12345\"");
  const Screen seven = build("\"1234567\"");
  EXPECT_EQ(firstDifference(five, seven, wholeScreen), "");
  const Screen question = build("");
  EXPECT_EQ(firstDifferenceOutside(question, five, answerCells), "") << "only the five answer cells may change";

  // Only 12345 is held, so three Backspaces leave 12. If the extra characters had been stored,
  // 1234 would remain and be refused.
  build("\"1234567\" BKSP*3 ENTER");
  EXPECT_EQ(cloud.n, 12) << "the sixth and seventh characters were never taken";
  const Screen refused = build("\"1234567\" ENTER");
  EXPECT_EQ(currentState()["beeps"], 1);
  EXPECT_EQ(firstDifference(question, refused, wholeScreen), "")
      << "a refused five-character answer leaves nothing behind";
}

TEST(UserBuiltCloud, BackspaceEditsTheAnswer) {
  const Screen one = build("\"1\"");
  const Screen edited = build("\"123\" BKSP BKSP");
  EXPECT_EQ(firstDifference(one, edited, wholeScreen), "");
  const Screen question = build("");
  // Two of the four Backspaces meet an empty answer. They must not erase the prompt to its left.
  const Screen emptied = build("\"12\" BKSP*4");
  EXPECT_EQ(firstDifference(question, emptied, wholeScreen), "") << "Backspace stops at the start of the answer";

  build("\"abc\" BKSP*3 \"5\" ENTER");
  EXPECT_EQ(currentState()["beeps"], 0);
  EXPECT_EQ(cloud.n, 5);
}

TEST(UserBuiltCloud, PointsTakeTheHotSpotAndEachStartsFromTheMiddle) {
  // A point starts at (100, 100) and an arrow key moves it by 1, with UP increasing y. So RIGHT*5
  // gives x 105, and the LEFT*7 after it gives 93 rather than 98, because the second point starts
  // from the middle again. The 200-step moves run into the limits: x stays within 4 to 196 and y
  // within 7 to 196.
  const struct {
    const char* keys;
    std::vector<float> x, y;
  } cases[] = {
      {"\"2\" ENTER END RIGHT END", {100, 101}, {100, 100}},
      {"\"3\" ENTER RIGHT*5 END LEFT*7 END UP*3 END", {105, 93, 100}, {100, 100, 103}},
      {"\"3\" ENTER END END RIGHT END", {100, 100, 101}, {100, 100, 100}},
      {"\"3\" ENTER DOWN*200 END RIGHT*200 END LEFT*200 UP*200 END", {100, 196, 4}, {7, 100, 196}},
      {"\"2\" ENTER LEFT DOWN*3 END UP*2 RIGHT END", {99, 101}, {97, 102}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    build(c.keys);
    const nlohmann::json state = currentState();
    ASSERT_EQ(state["cloud"]["n"], static_cast<int>(c.x.size()));
    EXPECT_EQ(values(state["cloud"]["x"]), c.x);
    EXPECT_EQ(values(state["cloud"]["y"]), c.y);
  }
}

TEST(UserBuiltCloud, FixedPointLeavesItsRingAndNoCursor) {
  const Screen question = build("");
  const Screen got = build("\"3\" ENTER RIGHT*30 UP*20 END");
  // The ring at data (130, 120) and the cursor of point 2 back at (96, 96).
  machine.pixels = question;
  // Data y counts upwards and screen y downwards, so y 120 is screen row 80. The cursor sprite is
  // placed by its corner, 4 pixels left of and above its hot spot at (100, 100).
  drawCircle(130, 200 - 120, 1);
  putSpriteXor(cursorSprite(placeCursor), 96, 96);
  EXPECT_EQ(firstDifference(machine.pixels, got, plot), "");
}

TEST(UserBuiltCloud, OtherKeysDoNothingWhilePlacing) {
  const Screen moved = build("\"2\" ENTER RIGHT");
  const Screen withOthers = build("\"2\" ENTER HOME a 7 ENTER SPACE F1 PGUP RIGHT HOME Z 0 ENTER INS");
  EXPECT_EQ(firstDifference(moved, withOthers, wholeScreen), "");
  // Checks the stored points as well as the screen: the digits and ENTER must neither fix a point
  // nor change N, so two ENDs still complete the cloud at 101 and 100.
  build("\"2\" ENTER HOME a 7 ENTER RIGHT HOME Z 0 ENTER END HOME END");
  EXPECT_EQ(values(currentState()["cloud"]["x"]), (std::vector<float>{101, 100}));
}

TEST(UserBuiltCloud, LabelNamesThePointBeingPlaced) {
  const struct {
    const char* keys;
    const char* label;
    // The length in code page characters, where ó takes one byte instead of the two of UTF-8. A
    // second digit lengthens the label by one character, which is why the step from 9 to 10 is
    // tried.
    std::size_t length;
  } cases[] = {
      {"\"5\" ENTER END*4", "Col.locació del punt  5", 23},
      {"\"12\" ENTER END*9", "Col.locació del punt  10", 24},
      {"\"12\" ENTER END*11", "Col.locació del punt  12", 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cp437(c.label).size(), c.length);
    const Screen got = build(c.keys);
    const Screen expected = textsAlone({{c.label, 208, 185}});
    EXPECT_EQ(firstDifference(expected, got, labelBand), "");
  }
}

TEST(UserBuiltCloud, CloudOnOneXIsRefusedUntilTheSpaceBar) {
  const Screen question = build("");
  const Screen message = build("\"3\" ENTER END END END");
  // The refused points stay in the cloud while the message waits. This must be read before another
  // build replaces them.
  EXPECT_EQ(values(currentState()["cloud"]["x"]), (std::vector<float>{100, 100, 100}));
  EXPECT_EQ(values(currentState()["cloud"]["y"]), (std::vector<float>{100, 100, 100}));
  EXPECT_EQ(firstDifference(textsAlone(oneXMessage), message, panel), "");
  machine.pixels = Screen{};
  drawPlotGrid();
  // The three points coincide, so a single ring at the centre is left on the grid, and no cursor.
  drawCircle(100, 100, 1);
  EXPECT_EQ(firstDifference(machine.pixels, message, plot), "");

  const Screen ignored = build("\"3\" ENTER END END END a ENTER HOME END 1 F1 UP");
  EXPECT_EQ(firstDifference(message, ignored, wholeScreen), "");

  const Screen again = build("\"3\" ENTER END END END a ENTER SPACE");
  EXPECT_EQ(firstDifference(question, again, wholeScreen), "") << "everything starts over";
  // The second attempt uses a different N and other points, so anything kept from the refused
  // cloud would show in the list of x values.
  build("\"3\" ENTER END END END SPACE \"2\" ENTER END LEFT END");
  EXPECT_EQ(currentState()["beeps"], 0);
  EXPECT_EQ(values(currentState()["cloud"]["x"]), (std::vector<float>{100, 99}));
}

TEST(UserBuiltCloud, TwoPointsOnOneVerticalAreRefused) {
  // The y values differ here, which shows that the refusal depends on x alone.
  for (const char* keys : {"\"2\" ENTER END UP*10 END", "\"2\" ENTER DOWN*3 END DOWN*50 END"}) {
    SCOPED_TRACE(keys);
    const Screen got = build(keys);
    EXPECT_EQ(firstDifference(textsAlone(oneXMessage), got, panel), "");
  }
}

TEST(UserBuiltCloud, CompleteCloudGoesOnToTheChosenActivity) {
  // One step to the right, from 100 to 101, is enough for two points not to share a vertical.
  build("\"2\" ENTER END RIGHT UP END");
  const nlohmann::json state = currentState();
  EXPECT_EQ(state["cloud"]["n"], 2);
  EXPECT_EQ(values(state["cloud"]["x"]), (std::vector<float>{100, 101}));
  EXPECT_EQ(values(state["cloud"]["y"]), (std::vector<float>{100, 101}));
}

TEST(UserBuiltCloud, F9AbandonsTheHalfBuiltCloudAndTheNextOneStartsAfresh) {
  const Screen question = build("");
  // F9 is pressed at three stages: while N is typed, after one of three points is fixed, and while
  // the refusal message waits. The 1 and 4 that follow choose the same activity from the menu
  // again.
  for (const char* keys : {"\"1\" F9 1 4", "\"3\" ENTER END RIGHT F9 1 4", "\"2\" ENTER END END F9 1 4"}) {
    SCOPED_TRACE(keys);
    const Screen got = build(keys);
    EXPECT_EQ(firstDifference(question, got, wholeScreen), "");
  }
}

}  // namespace
