/*
 * Drives the point-moving exercise through its dialog, its two predictions and the closing
 * question, and compares each screen with one drawn from independently computed statistics. The
 * expected values come from changing the cloud directly and calling computeStats; setUpCloud then
 * restores the cloud before the exercise makes the same move by keys. While the exercise runs,
 * previousStats holds the values from before the move and stats those after it. Points are
 * numbered from 1 in cloud, but from 0 in the vectors here and in the JSON state.
 */
#include "activities/move_point_exercise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "activities/activity_driver.h"
#include "activities/activity_state.h"
#include "activities/exercise_screens.h"
#include "graphics/plot_area.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"
#include "support/scenario.h"

namespace {

using activity_driver::chr;
using activity_driver::ext;
using activity_driver::firstDifference;
using activity_driver::plotArea;
using activity_driver::runWith;
using activity_driver::setUpCloud;
using activity_driver::textPanel;
using activity_driver::times;
using exercise_screens::drawnAlone;
using exercise_screens::keep;
using exercise_screens::look;
using exercise_screens::PanelLine;
using exercise_screens::Screen;
using exercise_screens::Step;
using exercise_screens::textsAlone;
using exercise_screens::operator+;
using activity_driver::operator+;

// Point 1 stands under the cursor's starting hot spot (100, 100).
const std::vector<Point> scattered = {{100, 100}, {40, 40}, {70, 130}, {150, 160}, {170, 60}};
// Without point 4 the cloud is its own mirror image about x = 100, so
// carrying point 4 to (40, 160) mirrors the cloud: r and the slope change
// sign and keep their absolute values.
const std::vector<Point> mirrorable = {{60, 60}, {140, 60}, {100, 100}, {160, 160}};

Step home() { return ext(keycode::home); }
Step end() { return ext(keycode::end); }
std::vector<Step> steps(int count, int code) { return times(count, ext(code)); }

// Compares sizes without the sign: going from 0.66 to -0.66 gives '=', although the value has
// fallen. Equality is exact, so a difference in the last bit would already count as a change.
char expectedChange(float now, float before) {
  if (std::fabs(now) > std::fabs(before)) return '+';
  if (std::fabs(now) < std::fabs(before)) return '-';
  return '=';
}

// This is the panel after the answer. The typed sign stands at x = 256, twelve characters of four
// pixels after 208, in the blanks that follow the question mark. The old value has colour 1 and
// the new one colour 2, like the two lines in the plot.
std::vector<PanelLine> firstQuestion(char answer, bool right, float r0, float r) {
  return {{"Creieu  que  el  valor", 3, 208, 20},
          {"absolut del coeficient", 3, 208, 30},
          {"de correlació ha  aug-", 3, 208, 40},
          {"mentat (+), ha  dismi-", 3, 208, 50},
          {"nuit (-) o no  ha can-", 3, 208, 60},
          {"viat (=) ?            ", 3, 208, 70},
          {std::string(1, answer), 3, 256, 70},
          {right ? "Correcte" : "No és correcte", 3, 208, 90},
          {"Antic coeficient:  " + formatNumber(r0), 1, 208, 110},
          {"Actual coeficient: " + formatNumber(r), 2, 208, 120},
          {"Premeu l'espaiador", 3, 208, 192}};
}

// The numbers shown keep their sign, while the question and the verdict are about absolute values.
std::vector<PanelLine> secondQuestion(char answer, bool right, float b0, float b) {
  return {{"Està  representada l'an-", 3, 208, 20},
          {"tiga recta de regressió.", 3, 208, 30},
          {"Creieu que  el valor ab-", 3, 208, 50},
          {"solut del  pendent de la", 3, 208, 60},
          {"nova recta de  regressió", 3, 208, 70},
          {"és major (+),  menor (-)", 3, 208, 80},
          {"o igual (=)  que  el  de", 3, 208, 90},
          {"l'antiga ?", 3, 208, 100},
          {std::string(1, answer), 3, 256, 100},
          {right ? "Correcte" : "No és correcte", 3, 210, 120},
          {"Antic pendent:  " + formatNumber(b0), 1, 208, 140},
          {"Actual pendent: " + formatNumber(b), 2, 208, 150},
          {"Premeu l'espaiador", 3, 208, 192}};
}

const std::vector<PanelLine> closingQuestion = {{"Voleu moure algun", 3, 220, 180}, {"altre punt (s/n)?", 3, 220, 190}};

void expectEndedOnTheTextScreen() {
  EXPECT_EQ(machine.mode, ScreenMode::Text);
  EXPECT_EQ(machine.foreground, 7);
  EXPECT_EQ(machine.background, 1);
  EXPECT_EQ(machine.border, 1);
  EXPECT_EQ(machine.cells[12][40].bg, 1);
}

// k counts from 1, so the point's original place is element k − 1 of the vector.
struct Move {
  const char* name;
  const std::vector<Point>* points;
  int k;                   // the point carried
  Point to;                // where to
  std::vector<Step> keys;  // from the start of the dialog to END
};

TEST(MovePointExercise, JudgesEachPredictionOnTheAbsoluteValues) {
  // The cursor starts at (100, 100) and each arrow key moves it by one unit. For the mirrored move
  // it goes 60 right and 60 up to (160, 160), captures point 4 there, and carries it 120 left to
  // (40, 160).
  const Move moves[] = {
      {"fixed at once", &scattered, 1, {100, 100}, {home(), end()}},
      {"carried up and right",
       &scattered,
       1,
       {130, 120},
       std::vector<Step>{home()} + steps(30, keycode::right) + steps(20, keycode::up) + std::vector<Step>{end()}},
      {"mirrored",
       &mirrorable,
       4,
       {40, 160},
       steps(60, keycode::right) + steps(60, keycode::up) + std::vector<Step>{home()} + steps(120, keycode::left) +
           std::vector<Step>{end()}},
  };
  for (const Move& move : moves) {
    // What the move does to r and the slope.
    setUpCloud(*move.points);
    // Copied before the cloud is changed, because computeStats overwrites the global stats.
    const CloudStats before = stats;
    cloud.x[move.k] = move.to.x;
    cloud.y[move.k] = move.to.y;
    computeStats();
    const CloudStats after = stats;
    const PointCloud moved = cloud;
    const char onR = expectedChange(after.r, before.r);
    const char onSlope = expectedChange(after.slope, before.slope);
    // The slope goes from 3900/5900, about 0.66, to its exact opposite. Without bitwise equal
    // sizes the expected answer would not be '=' and the case would lose its point.
    if (move.points == &mirrorable) {
      ASSERT_EQ(after.r, -before.r);
      ASSERT_EQ(after.slope, -before.slope);
    }
    const Point from = (*move.points)[static_cast<std::size_t>(move.k - 1)];

    // The old and the new line over the moved cloud, with the X at the
    // former place and the moved point in magenta.
    const Screen linesShown = drawnAlone([&] {
      // The order of drawing settles the colours where shapes cross: the circles come first, then
      // the old line, and the new line on top.
      drawBox(0, 0, 200, 199, 3);
      for (int i = 1; i <= moved.n; ++i)
        if (i != move.k) drawCircle(moved.x[i], 200 - moved.y[i], 1);
      // The mark takes the cloud's own y, whereas drawCircle takes a screen row and needs 200 − y.
      drawOldPositionMark(from.x, from.y, 2);
      drawCircle(move.to.x, 200 - move.to.y, 2);
      drawLineThrough(before.meanX, before.meanY, before.slope, 1);
      drawLineThrough(after.meanX, after.meanY, after.slope, 2);
    });

    for (const bool rightAnswers : {true, false}) {
      SCOPED_TRACE(std::string(move.name) + (rightAnswers ? ", right answers" : ", wrong answers"));
      // A wrong answer must differ from the right one in every case: '=' becomes '+', and both '+'
      // and '-' become '='. For the slope, '-' becomes '=' and the others become '-'.
      const char answerR = rightAnswers ? onR : (onR == '=' ? '+' : '=');
      const char answerSlope = rightAnswers ? onSlope : (onSlope == '-' ? '=' : '-');
      // The expected values were found by moving the point in the global cloud, so the original
      // cloud must be set up again before each run.
      setUpCloud(*move.points);
      drawPlotFrame();
      Screen q1, q2, closing;
      PreviousStats saved;
      // The script also presses keys that do not fit the wait: space and 0 before the first
      // answer, + before the space bar, and +, space and HOME before the final n. Each must be
      // ignored, or the later answers would land in the wrong place.
      const bool returned = runWith(
          MovePointExercise, move.keys + std::vector<Step>{chr(' '), chr('0'), chr(answerR), keep(q1),
                                                           look([&] { saved = previousStats; }), chr('+'), chr(' '),
                                                           chr(answerSlope), keep(q2), chr(' '), keep(closing),
                                                           chr('+'), chr(' '), ext(keycode::home), chr('n')});
      EXPECT_TRUE(returned);
      expectEndedOnTheTextScreen();
      // The saved values must be those from before the move, although the statistics have been
      // computed anew by then.
      EXPECT_EQ(saved.r, before.r);
      EXPECT_EQ(saved.slope, before.slope);
      EXPECT_EQ(cloud.x[move.k], move.to.x);
      EXPECT_EQ(cloud.y[move.k], move.to.y);

      EXPECT_EQ(firstDifference(textsAlone(firstQuestion(answerR, rightAnswers, before.r, after.r)), q1, textPanel),
                "");
      EXPECT_EQ(firstDifference(textsAlone(secondQuestion(answerSlope, rightAnswers, before.slope, after.slope)), q2,
                                textPanel),
                "");
      EXPECT_EQ(firstDifference(linesShown, q2, plotArea), "");
      // Tidied: the lines and the X gone, every point cyan where it is now.
      EXPECT_EQ(firstDifference(textsAlone(closingQuestion), closing, textPanel), "");
      EXPECT_EQ(firstDifference(drawnAlone(drawPlotFrame), closing, plotArea), "");
    }
  }
}

TEST(MovePointExercise, AnswerSStartsTheNextMoveAtOnce) {
  setUpCloud(scattered);
  drawPlotFrame();
  Screen next;
  PreviousStats saved;
  CloudStats current;
  // The second pass starts with the cursor back at (100, 100). Nine steps right bring it to point
  // 1 at its new place, where HOME and END put it down unmoved, so both answers are '='. The stray
  // 1 is ignored, and a capital N ends the exercise too.
  const bool returned =
      runWith(MovePointExercise,
              std::vector<Step>{home()} + steps(9, keycode::right) +
                  std::vector<Step>{end(), chr('-'), chr(' '), chr('-'), chr(' '), chr('s'), keep(next), look([&] {
                                      saved = previousStats;
                                      current = stats;
                                    }),
                                    chr('1')} +
                  steps(9, keycode::right) +
                  std::vector<Step>{home(), end(), chr('='), chr(' '), chr('='), chr(' '), chr('N')});
  EXPECT_TRUE(returned);
  // The closing question stays beside the short help until the dialog's
  // first extended key.
  const std::vector<PanelLine> shortHelp = {{"Recordeu:", 3, 208, 30},
                                            {"   CURSORS, per moure.", 3, 208, 50},
                                            {"   HOME, per capturar.", 3, 208, 65},
                                            {"   END,  per fixar.", 3, 208, 80}};
  EXPECT_EQ(firstDifference(textsAlone(closingQuestion + shortHelp), next, textPanel), "");
  // The next pass compares with the cloud as the first one left it.
  EXPECT_EQ(saved.r, current.r);
  // Both copies were taken in the second dialog, before any point was captured, so the old and the
  // current values must still agree.
  EXPECT_EQ(saved.slope, current.slope);
  EXPECT_EQ(saved.meanX, current.meanX);
  // Still 109 after both passes: the first carried the point nine steps and the second left it
  // there.
  EXPECT_EQ(cloud.x[1], 109);
}

TEST(MovePointExercise, TheNextExerciseWorksOnTheMovedCloud) {
  // A random cloud with point 1 at (100, 100) and the others far from it.
  std::vector<Point> points = {{100, 100}};
  // The points lie nine columns apart, and since 11 and 60 have no common factor no two share a y.
  // The assertion keeps them away from the path from x = 100 to 109, where their circles could
  // disturb the pixel checks.
  for (int i = 1; i < 20; ++i) {
    const Point p{static_cast<float>(4 + 9 * i), static_cast<float>(4 + 3 * ((11 * i) % 60))};
    ASSERT_FALSE(std::abs(p.x - 105) < 12 && std::abs(p.y - 100) < 6) << "too near the moved point";
    points.push_back(p);
  }
  ScenarioOptions options;
  // Supplies the random draws from which the program builds exactly these points.
  options.uniform = activity_driver::randomCloudDraws(points);
  // Exercises, random cloud, exercise 3: carry point 1 nine steps right;
  // then exercise 1 from the menu again.
  runScenario("SPACE SPACE SPACE 2 1 3 HOME RIGHT*9 END = SPACE = SPACE n 1", options);
  const nlohmann::json state = currentState();
  EXPECT_EQ(state["cloud"]["x"][0], 109.0);
  EXPECT_EQ(state["cloud"]["y"][0], 100.0);
  EXPECT_EQ(state["mode"], "graphics");
  // These are the four neighbours of the centre (109, 100); the screen row is 200 − 100 = 100, the
  // same as y. Nine columns to the left, the old circle must be gone.
  for (const auto& [x, y] : {std::pair{108, 100}, {110, 100}, {109, 99}, {109, 101}}) {
    EXPECT_EQ(pixel(x, y), 1) << "ring at (" << x << ", " << y << ")";
    EXPECT_EQ(pixel(x - 9, y), 0) << "former ring at (" << x - 9 << ", " << y << ")";
  }
  // The question of exercise 1 shows that the plot just checked belongs to the next exercise and
  // is not left over from the move.
  EXPECT_TRUE(activity_driver::textShownAt(cp437("Creieu que el coef."), 3, 208, 56));
}

}  // namespace
