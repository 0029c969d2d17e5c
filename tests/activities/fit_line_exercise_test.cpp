/*
 * Drives the line-turning exercise with scripted steps and compares the screen it leaves with one
 * drawn afresh. startOn sets the cloud, the plot and the help flag; runWith then feeds the steps,
 * among which keep copies the screen and look inspects the program while it waits. A result of
 * true means that the exercise returned by itself, false that the steps ran out while it still
 * waited. Expected lines come from the global stats, so they must be drawn while the cloud of that
 * run is still set up. A special backend presses F3 between waits, at a chosen poll point.
 */
#include "activities/fit_line_exercise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "activities/activity_driver.h"
#include "activities/activity_state.h"
#include "activities/exercise_screens.h"
#include "activities/sign_exercise.h"
#include "graphics/plot_area.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "stats/point_cloud.h"
#include "support/scenario.h"

namespace {

using activity_driver::Box;
using activity_driver::chr;
using activity_driver::ext;
using activity_driver::firstDifference;
using activity_driver::fn;
using activity_driver::plotArea;
using activity_driver::runWith;
using activity_driver::setUpCloud;
using activity_driver::StepBackend;
using activity_driver::StepsUsedUp;
using activity_driver::textPanel;
using activity_driver::times;
using exercise_screens::atCell;
using exercise_screens::drawnAlone;
using exercise_screens::firstMissing;
using exercise_screens::keep;
using exercise_screens::look;
using exercise_screens::PanelLine;
using exercise_screens::plainPlot;
using exercise_screens::Screen;
using exercise_screens::Step;
using exercise_screens::textsAlone;
using exercise_screens::operator+;
using activity_driver::operator+;

// Both means are 100 in each of these clouds. In rising, Σdx·dy = 6400 and Σdx² = 8000, so the
// slope is 0.8; falling is its mirror image with -0.8; in square the products cancel, so r is 0.
const std::vector<Point> rising = {{40, 40}, {80, 120}, {120, 80}, {160, 160}};
const std::vector<Point> falling = {{40, 160}, {80, 80}, {120, 120}, {160, 40}};
const std::vector<Point> square = {{50, 50}, {150, 50}, {50, 150}, {150, 150}};
// The regression slope is 0.99, within the tolerance of the unturned line.
const std::vector<Point> nearlyRising = {{40, 40}, {80, 82}, {120, 118}, {160, 160}};
// Columns of the plot that no point of these clouds reaches.
const Box pointFree{90, 1, 110, 198};

// Two points whose slope lies within 0.02 of s (|s| between 1 and 90).
std::vector<Point> cloudWithSlopeNear(float s) {
  // Shortens dx until the rise fits the plot: for s = 10, dx = 19 gives 190, too high, so dx = 18
  // with dy = 180 is taken. A falling cloud starts at y = 190 instead of 8 to leave room below.
  // Rounding dy shifts the slope by up to 0.5/dx, so the caller asserts the distance it got.
  for (int dx = 40;; --dx) {
    const int dy = static_cast<int>(std::lround(s * static_cast<float>(dx)));
    if (std::abs(dy) <= 186) return {{80, dy < 0 ? 190.0f : 8.0f}, {80.0f + dx, (dy < 0 ? 190.0f : 8.0f) + dy}};
  }
}

// The help flag outlives a run of the exercise, so each start sets it explicitly; otherwise the
// panel would depend on which test ran before.
void startOn(const std::vector<Point>& points, bool helpSeen = true) {
  setUpCloud(points);
  drawPlotFrame();
  fitHelpSeen = helpSeen;
}

// The student's slope after the presses, turned as the exercise turns it.
float turned(float s, char key, int presses) {
  // Repeats the single step in float instead of adding presses·0.025 at once, so that rounding
  // builds up press by press. Once the angle passes π/2, tan changes sign and the next atan
  // continues from the other end of its range.
  for (int i = 0; i < presses; ++i) s = key == '+' ? std::tan(std::atan(s) + 0.025f) : std::tan(std::atan(s) - 0.025f);
  return s;
}

// The line passes through the current means, so a change of cloud between the run and this call
// would move the expected line.
Screen lineAlone(float slope, int colour) {
  return drawnAlone([&] { drawLineThrough(stats.meanX, stats.meanY, slope, colour); });
}

// This is the legend while the mean cross is hidden: the F1 line has the colour of "veure". Once
// the cross is shown it takes the colour of " esborrar".
const std::vector<PanelLine> legend = {
    {"veure", 2, 208, 2}, {" esborrar", 1, 250, 2}, {"F1  mitjana i eixos", 2, 208, 15}};
const std::vector<PanelLine> shortHelp = {{"Recordeu:", 3, 208, 35},
                                          {"   +  augmenta pendent", 3, 208, 50},
                                          {"   -  disminueix pendent", 3, 208, 60},
                                          {"HOME  comprovació       ", 3, 208, 70},
                                          {"  F3  recta de regressió", 3, 208, 80}};
const std::vector<PanelLine> longHelp = {
    atCell("Podeu moure la recta de", 3, 5, 53),  atCell("color blanc fent servir", 3, 6, 53),
    atCell("les  tecles   +   i   -", 3, 7, 53),  atCell("segons vulgueu:        ", 3, 8, 53),
    atCell(" +  augmentar  pendent ", 3, 10, 53), atCell(" -  disminuir  pendent", 3, 11, 53),
    atCell("per tal  d'aproximar la", 3, 13, 53), atCell("recta   de   regressió.", 3, 14, 53),
    atCell("Premeu  la  tecla  HOME", 3, 16, 53), atCell("per tal d'avaluar l'es-", 3, 17, 53),
    atCell("timació realitzada.    ", 3, 18, 53), atCell("Prement  la  tecla   F3", 3, 20, 53),
    atCell("podreu  veure la  recta", 3, 21, 53), atCell("de  regressió  i acabar", 3, 22, 53),
    atCell("l'exemple.             ", 3, 23, 53), atCell("Premeu l'espaiador", 2, 25, 53)};
// Row 25 is pixel row 8·25 − 8 = 192, and column 53 is x = 4·53 − 4 = 208.
const PanelLine spaceBar = atCell("  Premeu  l'espaiador", 2, 25, 53);
// These texts replace the legend and the short help, whereas a hint is added below them.
const std::vector<PanelLine> success = {atCell("Correcte.              ", 3, 12, 53),
                                        atCell("Aquesta és la", 3, 14, 53), atCell("recta de regressió.", 3, 15, 53)};

// The result already holds the space-bar line, so a caller that appends its own must first remove
// this one.
std::vector<PanelLine> hint(char key) {
  return {atCell("Per  millorar l'aproxi-", 3, 19, 53),
          atCell(std::string("mació haureu de prémer:  ") + key, 3, 20, 53), spaceBar};
}

// One cell in the middle of the screen stands for the background of the whole cleared screen. Keys
// 1 and 3 must be disarmed, or a later F1 or F3 would still reach this exercise's handlers.
void expectEndedOnTheTextScreen() {
  EXPECT_EQ(machine.mode, ScreenMode::Text);
  EXPECT_FALSE(keyArmed(1));
  EXPECT_FALSE(keyArmed(3));
  EXPECT_EQ(machine.foreground, 7);
  EXPECT_EQ(machine.background, 1);
  EXPECT_EQ(machine.border, 1);
  EXPECT_EQ(machine.cells[12][40].bg, 1);
}

TEST(FitLineExercise, StartsWithAWhiteLineOfSlopeOneOrMinusOne) {
  const struct {
    const char* name;
    const std::vector<Point>* points;
    float slope;
  } cases[] = {{"r > 0", &rising, 1}, {"r < 0", &falling, -1}, {"r = 0", &square, 1}};
  // The sign of r picks the starting slope, and r = 0 counts as rising.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startOn(*c.points);
    Screen turning;
    // False is the expected result: the steps run out at the first turning wait, before anything
    // could end the exercise.
    EXPECT_FALSE(runWith(FitLineExercise, {keep(turning)}));
    const Screen want = drawnAlone([&] {
      drawPlotFrame();
      drawLineThrough(stats.meanX, stats.meanY, c.slope, 3);
    });
    // The whole plot is compared in both directions, so a stray second line would be noticed as
    // well as a missing one.
    EXPECT_EQ(firstDifference(want, turning, plotArea), "");
    EXPECT_EQ(firstDifference(textsAlone(legend + shortHelp), turning, textPanel), "");
    EXPECT_TRUE(keyArmed(1));
    EXPECT_EQ(machine.traps.at(1).handler, exerciseShowMean);
    EXPECT_EQ(machine.traps.at(3).handler, giveUpFit);
  }
}

