/*
 * Checks an exercise that asks for the sign of the correlation coefficient and then, unless it is
 * zero, for the interval that holds it. A test sets up the global cloud and plot with startOn,
 * then hands SignExercise a list of steps that mixes key presses with callbacks taking snapshots
 * of the screen or the toggles. The snapshots are compared with screens drawn afresh from the
 * expected texts or drawing calls. runWith reports whether the exercise returned by itself or was
 * still waiting when the steps ran out. PressingBackend is used where a key has to arrive while
 * the exercise is still drawing.
 */
#include "activities/sign_exercise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "activities/activity_driver.h"
#include "activities/activity_state.h"
#include "activities/exercise_screens.h"
#include "graphics/plot_area.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "stats/exact_stats.h"
#include "stats/point_cloud.h"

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
using exercise_screens::atCell;
using exercise_screens::drawnAlone;
using exercise_screens::keep;
using exercise_screens::look;
using exercise_screens::PanelLine;
using exercise_screens::plainPlot;
using exercise_screens::Screen;
using exercise_screens::Step;
using exercise_screens::textsAlone;
using exercise_screens::operator+;

// r is exactly 0.8f: the upper limit of class 4.
const std::vector<Point> rising = {{40, 40}, {80, 120}, {120, 80}, {160, 160}};
// The y values of rising taken from 200, which turns r from 0.8 into -0.8 and keeps its size, so
// both clouds belong to class 4.
const std::vector<Point> falling = {{40, 160}, {80, 80}, {120, 120}, {160, 40}};
// Symmetric about both means: sxy, and so r, is exactly 0.
const std::vector<Point> square = {{50, 50}, {150, 50}, {50, 150}, {150, 150}};
// Slope 0.2: the line runs through the pixels of the mean point's ring.
const std::vector<Point> gentle = {{40, 80}, {80, 120}, {120, 80}, {160, 120}};

// The cloud has to be set before the frame is drawn, because the drawing includes its points.
void startOn(const std::vector<Point>& points) {
  setUpCloud(points);
  drawPlotFrame();
}

// A label has colour 2, like "veure", while its overlay is hidden, and colour 1, like "esborrar",
// while it is shown. The defaults therefore describe a screen with neither overlay.
std::vector<PanelLine> legend(int meanColour = 2, int lineColour = 2) {
  return {{"veure", 2, 208, 2},
          {"esborrar", 1, 254, 2},
          {"F1  mitjana i eixos", meanColour, 208, 15},
          {"F3  recta regressió", lineColour, 208, 24}};
}

std::vector<PanelLine> signQuestion() {
  return {atCell("Creieu que el coef.", 3, 8, 53), atCell("de  correlació  és:", 3, 9, 53),
          atCell("   positiu (+)", 3, 11, 53), atCell("   negatiu (-)", 3, 12, 53),
          atCell("   o nul   (0) ?", 3, 13, 53)};
}

// optionLines must hold at least five entries. Option k, counted from 1, is entry k - 1 and goes
// on row 13 + k, so the options fill rows 14 to 18.
std::vector<PanelLine> intervalQuestion(const std::vector<std::string>& optionLines) {
  std::vector<PanelLine> texts = {atCell("A continuació hau-", 3, 8, 53), atCell("reu  d'estimar  el", 3, 9, 53),
                                  atCell("seu valor.        ", 3, 10, 53), atCell("Opcions:", 3, 12, 53),
                                  atCell("Opció? ", 3, 20, 53)};
  for (int k = 1; k <= 5; ++k) texts.push_back(atCell(optionLines[static_cast<std::size_t>(k - 1)], 3, 13 + k, 53));
  return texts;
}

const std::vector<std::string> positiveOptions = {"    1) 0   a 0.2", "    2) 0.2 a 0.4", "    3) 0.4 a 0.6",
                                                  "    4) 0.6 a 0.8", "    5) 0.8 a 1"};
// The bounds run away from zero, so option k covers the same sizes of r as option k of the
// positive list. The digit to press is then the class number for either sign.
const std::vector<std::string> negativeOptions = {"    1)  0   a -0.2", "    2) -0.2 a -0.4", "    3) -0.4 a -0.6",
                                                  "    4) -0.6 a -0.8", "    5) -0.8 a -1"};

