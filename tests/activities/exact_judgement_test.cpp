// Judgements on r and the slope follow their exact values: whole-number
// clouds built by hand, run as the program runs, where single precision
// alone would judge wrongly.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/activity_driver.h"
#include "activities/exercise_screens.h"
#include "graphics/plot_area.h"
#include "platform/machine.h"
#include "stats/point_cloud.h"
#include "support/scenario.h"

namespace {

using activity_driver::Box;
using activity_driver::firstDifference;
using activity_driver::plotArea;
using exercise_screens::atCell;
using exercise_screens::drawnAlone;
using exercise_screens::firstMissing;
using exercise_screens::PanelLine;
using exercise_screens::textsAlone;

// Points placed by hand from the cursor's start at (100, 100).
const std::string meanOfXCloud = "3 ENTER LEFT*34 UP*51 END RIGHT*34 UP*63 END DOWN*34 END ";
const std::string twoPoints = "2 ENTER LEFT*88 DOWN*31 END RIGHT*26 UP*10 END ";
// n·Σxy − Σx·Σy = 0, but single precision makes r a tiny negative number.
const std::string nullRCloud =
    "5 ENTER RIGHT*81 UP*77 END LEFT*70 UP*50 END LEFT*75 UP*8 END RIGHT*85 DOWN*24 END RIGHT*22 UP*64 END ";
// |r| is exactly 0.8; single precision makes it 0.80000007.
const std::string onTheLimit =
    "4 ENTER LEFT*19 DOWN*34 END LEFT*4 DOWN*19 END LEFT*14 DOWN*39 END RIGHT*1 DOWN*24 END ";

// Slopes of 49/50 (two points and three), 51/50, 99/100 and 97/100: the
// unturned line (slope 1) is exactly 0.02 away, or 0.01, or 0.03.
const std::string slope49of50 = "2 ENTER LEFT*50 DOWN*50 END DOWN END ";
const std::string slope49of50Three = "3 ENTER LEFT*50 DOWN*50 END DOWN END RIGHT*50 UP*48 END ";
const std::string slope51of50 = "2 ENTER LEFT*50 DOWN*50 END UP END ";
const std::string slope99of100 = "2 ENTER LEFT*50 DOWN*50 END RIGHT*50 UP*49 END ";
const std::string slope97of100 = "2 ENTER LEFT*50 DOWN*50 END RIGHT*50 UP*47 END ";

// Point 3 of meanOfXCloud, at the mean of x, one pixel up.
const std::string upAtTheMean = "DOWN*34 HOME UP END ";
// Point 2 of twoPoints carried five pixels down and left.
const std::string secondOfTwo = "RIGHT*26 UP*10 HOME LEFT*5 DOWN*5 END ";
// Point 5 of nullRCloud captured and fixed again at once.
const std::string fifthInPlace = "RIGHT*22 UP*64 HOME END ";

std::string exercise(const std::string& cloud, const std::string& keys) {
  return "SPACE SPACE SPACE 2 4 " + cloud + keys;
}
std::string visualisation(const std::string& cloud, const std::string& keys) {
  return "SPACE SPACE SPACE 1 4 " + cloud + keys;
}

std::vector<PanelLine> hintOf(char key) {
  return {atCell("Per  millorar l'aproxi-", 3, 19, 53),
          atCell(std::string("mació haureu de prémer:  ") + key, 3, 20, 53)};
}

// The text is shown at its place, and nothing else in its strip.
std::string textDifference(const PanelLine& line) {
  const int right = std::min(319, line.x + 4 * static_cast<int>(line.utf8.size()) + 4);
  return firstDifference(textsAlone({line}), machine.pixels, Box{line.x, line.y, right, line.y + 7});
}

TEST(ExactJudgement, FollowsTheExactValuesInEveryActivity) {
  const struct {
    const char* name;
    std::string script;
    std::vector<PanelLine> shown;
    float startingSlope;  // of the student's line in exercise 2, when not 0
  } cases[] = {
      {"exercise 3: a point at the mean of x does not turn the line",
       exercise(meanOfXCloud, "3 " + upAtTheMean + "+ SPACE ="),
       {{"=", 3, 256, 100},
        {"Correcte", 3, 210, 120},
        {"Antic pendent:   0.176", 1, 208, 140},
        {"Actual pendent:  0.176", 2, 208, 150}},
       0},
      {"exercise 3: two points are always perfectly correlated",
       exercise(twoPoints, "3 " + secondOfTwo + "="),
       {{"Correcte", 3, 208, 90}, {"Antic coeficient:   1", 1, 208, 110}, {"Actual coeficient:  1", 2, 208, 120}},
       0},
      {"F4: a point at the mean of x does not turn the line",
       visualisation(meanOfXCloud, "F4 " + upAtTheMean),
       {{"ha augmentat", 3, 226, 45},
        {"no ha variat", 3, 226, 125},
        {"Antic pendent:  0.176", 1, 210, 140},
        {"Actual pendent: 0.176", 2, 210, 150}},
       0},
      {"F4: two points are always perfectly correlated",
       visualisation(twoPoints, "F4 " + secondOfTwo),
       {{"no ha variat", 3, 226, 45}, {"Antic coeficient:  1", 1, 210, 60}, {"Actual coeficient: 1", 2, 210, 70}},
       0},
      {"F4: a null r and slope stay null and show as 0",
       visualisation(nullRCloud, "F4 " + fifthInPlace),
       {{"no ha variat", 3, 226, 45},
        {"Antic coeficient:  0", 1, 210, 60},
        {"Actual coeficient: 0", 2, 210, 70},
        {"no ha variat", 3, 226, 125},
        {"Antic pendent:  0", 1, 210, 140},
        {"Actual pendent: 0", 2, 210, 150}},
       0},
      {"F2: a null r shows as 0 in the box", visualisation(nullRCloud, "F2"), {{" 0.00", 3, 232, 90}}, 0},
      {"exercise 1: a null r",
       exercise(nullRCloud, "1 0"),
       {atCell("   Correcte", 2, 17, 53), atCell("   Coeficient nul", 2, 20, 53)},
       0},
      {"exercise 1: |r| exactly on a class limit",
       exercise(onTheLimit, "1 + SPACE 4"),
       {atCell("4", 2, 20, 61), atCell("Correcte", 2, 22, 53)},
       0},
      {"exercise 2: a null r starts the line rising", exercise(nullRCloud, "2 SPACE"), {}, 1},
      {"exercise 2: exactly 0.02 above b = 49/50", exercise(slope49of50, "2 SPACE HOME"), hintOf('-'), 0},
      {"exercise 2: exactly 0.02 above b = 49/50, three points", exercise(slope49of50Three, "2 SPACE HOME"),
       hintOf('-'), 0},
      {"exercise 2: exactly 0.02 below b = 51/50", exercise(slope51of50, "2 SPACE HOME"), hintOf('+'), 0},
      {"exercise 2: 0.01 away is close enough",
       exercise(slope99of100, "2 SPACE HOME"),
       {atCell("Correcte.              ", 3, 12, 53)},
       0},
      {"exercise 2: 0.03 away is not", exercise(slope97of100, "2 SPACE HOME"), hintOf('-'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScenarioResult result = runScenario(c.script);
    ASSERT_FALSE(result.scriptError) << result.error;
    ASSERT_EQ(machine.mode, ScreenMode::Graphics);
    for (const PanelLine& line : c.shown) EXPECT_EQ(textDifference(line), "") << '"' << line.utf8 << '"';
    if (c.startingSlope != 0) {
      const activity_driver::Screen line =
          drawnAlone([&] { drawLineThrough(stats.meanX, stats.meanY, c.startingSlope, 3); });
      EXPECT_EQ(firstMissing(line, machine.pixels, Box{1, 1, 199, 198}), "");
    }
  }
}

}  // namespace