TEST(FitLineExercise, ShowsTheLongHelpOnlyOnTheFirstRun) {
  startOn(rising, false);
  Screen first, after;
  bool seenWhileShown = false;
  EXPECT_FALSE(runWith(FitLineExercise, {keep(first), look([&] { seenWhileShown = fitHelpSeen; }), chr('+'), fn(1),
                                         ext(keycode::home), chr(' '), keep(after)}));
  // The flag is set before the help waits, not after the space bar, so leaving in the middle of
  // the help cannot bring it back.
  EXPECT_TRUE(seenWhileShown);
  EXPECT_EQ(firstDifference(textsAlone(legend + longHelp), first, textPanel), "");
  // Keys before the space bar are ignored: the line was not turned.
  EXPECT_EQ(firstDifference(textsAlone(legend + shortHelp), after, textPanel), "");
  EXPECT_EQ(firstMissing(lineAlone(1, 3), after, plotArea), "");

  // The flag is set by hand here, so this half checks what the flag does and not that the first
  // run left it set.
  startOn(rising, true);
  Screen second;
  EXPECT_FALSE(runWith(FitLineExercise, {keep(second)}));
  EXPECT_EQ(firstDifference(textsAlone(legend + shortHelp), second, textPanel), "");
}

TEST(FitLineExercise, LeavingTheLongHelpWithF9StillCountsAsSeen) {
  // Options 2, random cloud, exercise 2; F9 in the long help; then the
  // same again, which stops at the turning wait.
  runScenario("SPACE SPACE SPACE 2 1 2 F9 2 1 2");
  EXPECT_TRUE(fitHelpSeen);
  EXPECT_EQ(firstDifference(textsAlone(legend + shortHelp), machine.pixels, textPanel), "");
}