// The state expected after the exercise returns: text mode, its two function keys disarmed and the
// text colours set. A key left armed would still call a handler that draws on the plot.
void expectEndedOnTheTextScreen() {
  EXPECT_EQ(machine.mode, ScreenMode::Text);
  EXPECT_FALSE(keyArmed(1));
  EXPECT_FALSE(keyArmed(3));
  EXPECT_EQ(machine.foreground, 7);
  EXPECT_EQ(machine.background, 1);
  EXPECT_EQ(machine.border, 1);
}

// Class k holds sizes of r above 0.2(k - 1) and up to 0.2k, with r = 0 counted in class 1. For
// rising, sxy is 6400 and sxx and syy are both 8000, so r is exactly 0.8 and the class is 4, not
// 5. The last two rows pin the degenerate clouds, where one of the sums of squares is zero.
TEST(ClassOfR, EachIntervalIsOpenBelowAndClosedAboveOnTheExactR) {
  // Clouds whose exact |r| is on a limit; where single precision puts it
  // just above, the class is still the lower one.
  const struct {
    const char* name;
    std::vector<Point> points;
    int want;
  } cases[] = {
      {"r 0", square, 1},
      {"r 0.2, rounded below", {{99, 50}, {75, 86}, {63, 62}, {107, 94}}, 1},
      {"r 0.2, rounded above", {{129, 142}, {155, 194}, {181, 155}, {142, 168}}, 1},
      {"r -0.2, rounded above", {{48, 151}, {99, 100}, {31, 32}, {150, 49}}, 1},
      {"r 0.4, rounded above", {{49, 59}, {93, 177}, {167, 125}, {115, 103}}, 2},
      {"r -0.4, rounded above", {{94, 20}, {75, 58}, {56, 77}, {37, 39}}, 2},
      {"r 0.6, rounded above", {{141, 110}, {118, 133}, {164, 179}, {187, 156}}, 3},
      {"r 0.6, rounded below", {{65, 19}, {37, 47}, {89, 75}, {93, 71}}, 3},
      {"r 0.8", rising, 4},
      {"r -0.8", falling, 4},
      {"r 0.8, rounded above", {{81, 66}, {96, 81}, {86, 61}, {101, 76}}, 4},
      {"r just above 0.8", {{10, 10}, {20, 30}, {30, 21}, {40, 40}}, 5},
      {"r 1", {{10, 20}, {20, 40}}, 5},
      {"r -1", {{10, 40}, {20, 20}}, 5},
      {"every y equal", {{10, 50}, {20, 50}, {30, 50}}, 5},
      {"every x equal", {{10, 50}, {10, 60}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setUpCloud(c.points);
    // The class is computed from the exact sums. stats.r is printed only to show how single
    // precision placed the value when a case fails.
    EXPECT_EQ(classOfR(exactSums()), c.want) << "r = " << stats.r;
  }
}

TEST(SignExercise, JudgesTheSignAndEndsAtOnceWhenRIsZero) {
  const struct {
    const char* name;
    const std::vector<Point>* points;
    char key;
    const char* verdict;
    const char* trueSign;
  } cases[] = {
      {"rising, +", &rising, '+', "   Correcte", "   Coeficient positiu"},
      {"rising, 0", &rising, '0', "   No és correcte", "   Coeficient positiu"},
      {"falling, -", &falling, '-', "   Correcte", "   Coeficient negatiu"},
      {"falling, +", &falling, '+', "   No és correcte", "   Coeficient negatiu"},
      {"r zero, 0", &square, '0', "   Correcte", "   Coeficient nul"},
      {"r zero, -", &square, '-', "   No és correcte", "   Coeficient nul"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startOn(*c.points);
    const bool zero = stats.r == 0;
    // Guards the table itself: the remaining checks depend on square being the one cloud with r
    // equal to 0.
    ASSERT_EQ(zero, c.points == &square);
    Screen asked, judged;
    // Keys the sign question ignores come first.
    const bool returned = runWith(SignExercise, {keep(asked), chr('1'), ext(keycode::home), chr(' '), chr(c.key),
                                                 chr('-'), keep(judged), chr(' ')});
    // The first snapshot is taken before the ignored keys. The second comes after an extra '-', so
    // it also shows that a further sign typed during the verdict changes nothing.
    EXPECT_EQ(firstDifference(textsAlone(legend() + signQuestion()), asked, textPanel), "");
    const Screen want =
        textsAlone(legend() + signQuestion() +
                   std::vector<PanelLine>{atCell(std::string(1, c.key), 3, 13, 71), atCell(c.verdict, 2, 17, 53),
                                          atCell(c.trueSign, 2, 20, 53), atCell("   Premeu l'espaiador", 3, 24, 53)});
    EXPECT_EQ(firstDifference(want, judged, textPanel), "");
    // Only r = 0 skips the interval question; the others wait for a digit.
    EXPECT_EQ(returned, zero);
    // The end state can be checked only for square. With the other clouds the steps run out inside
    // the interval question, so the exercise is still in graphics mode.
    if (zero) expectEndedOnTheTextScreen();
  }
}

TEST(SignExercise, OffersTheBoundsOfTheSignOfR) {
  const struct {
    const char* name;
    const std::vector<Point>* points;
    char sign;
    const std::vector<std::string>* options;
  } cases[] = {
      {"positive", &rising, '+', &positiveOptions},
      {"negative", &falling, '-', &negativeOptions},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startOn(*c.points);
    Screen interval;
    // The steps end while the exercise waits for a digit, hence the expected false.
    EXPECT_FALSE(runWith(SignExercise, {chr(c.sign), chr(' '), keep(interval)}));
    EXPECT_EQ(firstDifference(textsAlone(legend() + intervalQuestion(*c.options)), interval, textPanel), "");
    EXPECT_EQ(firstDifference(plainPlot(), interval, plotArea), "");
  }
}

TEST(SignExercise, AsksTheIntervalAgainUntilTheDigitIsRight) {
  startOn(rising);
  ASSERT_EQ(stats.r, 0.8f);  // on the limit, so class 4
  Screen wrong, cleared, again, right;
  // The digits 0 and 6 lie outside the options and must leave no trace before 5 is judged. The 1
  // arrives while the verdict waits for the space bar and must not count as an answer. Then 3 is
  // wrong, 4 is right, and the last space lets the exercise return.
  const bool returned =
      runWith(SignExercise, {chr('+'), chr(' '), chr('0'), chr('6'), chr('5'), keep(wrong), chr('1'), chr(' '),
                             keep(cleared), chr('3'), keep(again), chr(' '), chr('4'), keep(right), chr(' ')});
  EXPECT_TRUE(returned);
  expectEndedOnTheTextScreen();

  const std::vector<PanelLine> asked = legend() + intervalQuestion(positiveOptions);
  // Works on its own copy of the list, so asked keeps the prompt for the first comparison. The
  // prompt is drawn once and is not repeated for later attempts.
  auto withoutPrompt = [&](std::vector<PanelLine> texts) {
    std::erase_if(texts, [](const PanelLine& t) { return t.utf8 == "Opció? "; });
    return texts;
  };
  const std::vector<PanelLine> spaceBar = {atCell("Premeu l'espaiador", 3, 25, 53)};
  const std::vector<PanelLine> wrongVerdict = {atCell("No és correcte", 2, 22, 53)};

  // The digit shown is 5, which also proves that 0 and 6 were neither echoed nor judged.
  EXPECT_EQ(
      firstDifference(textsAlone(asked + std::vector<PanelLine>{atCell("5", 2, 20, 61)} + wrongVerdict + spaceBar),
                      wrong, textPanel),
      "");
  // The prompt, the digit, the verdict and the space-bar line go; the
  // options stay.
  EXPECT_EQ(firstDifference(textsAlone(withoutPrompt(asked)), cleared, textPanel), "");
  // The next digit stands alone on row 20.
  EXPECT_EQ(firstDifference(textsAlone(withoutPrompt(asked) + std::vector<PanelLine>{atCell("3", 2, 20, 61)} +
                                       wrongVerdict + spaceBar),
                            again, textPanel),
            "");
  // If the space bar left an earlier digit or verdict behind, its pixels would mix with the 4 or
  // with the shorter "Correcte" and show up here.
  EXPECT_EQ(firstDifference(textsAlone(withoutPrompt(asked) + std::vector<PanelLine>{atCell("4", 2, 20, 61)} +
                                       std::vector<PanelLine>{atCell("Correcte", 2, 22, 53)} + spaceBar),
                            right, textPanel),
            "");
}

TEST(SignExercise, FunctionKeysToggleTheirOverlaysWhileAWaitGoesOn) {
  startOn(gentle);
  // r is 1600 / sqrt(8000 * 1600), about 0.447, so 3 is the right digit and the 2 pressed below is
  // a wrong one.
  ASSERT_EQ(classOfR(exactSums()), 3);
  const Screen plain = plainPlot();
  // Reads the statistics when it is called, so startOn must have set them for this cloud before.
  auto line = [] { drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2); };
  // The handlers' drawings, in the order the keys below run them.
  const Screen meanOnly = drawnAlone([] {
    drawPlotFrame();
    drawMeanCross(2);
    drawPoints();
  });
  const Screen both = drawnAlone([&] {
    drawPlotFrame();
    drawMeanCross(2);
    drawPoints();
    line();
    drawPlotFrame();
  });
  // Erasing draws the cross in colour 0, which also blanks the pixels it shares with the points
  // and the line. Both are drawn again afterwards, and the points come last so that their rings
  // stay on top.
  const Screen lineOnly = drawnAlone([&] {
    drawPlotFrame();
    drawMeanCross(2);
    drawPoints();
    line();
    drawPlotFrame();
    drawMeanCross(0);
    drawPoints();
    line();
    drawPoints();
  });

  Screen a, b, c, d, e;
  ViewToggles ta, tb, tc, td, te;
  // Makes a step that copies the toggles at that moment of the run. The step writes through a
  // reference, so its target must outlive the runWith call.
  auto toggles = [](ViewToggles& into) { return look([&into] { into = viewToggles; }); };
  // F1 is pressed at both questions, and F3 during the verdict on the sign and during the one on
  // the wrong digit 2. This covers both kinds of wait in both halves of the exercise.
  const bool returned =
      runWith(SignExercise,
              {fn(1), keep(a), toggles(ta), chr('+'), fn(3), keep(b), toggles(tb), chr(' '), keep(c),  toggles(tc),
               fn(1), keep(d), toggles(td), chr('2'), fn(3), keep(e), toggles(te), chr(' '), chr('3'), chr(' ')});
  EXPECT_TRUE(returned);

  // F1 in the sign question, F3 while its verdict waits.
  EXPECT_EQ(firstDifference(meanOnly, a, plotArea), "");
  // The box stops at row 39, so it compares the legend alone and the question or verdict below it
  // has no influence.
  EXPECT_EQ(firstDifference(textsAlone(legend(1, 2)), a, Box{201, 0, 319, 39}), "");
  EXPECT_EQ(ta.meanShown, 1);
  EXPECT_EQ(firstDifference(both, b, plotArea), "");
  EXPECT_EQ(firstDifference(textsAlone(legend(1, 1)), b, Box{201, 0, 319, 39}), "");
  EXPECT_EQ(tb.lineShown, 1);
  // Both carry over into the interval question, labels included ...
  EXPECT_EQ(firstDifference(both, c, plotArea), "");
  EXPECT_EQ(firstDifference(textsAlone(legend(1, 1) + intervalQuestion(positiveOptions)), c, textPanel), "");
  EXPECT_EQ(tc.meanShown, 1);
  EXPECT_EQ(tc.lineShown, 1);
  // ... and the keys still hide them: the line is mended where the erased
  // cross-hair cut it, then goes too.
  EXPECT_EQ(firstDifference(lineOnly, d, plotArea), "");
  EXPECT_EQ(firstDifference(textsAlone(legend(2, 1)), d, Box{201, 0, 319, 39}), "");
  EXPECT_EQ(td.meanShown, 0);
  EXPECT_EQ(firstDifference(plain, e, plotArea), "");
  EXPECT_EQ(firstDifference(textsAlone(legend()), e, Box{201, 0, 319, 39}), "");
  EXPECT_EQ(te.lineShown, 0);
}

// Presses a key at the k-th poll point after F1 was disarmed for the
// interval question, while its texts are drawn, and counts those points
// until F1 is armed again.
class PressingBackend : public StepBackend {
 public:
  // With k = 0 or key = 0 nothing is pressed and the object only counts, since seen_ is already 1
  // at the first comparison.
  PressingBackend(std::vector<Step> steps, int key, int k) : StepBackend(std::move(steps)), key_(key), k_(k) {}
  void pumpEvents() override {
    const bool armed = keyArmed(1);
    // The phases move forward only. F1 is also disarmed before the sign question, so the counting
    // must wait until the key has been armed once and then disarmed again.
    if (phase_ == waitingForArming && armed) phase_ = armedForTheSign;
    if (phase_ == armedForTheSign && !armed) phase_ = settingUp;
    if (phase_ == settingUp && armed) phase_ = done;
    if (phase_ != settingUp) return;
    // Counts from 1 and matches k_ a single time, so at most one key press is made in a run.
    if (++seen_ == k_ && key_ != 0) pressKey(fn(key_));
  }
  int seen() const { return seen_; }

 private:
  enum Phase { waitingForArming, armedForTheSign, settingUp, done };
  int key_;
  int k_;
  Phase phase_ = waitingForArming;
  int seen_ = 0;
};

TEST(SignExercise, FunctionKeysPressedWhileTheIntervalIsDrawnAreIgnored) {
  // Runs the whole exercise with one key press at poll point k and returns the number of points
  // counted. The backend is declared outside the inner block, so it outlives the services that
  // point to it and can still be asked for its count.
  auto run = [](int key, int k, Screen& waiting, ViewToggles& toggles) {
    startOn(rising);
    PressingBackend backend(
        {chr('+'), chr(' '), keep(waiting), look([&toggles] { toggles = viewToggles; }), chr('4'), chr(' ')}, key, k);
    bool returned = true;
    {
      const ServicesScope services({.backend = &backend});
      try {
        SignExercise();
      } catch (const StepsUsedUp&) {
        returned = false;
      }
    }
    EXPECT_TRUE(returned);
    return backend.seen();
  };
  Screen waiting;
  ViewToggles toggles;
  // How many poll points the interval set-up passes with F1 disarmed.
  const int during = run(0, 0, waiting, toggles);
  // More than 100 points ensure that the window was really found and that the three positions
  // tried below differ.
  ASSERT_GT(during, 100);

  for (const int key : {1, 3}) {
    // The positions are near the start, in the middle and at the last point before F1 is armed
    // again, where a stored press would be most likely to slip through.
    for (const int k : {2, during / 2, during}) {
      SCOPED_TRACE("F" + std::to_string(key) + " at poll point " + std::to_string(k) + " of " + std::to_string(during));
      run(key, k, waiting, toggles);
      EXPECT_EQ(toggles.meanShown, 0);
      EXPECT_EQ(toggles.lineShown, 0);
      EXPECT_EQ(firstDifference(plainPlot(), waiting, plotArea), "");
      EXPECT_EQ(firstDifference(textsAlone(legend() + intervalQuestion(positiveOptions)), waiting, textPanel), "");
    }
  }
  // The answer's wait still has the keys armed with their handlers.
  startOn(rising);
  // Starts as false, so the test also fails if the run never reaches the step that sets it.
  bool armed = false;
  runWith(SignExercise, {chr('+'), chr(' '), look([&] {
                           armed = keyArmed(1) && keyArmed(3) && machine.traps.at(1).handler == exerciseShowMean &&
                                   machine.traps.at(3).handler == exerciseShowLine;
                         })});
  EXPECT_TRUE(armed);
}

}  // namespace
