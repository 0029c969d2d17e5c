#include "activities/residuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "activities/activity_driver.h"
#include "activities/additions.h"
#include "activities/exercise_screens.h"
#include "activities/fit_line_exercise.h"
#include "activities/visualisation_mode.h"
#include "graphics/plot_area.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screen_text.h"
#include "stats/data_table.h"
#include "stats/exact_stats.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"
#include "support/exact_sums_reference.h"
#include "support/scenario.h"

namespace {

using namespace activity_driver;

// The additions on for the test, off again after it.
class Residuals : public ::testing::Test {
 protected:
  void SetUp() override { extensionsOn = true; }
  void TearDown() override { extensionsOn = false; }
};

const std::string visualising = "SPACE SPACE SPACE 1 1 ";
const std::string fitting = "SPACE SPACE SPACE 2 1 2 SPACE ";

// The screen after the keys, on a random cloud of these points.
Screen after(const std::string& keys, const std::vector<Point>& points = spreadCloud) {
  ScenarioOptions options;
  options.uniform = randomCloudDraws(points);
  const ScenarioResult result = runScenario(keys, options);
  EXPECT_FALSE(result.scriptError) << result.error;
  return machine.pixels;
}

// Twenty points of the random cloud's lattice on two rows, in pairs on one
// x: the largest sum of squares, 20 · 96² = 184320.
std::vector<Point> widestCloud() {
  std::vector<Point> points;
  for (int k = 0; k < 10; ++k) {
    points.push_back({static_cast<float>(10 + 18 * k), 4});
    points.push_back({static_cast<float>(10 + 18 * k), 196});
  }
  return points;
}

TEST(ResidualSegment, RunsFromTwoPixelsOffThePointToTheLine) {
  const struct {
    const char* name;
    float x, y, meanX, meanY, slope;
    ResidualSegment want;
  } cases[] = {
      {"line above", 50, 100, 50, 120, 0, {50, 98, 80, false}},
      {"line below", 50, 100, 50, 80, 0, {50, 102, 120, false}},
      {"four rows apart: three pixels", 50, 100, 50, 104, 0, {50, 98, 96, false}},
      {"three rows apart: the ends a pixel apart", 50, 100, 50, 103, 0, {}},
      {"two rows apart", 50, 100, 50, 98, 0, {}},
      {"on the line", 50, 100, 50, 100, 0, {}},
      {"a half row rounds up, onto the point", 50, 100, 50, 100.5f, 0, {}},
      {"the line leaves the plot above", 150, 100, 50, 100, 10, {150, 98, 1, false}},
      {"the line leaves the plot below", 150, 100, 50, 100, -10, {150, 102, 198, false}},
      {"a sloping line", 80, 40, 50, 100, 1, {80, 158, 70, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ResidualSegment s = residualSegment(c.x, c.y, c.meanX, c.meanY, c.slope);
    EXPECT_EQ(s.empty, c.want.empty);
    if (s.empty || c.want.empty) continue;
    EXPECT_EQ(s.x, c.want.x);
    EXPECT_EQ(s.from, c.want.from);
    EXPECT_EQ(s.to, c.want.to);
  }
}

// The segments of the cloud to the line of this slope, on a blank screen.
Screen segmentsAlone(float slope) {
  Screen alone{};
  for (int i = 1; i <= cloud.n; ++i) {
    const ResidualSegment s = residualSegment(cloud.x[i], cloud.y[i], stats.meanX, stats.meanY, slope);
    if (s.empty) continue;
    for (int y = std::min(s.from, s.to); y <= std::max(s.from, s.to); ++y) alone[y][s.x] = 1;
  }
  return alone;
}

// What F5 changed is the segments, in colour 1, under the line when it is
// shown; nothing else of the plot.
std::string differenceFromSegments(const Screen& before, const Screen& shown, const Screen& segments) {
  for (int y = 0; y <= 199; ++y)
    for (int x = 0; x <= 200; ++x) {
      const bool onSegment = segments[y][x] == 1;
      const bool changed = before[y][x] != shown[y][x];
      const bool lineOrPoint = before[y][x] != 0 && shown[y][x] == before[y][x];
      if ((changed && !onSegment) || (onSegment && shown[y][x] != 1 && !lineOrPoint))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  return "";
}

TEST_F(Residuals, F5DrawsTheSegmentsToTheRegressionLineWithOrWithoutIt) {
  for (const char* line : {"", "F3 "}) {
    SCOPED_TRACE(line);
    const Screen before = after(visualising + line);
    const Screen shown = after(visualising + line + "F5");
    const Screen segments = segmentsAlone(stats.slope);
    EXPECT_GT(countColour(1, plotArea), 0);
    EXPECT_NE(firstDifference(before, shown, plotArea), "");
    EXPECT_EQ(differenceFromSegments(before, shown, segments), "");
    EXPECT_TRUE(textShownAt(cp437("F5 residus"), 1, 210, 125));
    EXPECT_EQ(machine.traps.at(5).handler, &hideResiduals);
  }
}

std::vector<exact_reference::Pt> referencePoints(const std::vector<Point>& points) {
  std::vector<exact_reference::Pt> out;
  for (const Point& p : points) out.push_back({std::lround(p.x), std::lround(p.y)});
  return out;
}

// The least sum as the screens show it, worked out from the deviations.
std::string leastSumText(const std::vector<Point>& points) {
  return exact_reference::tenths(exact_reference::leastSum(referencePoints(points)));
}

TEST_F(Residuals, TheBoxHoldsTheLeastSumEvenTheLargest) {
  const struct {
    const char* name;
    std::vector<Point> points;
    std::string sum;
  } cases[] = {{"the largest", widestCloud(), " 184320.0"}, {"a spread cloud", spreadCloud, leastSumText(spreadCloud)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    after(visualising + "F5", c.points);
    EXPECT_TRUE(textShownAt(c.sum, 3, 232, 140));
    EXPECT_EQ(c.sum.size(), c.name == std::string("the largest") ? 9u : c.sum.size());
    // The outline clears the ten characters' room by two pixels.
    EXPECT_EQ(pixel(230, 138), 3);
    EXPECT_EQ(pixel(274, 150), 3);
    EXPECT_EQ(pixel(272, 144), 0);
    EXPECT_EQ(pixel(275, 144), 0);
  }
}

// Every pair of presses of F5 gives back the screen pixel for pixel, with
// the mean and the line shown or not, toggled in between or not.
TEST_F(Residuals, F5TwiceRestoresEveryPixelInTheVisualisationMode) {
  const struct {
    const char* keys;
    const char* without;
  } cases[] = {
      {"F5 F5", ""},       {"F1 F5 F5", "F1"},        {"F3 F5 F5", "F3"},        {"F1 F3 F5 F5", "F1 F3"},
      {"F5 F1 F5 F1", ""}, {"F5 F3 F5 F3", ""},       {"F5 F1 F3 F5 F3 F1", ""}, {"F3 F5 F1 F5", "F3 F1"},
      {"F5 F2 F5", "F2"},  {"F1 F5 F3 F1 F5 F3", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Screen want = after(visualising + c.without);
    EXPECT_EQ(firstDifference(want, after(visualising + c.keys)), "");
    EXPECT_FALSE(residualsShown());
    EXPECT_EQ(machine.traps.at(5).handler, &showResiduals);
  }
}

// F1 and F3 take the residuals off and put them back: the plot is the same
// whichever came first, and hiding either leaves them whole.
TEST_F(Residuals, F1AndF3LeaveTheResidualsWhole) {
  const struct {
    const char* keys;
    const char* same;
  } cases[] = {
      {"F5 F1 F1", "F5"}, {"F5 F3 F3", "F5"}, {"F1 F5 F1", "F5"},       {"F3 F5 F3", "F5"},
      {"F5 F1", "F1 F5"}, {"F5 F3", "F3 F5"}, {"F5 F1 F3", "F1 F3 F5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Screen want = after(visualising + c.same);
    EXPECT_EQ(firstDifference(want, after(visualising + c.keys), plotArea), "");
    EXPECT_TRUE(residualsShown());
  }
}

// Presses F5 at the k-th poll point of the handler of the key pressed
// before it, as a student's quick second press comes.
class PressF5Inside : public StepBackend {
 public:
  PressF5Inside(std::vector<Step> steps, int k) : StepBackend(std::move(steps)), k_(k) {}
  void pumpEvents() override {
    if (machine.handlerDepth == 0 || ++seen_ != k_) return;
    pressKey(fn(5));
    pressed = true;
  }
  bool pressed = false;

 private:
  int k_;
  int seen_ = 0;
};

// Runs the routine on the cloud with the backend, the additions on.
template <typename Backend>
void runOn(void (*routine)(), Backend& backend) {
  const ServicesScope services({.backend = &backend});
  try {
    routine();
  } catch (const StepsUsedUp&) {
  }
}

TEST_F(Residuals, F5WaitsForTheHandlerOrTheTurnItCameIn) {
  const struct {
    const char* name;
    void (*routine)();
    std::vector<Step> keys;  // the last one's handler or turn is cut into
    std::vector<Step> inTurn;
  } cases[] = {
      {"F1 in the visualisation mode", [] { VisualisationMode(); }, {fn(1)}, {fn(1), fn(5)}},
      {"F3 in the visualisation mode", [] { VisualisationMode(); }, {fn(3)}, {fn(3), fn(5)}},
      {"a turn of the line", FitLineExercise, {chr('-')}, {chr('-'), fn(5)}},
      {"a judgement's repair of the plot", FitLineExercise, {ext(keycode::home)}, {ext(keycode::home), fn(5)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen want;
    setUpCloud(spreadCloud);
    fitHelpSeen = true;
    drawPlotFrame();
    runWith(c.routine, c.inTurn + std::vector<Step>{exercise_screens::keep(want)});
    for (int k = 1;; ++k) {
      SCOPED_TRACE(k);
      setUpCloud(spreadCloud);
      fitHelpSeen = true;
      drawPlotFrame();
      Screen got;
      PressF5Inside backend(c.keys + std::vector<Step>{exercise_screens::keep(got)}, k);
      runOn(c.routine, backend);
      if (!backend.pressed) {
        EXPECT_GT(k, 3) << "the handler or the turn has poll points to cut into";
        break;
      }
      ASSERT_EQ(firstDifference(want, got), "");
    }
  }
}

// Exercise 2: the two sums and the bar at every turn, read off the screen.
struct Turned {
  float slope;
  std::string own, least;
  int bar;
};

// The text whose first character that is not a blank stands at pixel (x, y).
std::string textAtPlace(int x, int y) {
  for (const ScreenText& t : screenTexts())
    if (t.left == x * imageScale && t.top == y * imageScale) return t.text;
  return "";
}

int barShown() {
  int length = 0;
  while (208 + length <= 319 && pixel(208 + length, 112) == 2 && pixel(208 + length, 117) == 2) ++length;
  for (int x = 208 + length; x <= 319; ++x)
    for (int y = 112; y <= 117; ++y)
      if (pixel(x, y) != 0) return -1;  // not one bar
  return length;
}

std::vector<Turned> turning(const std::string& keys) {
  std::vector<Turned> seen;
  ScenarioOptions options;
  options.uniform = randomCloudDraws(spreadCloud);
  options.atEveryWait = [&] {
    if (machine.mode != ScreenMode::Graphics) return;
    const std::string own = textAtPlace(208, 90);
    if (own.empty()) return;
    seen.push_back({studentSlope, own, textAtPlace(208, 100), barShown()});
  };
  runScenario(fitting + keys, options);
  return seen;
}

float shownSum(const std::string& text) { return std::stof(text.substr(text.find(':') + 1)); }

// round(112 · least / student), from the fractions in long double.
int barFor(const exact_reference::Sum& least, const exact_reference::Sum& student) {
  if (student.num == 0) return 112;
  const long double ratio = (static_cast<long double>(least.num) / static_cast<long double>(least.den)) /
                            (static_cast<long double>(student.num) / static_cast<long double>(student.den));
  return static_cast<int>(std::lround(112 * ratio));
}

TEST_F(Residuals, ExerciseTwoKeepsBothSumsAndTheBarCurrentAtEveryTurn) {
  // b = 0.882: from 1 down past it to about 0.2.
  const std::vector<Turned> seen = turning("-*30 +*8");
  ASSERT_EQ(seen.size(), 39u);
  const std::vector<exact_reference::Pt> points = referencePoints(spreadCloud);
  const exact_reference::Sum least = exact_reference::leastSum(points);
  std::size_t nearest = 0;
  for (std::size_t k = 0; k < seen.size(); ++k) {
    SCOPED_TRACE(k);
    const Turned& t = seen[k];
    const exact_reference::Sum own = exact_reference::sumWithSlope(points, t.slope);
    EXPECT_EQ(t.own, "Suma vostra: " + exact_reference::tenths(own));
    EXPECT_EQ(t.least, "Suma mínima: " + exact_reference::tenths(least));
    EXPECT_GE(shownSum(t.own), shownSum(t.least));
    EXPECT_EQ(t.bar, barFor(least, own));
    if (std::fabs(t.slope - stats.slope) < std::fabs(seen[nearest].slope - stats.slope)) nearest = k;
  }
  for (const Turned& t : seen) EXPECT_LE(shownSum(seen[nearest].own), shownSum(t.own)) << t.slope;
  EXPECT_LT(shownSum(seen[nearest].own), shownSum(seen[0].own));
  EXPECT_GT(seen[nearest].bar, 110);
  EXPECT_LT(seen[0].bar, seen[nearest].bar);
}

TEST(SumsBarLength, Is112AtTheLeastSumAndShorterAsTheStudentsGrows) {
  const auto sum = [](long long num, long long den) {
    return WideFraction{false, wideNumber(static_cast<unsigned __int128>(num)),
                        wideNumber(static_cast<unsigned __int128>(den))};
  };
  const struct {
    WideFraction least, student;
    int length;
  } cases[] = {
      {sum(0, 1), sum(0, 1), 112},
      {sum(0, 1), sum(5, 1), 0},
      {sum(5, 1), sum(5, 1), 112},
      {sum(1, 1), sum(2, 1), 56},
      {sum(1, 1), sum(3, 1), 37},
      {sum(2, 1), sum(3, 1), 75},
      {sum(1, 1), sum(224, 1), 1},  // 0.5 exactly: up
      {sum(1, 1), sum(225, 1), 0},
      {sum(184320, 1), sum(1000000000, 1), 0},
      // 112 · (1/2) / (224/3) = 0.75.
      {sum(1, 2), sum(224, 3), 1},
      // 112 · 10136.35 / 20504.75 = 55.367…, over different denominators.
      {sum(202727, 20), sum(82019, 4), 55},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sumsBarLength(c.least, c.student), c.length)
        << decimalDigits(c.least.num) << " / " << decimalDigits(c.student.num);
}

// A = 27450, B = 90000, C = 89440: the least sum 7296097500 / 450000 is
// 16213.55 exactly, and its nearest float, 16213.5498046875, below the half.
// A teacher's data from 10 to 190 lands on the grid as it is, and the
// cursor starts on the point (100, 100).
TEST_F(Residuals, EverySumShownIsTheExactOneRounded) {
  DataTable table;
  DataFault fault;
  ASSERT_TRUE(parseDataTable("10 137\n190 138\n70 10\n130 190\n100 100\n", table, fault));
  teacherData = table;
  runScenario("SPACE SPACE SPACE 1 5 9 SPACE F5");
  EXPECT_TRUE(textShownAt(" 16213.6", 3, 232, 140)) << "F5's box";
  runScenario("SPACE SPACE SPACE 1 5 9 SPACE F4 HOME UP END");
  EXPECT_TRUE(textShownAt(cp437("Antiga suma:  16213.6"), 1, 210, 160)) << "the comparison's old sum";
  runScenario("SPACE SPACE SPACE 2 5 9 SPACE 2 SPACE");
  EXPECT_EQ(textAtPlace(208, 100), "Suma mínima:  16213.6");
  // The student's first line, slope 1: (C − 2A + B) / n = 124540 / 5, and
  // the bar 112 · 16213.55 / 24908 = 72.9 pixels.
  EXPECT_EQ(textAtPlace(208, 90), "Suma vostra:  24908.0");
  EXPECT_EQ(barShown(), 73);
  teacherData.reset();
}

TEST_F(Residuals, F5TwiceRestoresEveryPixelInExerciseTwo) {
  const struct {
    const char* keys;
    const char* without;
  } cases[] = {
      {"F5 F5", ""},      {"- - F5 F5", "- -"},     {"F5 - - F5", "- -"},         {"F5 + F5", "+"},
      {"F1 F5 F5", "F1"}, {"F5 F1 F5 F1", "F1 F1"}, {"F5 F1 - F5 F1", "F1 - F1"}, {"F5 HOME SPACE F5", "HOME SPACE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Screen want = after(fitting + c.without);
    EXPECT_EQ(firstDifference(want, after(fitting + c.keys)), "");
    EXPECT_FALSE(residualsShown());
    EXPECT_EQ(machine.traps.at(5).handler, &showStudentResiduals);
  }
}

// The residuals go with the student's line: turned with them on, the plot
// is the one they are drawn on after the same turns.
TEST_F(Residuals, TheResidualsStayWholeAtEveryTurn) {
  const struct {
    const char* keys;
    const char* same;
  } cases[] = {
      {"F5 - - -", "- - - F5"},
      {"F5 + F1 -", "+ F1 - F5"},
      {"F5 - HOME SPACE -", "- HOME SPACE - F5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Screen want = after(fitting + c.same);
    EXPECT_EQ(firstDifference(want, after(fitting + c.keys), plotArea), "");
    EXPECT_EQ(differenceFromSegments(after(fitting + c.same), want, segmentsAlone(studentSlope)), "")
        << "drawn to the line as it stands";
    EXPECT_TRUE(textShownAt(cp437("F5  residus"), 1, 208, 24));
  }
}

// On the diagonal the unturned line is right at once.
std::vector<Point> diagonal() {
  std::vector<Point> points;
  for (int k = 0; k < 20; ++k) points.push_back({static_cast<float>(10 + 9 * k), static_cast<float>(10 + 9 * k)});
  return points;
}

TEST_F(Residuals, TheSuccessTextsStandAloneAndTheEndingDisarmsF5) {
  after(fitting + "F5 HOME", diagonal());
  EXPECT_FALSE(keyArmed(5));
  EXPECT_EQ(textAtPlace(208, 90), "");
  EXPECT_EQ(textAtPlace(208, 100), "");
  EXPECT_EQ(countColour(2, Box{202, 112, 319, 117}), 0);
  EXPECT_TRUE(textShownAt(cp437("Correcte.              "), 3, 208, 88));
  // Given up with F3, the ending disarms it too.
  after(fitting + "F5 - F3");
  EXPECT_FALSE(keyArmed(5));
  after(fitting + "F5 - F3 SPACE");
  EXPECT_FALSE(residualsShown());
}

TEST_F(Residuals, MovingAPointHidesThemAndComparesTheSums) {
  const std::string move = "F4 HOME UP*10 END";
  const Screen plain = after(visualising + move);
  const Screen shown = after(visualising + "F5 " + move);
  EXPECT_EQ(firstDifference(plain, shown, plotArea), "") << "the residuals went first";
  EXPECT_FALSE(keyArmed(5));
  std::vector<Point> moved = spreadCloud;
  moved[0].y = cloud.y[1];
  ASSERT_NE(moved[0].y, spreadCloud[0].y);
  EXPECT_TRUE(textShownAt(cp437("Antiga suma: ") + leastSumText(spreadCloud), 1, 210, 160));
  EXPECT_TRUE(textShownAt(cp437("Actual suma: ") + leastSumText(moved), 2, 210, 170));
  // F5 while the point is carried is an ordinary key the dialog ignores.
  EXPECT_EQ(firstDifference(shown, after(visualising + "F5 F4 HOME UP*5 F5 UP*5 END")), "");
  // Back in the mode, F5 shows them again.
  after(visualising + "F5 " + move + " n");
  EXPECT_TRUE(textShownAt(cp437("F5 residus"), 2, 210, 125));
  EXPECT_EQ(machine.traps.at(5).handler, &showResiduals);
}

TEST_F(Residuals, F9DisarmsF5AndForgetsThem) {
  for (const std::string& keys : {visualising + "F5 F9", fitting + "F5 - F9"}) {
    SCOPED_TRACE(keys);
    after(keys);
    EXPECT_FALSE(keyArmed(5));
    EXPECT_FALSE(residualsShown());
    EXPECT_EQ(currentState()["armed"], nlohmann::json({"F8", "F9", "F10"}));
  }
}

// Off, F5 is the ordinary key it always was: nothing on any screen.
TEST(ResidualsOff, F5DoesNothingNew) {
  ASSERT_FALSE(extensionsOn);
  for (const std::string& start : {visualising, visualising + "F1 F3 ", fitting, fitting + "- "}) {
    SCOPED_TRACE(start);
    const Screen want = after(start);
    const nlohmann::json armed = currentState()["armed"];
    EXPECT_EQ(firstDifference(want, after(start + "F5")), "");
    EXPECT_EQ(currentState()["armed"], armed);
    EXPECT_FALSE(keyArmed(5));
    EXPECT_EQ(textAtPlace(208, 90), "");
    EXPECT_EQ(textAtPlace(210, 125), "");
  }
}

}  // namespace