TEST(FitLineExercise, JudgesTheSlopesThemselvesAgainstTheTolerance) {
  // Two or three points give the regression slope as an exact fraction; the
  // student's slope is 1 unturned. At a steep slope 0.03 apart the angles
  // differ by far less than at 1.
  const float steep = turned(1, '+', 20);
  // The tolerance is strict: a distance of exactly 0.02 gets a hint. For b = 49/50 the unturned
  // line is 1 − 0.98 = 0.02 too steep, hence '-'; for 51/50 it is as much too flat, hence '+'.
  const struct {
    const char* name;
    std::vector<Point> points;
    int presses;  // of "+"
    char want;    // the hint, or 0 for a success
  } cases[] = {
      {"exactly 0.02 above b = 49/50", {{50, 50}, {100, 99}}, 0, '-'},
      {"exactly 0.02 below b = 51/50", {{50, 50}, {100, 101}}, 0, '+'},
      {"exactly 0.02 above b = 49/50, three points", {{50, 50}, {100, 99}, {150, 148}}, 0, '-'},
      {"0.01 above b = 99/100", nearlyRising, 0, 0},
      {"0.03 above b = 97/100", {{50, 50}, {150, 147}}, 0, '-'},
      {"0.5 above b = 1/2", {{50, 50}, {150, 100}}, 0, '-'},
      {"equal", {{40, 40}, {160, 160}}, 0, 0},
      {"steep, about 0.03 below b = 86/25", {{50, 50}, {75, 136}}, 20, '+'},
  };
  // Guards the steep case. Twenty presses give tan(π/4 + 0.5), about 3.41, against 3.44. The
  // slopes are about 0.03 apart but the angles only about 0.0025 radians, so a comparison of
  // angles could take this line for a success.
  ASSERT_GT(86.0f / 25 - steep, 0.02f);
  ASSERT_LT(86.0f / 25 - steep, 0.04f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startOn(c.points);
    const float s = turned(1, '+', c.presses);
    Screen judged;
    const bool returned = runWith(
        FitLineExercise, times(c.presses, chr('+')) + std::vector<Step>{ext(keycode::home), keep(judged), chr(' ')});
    // After a hint the space bar leads back to turning, so the steps run out and the result is
    // false. After a success the same key ends the exercise.
    if (c.want != 0) {
      EXPECT_EQ(firstDifference(textsAlone(legend + shortHelp + hint(c.want)), judged, textPanel), "");
      EXPECT_FALSE(returned);
    } else {
      EXPECT_EQ(firstDifference(textsAlone(success + std::vector<PanelLine>{spaceBar}), judged, textPanel), "");
      // The student's own line, now magenta.
      EXPECT_EQ(firstMissing(lineAlone(s, 2), judged, pointFree), "");
      EXPECT_TRUE(returned);
      expectEndedOnTheTextScreen();
    }
  }
}

TEST(FitLineExercise, TurningGoesOnPastTheVertical) {
  // From the starting line the 95th press turns it past the vertical: the
  // slope jumps to the other sign and the turning goes on, to a line of the
  // cloud's own sign again.
  const struct {
    char key;
    int presses;
    float start;  // the cloud's sign
  } cases[] = {{'+', 100, -1}, {'-', 100, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.key));
    // From −π/4, 94 steps of 0.025 reach about 1.565, just short of π/2; the 95th reaches about
    // 1.590, where the slope is negative.
    const float beforeVertical = turned(c.start, c.key, 94);
    ASSERT_GT(std::fabs(beforeVertical), 10);
    ASSERT_LT(beforeVertical * turned(c.start, c.key, 95), 0) << "the 95th press passes the vertical";
    const float s = turned(c.start, c.key, c.presses);
    // The cloud is built from the final slope, and its sign decides the starting line. With the
    // other sign the exercise would start from a different line than turned did.
    ASSERT_GT(s * c.start, 0);
    startOn(cloudWithSlopeNear(s));
    // Makes sure that HOME will be a success. With s about -6.91, dx = 27 and dy = -186 give
    // -6.89, about 0.017 away.
    ASSERT_LT(std::fabs(s - stats.slope), 0.02f);
    Screen turning, judged;
    const bool returned =
        runWith(FitLineExercise, times(c.presses, chr(c.key)) +
                                     std::vector<Step>{keep(turning), ext(keycode::home), keep(judged), chr(' ')});
    EXPECT_EQ(firstMissing(lineAlone(s, 3), turning, plotArea), "");
    EXPECT_EQ(firstDifference(textsAlone(success + std::vector<PanelLine>{spaceBar}), judged, textPanel), "");
    EXPECT_TRUE(returned);
  }
}

TEST(FitLineExercise, GivingUpShowsTheRegressionLineAndEnds) {
  // The starting slope 1 lies above 0.8, so HOME gives the hint '-'. In the last case one '-' and
  // one '+' bring the line back to about 1, and the second hint is again '-'.
  const struct {
    const char* name;
    std::vector<Step> before;  // keys before F3
    bool hintShown;
  } cases[] = {
      {"while turning", {chr('+'), chr('+')}, false},
      {"while a hint waits", {ext(keycode::home)}, true},
      {"while a hint waits, after turning",
       {chr('-'), ext(keycode::home), chr(' '), chr('+'), ext(keycode::home)},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startOn(rising);  // b = 0.8
    Screen ending;
    bool armedAtEnding = true;
    const bool returned =
        runWith(FitLineExercise, c.before + std::vector<Step>{fn(3), keep(ending),
                                                              look([&] { armedAtEnding = keyArmed(1) || keyArmed(3); }),
                                                              ext(keycode::home), chr('+'), chr(' ')});
    EXPECT_TRUE(returned) << "the space bar ends it; HOME and + are ignored";
    EXPECT_FALSE(armedAtEnding);
    std::vector<PanelLine> want = legend + shortHelp;
    if (c.hintShown) want = want + hint('-');
    // Row 25 holds one space-bar line, not two that cancel.
    std::erase_if(want, [](const PanelLine& t) { return t.y == 192; });
    want.push_back(spaceBar);
    EXPECT_EQ(firstDifference(textsAlone(want), ending, textPanel), "");
    // The frame and the points are drawn after the line, so their pixels win where they meet it.
    const Screen regression = drawnAlone([] {
      drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
      drawPlotFrame();
    });
    EXPECT_EQ(firstMissing(regression, ending, plotArea), "");
    expectEndedOnTheTextScreen();
  }
}

// Presses F3 at the k-th poll point after the panel was cleared for the
// success texts, and notes how the press found the exercise.
class GiveUpLateBackend : public StepBackend {
 public:
  // Takes the same steps as its base for the waits; k counts poll points from 1, starting when the
  // legend has gone.
  GiveUpLateBackend(std::vector<Step> steps, int k) : StepBackend(std::move(steps)), k_(k) {}
  void pumpEvents() override {
    // The legend stands until the success clears the panel.
    if (!legendSeen_) {
      legendSeen_ = legendShown();
      return;
    }
    // The order of the tests matters: seen_ grows only when the legend is gone, and equality with
    // k_ lets the press happen once.
    if (legendShown() || ++seen_ != k_) return;
    // Both notes are taken before the press, so they describe the state that F3 meets and not what
    // it causes.
    armed = keyArmed(3);
    finalLineBegun = activity_driver::countColour(2, plotArea) > 0;
    pressKey(activity_driver::fn(3));
  }
  bool armed = false;
  bool finalLineBegun = false;

 private:
  // Looks at the 20 by 8 pixels where "veure" stands, five letters of four pixels each. Any lit
  // pixel counts as the legend.
  static bool legendShown() {
    for (int y = 2; y < 10; ++y)
      for (int x = 208; x < 228; ++x)
        if (machine.pixels[y][x] != 0) return true;
    return false;
  }
  int k_;
  bool legendSeen_ = false;
  int seen_ = 0;
};

TEST(FitLineExercise, GivingUpOnTheWayToTheEndingStillEndsOnce) {
  // F3 stays armed through the success texts and the drawing of the final
  // line; a press anywhere there gives up and ends the same way.
  int armedWhileTheFinalLineIsDrawn = 0;
  int ignored = 0;
  // Each k is a complete new run. The range must reach from the success texts past the disarming
  // of F3; the two counts after the loop prove that it does.
  for (int k = 1; k <= 90; ++k) {
    SCOPED_TRACE("F3 at poll point " + std::to_string(k) + " after the success began");
    startOn(nearlyRising);
    // Here the slope is 0.99, so the unturned line is only 0.01 away and HOME succeeds at once.
    const float regression = stats.slope;
    Screen ending;
    GiveUpLateBackend backend({ext(keycode::home), keep(ending), chr(' ')}, k);
    bool returned = true;
    {
      // The scope ends before the checks, so the backend serves only the run itself.
      const ServicesScope services({.backend = &backend});
      try {
        FitLineExercise();
      } catch (const StepsUsedUp&) {
        returned = false;
      }
    }
    EXPECT_TRUE(returned);
    armedWhileTheFinalLineIsDrawn += backend.armed && backend.finalLineBegun;
    ignored += !backend.armed;
    // Two endings running one after the other would disturb the space-bar line, so its strip must
    // hold that text and nothing else.
    EXPECT_EQ(firstDifference(textsAlone({spaceBar}), ending, Box{201, 184, 319, 199}), "");
    // An armed F3 gives up, and the line shown is the regression line. A press after the disarming
    // has no effect, and the student's own line of slope 1 stays.
    const float shownSlope = backend.armed ? regression : 1.0f;
    const Screen line = drawnAlone([&] {
      drawLineThrough(stats.meanX, stats.meanY, shownSlope, 2);
      drawPlotFrame();
    });
    EXPECT_EQ(firstMissing(line, ending, pointFree), "");
  }
  EXPECT_GT(armedWhileTheFinalLineIsDrawn, 0);
  EXPECT_GT(ignored, 0) << "the presses reached past the disarming";
}

TEST(FitLineExercise, F1TogglesTheMeanCrossButNeverDrawsTheRegressionLine) {
  startOn(rising);
  Screen shown, hidden, judged;
  ViewToggles whileShown;
  // F1 is pressed three times: it shows the cross, hides it, and shows it again so that the
  // judgement finds it shown.
  EXPECT_FALSE(runWith(FitLineExercise, {fn(1), keep(shown), look([&] { whileShown = viewToggles; }), fn(1),
                                         keep(hidden), fn(1), ext(keycode::home), keep(judged)}));
  EXPECT_EQ(whileShown.meanShown, 1);
  EXPECT_EQ(whileShown.lineShown, 0);
  EXPECT_EQ(firstMissing(drawnAlone([] {
                           drawMeanCross(2);
                           drawPoints();
                         }),
                         shown, plotArea),
            "");
  EXPECT_EQ(
      firstDifference(textsAlone({{"veure", 2, 208, 2}, {" esborrar", 1, 250, 2}, {"F1  mitjana i eixos", 1, 208, 15}}),
                      shown, Box{201, 0, 319, 30}),
      "");
  // Colour 2 is used for the cross and for the regression line, so its absence from the plot rules
  // out both.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x <= 200; ++x) ASSERT_NE(hidden[y][x], 2) << "at (" << x << ", " << y << ")";
  EXPECT_EQ(firstDifference(textsAlone(legend + shortHelp), hidden, textPanel), "");
  // The judgement redraws a shown cross over the plot.
  const Screen frameAndCross = drawnAlone([] {
    drawPlotFrame();
    drawMeanCross(2);
    drawPoints();
  });
  EXPECT_EQ(firstMissing(frameAndCross, judged, plotArea), "");
}

}  // namespace
