/*
 * Checks the mode that shows a cloud with overlays switched by F1 to F3 and lets the user move
 * points with F4. Most tests use visualise, which runs the program from its start on a chosen
 * cloud and returns the final screen. Others call a handler or the mode directly through runWith,
 * after setUpCloud has filled the cloud and its statistics. A toggle key changes its label colour
 * and, for r, swaps the show handler for the hide handler, so the tests look at pixels, labels and
 * key handlers together. Expected plots are drawn into machine.pixels, which overwrites the screen
 * under test unless it was copied before.
 */
#include "activities/visualisation_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/activity_state.h"
#include "activities/move_point.h"
#include "activity_driver.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "stats/point_cloud.h"
#include "support/scenario.h"

namespace {

using namespace activity_driver;

// The visualisation mode on a random cloud of these points, after the keys.
Screen visualise(const std::string& keys, const std::vector<Point>& points = spreadCloud) {
  ScenarioOptions options;
  // Supplies the random draws that make the program's random cloud come out as exactly these
  // points.
  options.uniform = randomCloudDraws(points);
  const ScenarioResult result = runScenario("SPACE SPACE SPACE 1 1 " + keys, options);
  EXPECT_FALSE(result.scriptError) << result.error;
  // The mode has no end of its own, so the program must still be waiting for a key when the script
  // is over.
  EXPECT_FALSE(result.ended);
  return machine.pixels;
}

// The three toggle labels start in colour 2, the colour of "veure", because nothing is shown yet.
// The F4, F9 and F10 labels name actions rather than toggles and have colour 3.
const std::vector<PanelText> initialPanel = {
    {"veure", 2, 210, 20},
    {"esborrar", 1, 250, 20},
    {"F1 mitjana i eixos", 2, 210, 45},
    {"F2 coef.correlació", 2, 210, 75},
    {"F3 recta regressió", 2, 210, 105},
    {"F4  moure punts", 3, 210, 160},
    {"F9  acabar exemple", 3, 210, 170},
    {"F10 acabar programa", 3, 210, 180},
};

TEST(VisualisationMode, SetUpShowsFramePointsLegendAndLabels) {
  const Screen shown = visualise("");
  // Looks at the current machine screen, so it has to come before the pixels are cleared for the
  // plot comparison.
  EXPECT_EQ(panelDifference(initialPanel), "");
  machine.pixels = Screen{};
  drawPlotFrame();
  EXPECT_EQ(firstDifference(machine.pixels, shown, plotArea), "");
  const nlohmann::json state = currentState();
  EXPECT_EQ(state["armed"], nlohmann::json({"F1", "F2", "F3", "F4", "F8", "F9", "F10"}));
  EXPECT_EQ(machine.traps.at(1).handler, &showMean);
  EXPECT_EQ(machine.traps.at(2).handler, &showR);
  EXPECT_EQ(machine.traps.at(3).handler, &showLine);
  EXPECT_EQ(machine.traps.at(4).handler, &moveAndCompare);
}

// Each toggle pressed twice, and keys that the idle loop never reads, leave
// the screen pixel for pixel as the set-up drew it.
TEST(VisualisationMode, TogglesPressedTwiceRestoreTheScreen) {
  const Screen initial = visualise("");
  const struct {
    const char* once;
    const char* twice;
  } cases[] = {
      {"F1", "F1 F1"}, {"F2", "F2 F2"}, {"F3", "F3 F3"}, {"F1 F2 F3", "F1 F2 F3 F3 F2 F1"}, {"F1 F3", "F1 F3 F1 F3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.twice);
    // Without this check a toggle that did nothing would pass the test, since pressing it twice
    // would leave the screen unchanged too. The run with both presses comes last, so the toggles
    // and handlers below are those it left.
    EXPECT_NE(firstDifference(initial, visualise(c.once)), "") << "the first presses show nothing";
    EXPECT_EQ(firstDifference(initial, visualise(c.twice)), "");
    EXPECT_EQ(viewToggles.meanShown, 0);
    EXPECT_EQ(viewToggles.lineShown, 0);
    EXPECT_EQ(machine.traps.at(1).handler, &showMean);
    EXPECT_EQ(machine.traps.at(2).handler, &showR);
    EXPECT_EQ(machine.traps.at(3).handler, &showLine);
  }
  EXPECT_EQ(firstDifference(initial, visualise("a 1 s n SPACE ENTER HOME END RIGHT")), "")
      << "the idle loop acted on a key";
}

TEST(VisualisationMode, MeanCrossAndLineShowTogetherInEitherOrder) {
  const Screen mean = visualise("F1");
  const Screen line = visualise("F3");
  // F1 then F3: the line and the frame and points over the cross.
  Screen meanThenLine = line;
  // The cross was drawn first, so it can be seen only where the screen with the line alone is
  // black.
  for (int y = 0; y <= 199; ++y)
    for (int x = 0; x <= 200; ++x)
      if (line[y][x] == 0) meanThenLine[y][x] = mean[y][x];
  // F3 then F1: the cross over the line, the points over both.
  Screen lineThenMean = line;
  // Colour 2 in the plot of the mean screen is the cross as far as the points leave it visible.
  // Copying just those pixels puts it over the line and the frame while the rings stay on top.
  for (int y = 0; y <= 199; ++y)
    for (int x = 0; x <= 200; ++x)
      if (mean[y][x] == 2) lineThenMean[y][x] = 2;

  for (const char* keys : {"F1 F3", "F3 F1"}) {
    SCOPED_TRACE(keys);
    const Screen both = visualise(keys);
    const Screen& expected = std::string(keys) == "F1 F3" ? meanThenLine : lineThenMean;
    EXPECT_EQ(firstDifference(expected, both, plotArea), "");
    EXPECT_EQ(viewToggles.meanShown, 1);
    EXPECT_EQ(viewToggles.lineShown, 1);
    EXPECT_TRUE(textShownAt(cp437("F1 mitjana i eixos"), 1, 210, 45));
    EXPECT_TRUE(textShownAt(cp437("F3 recta regressió"), 1, 210, 105));
  }
}

TEST(VisualisationMode, HidingOneOverlayLeavesTheOtherWhole) {
  const Screen mean = visualise("F1");
  const Screen line = visualise("F3");
  // The last key in each script hides the overlay that is not named beside it. Erasing it also
  // blanks the pixels where the two meet, so the comparison fails unless the remaining one is
  // repaired there.
  const struct {
    const char* keys;
    const Screen& left;
  } cases[] = {
      {"F1 F3 F1", line},
      {"F3 F1 F1", line},
      {"F1 F3 F3", mean},
      {"F3 F1 F3", mean},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(firstDifference(c.left, visualise(c.keys)), "");
  }
}

// r in its box: the number as it must read, on an otherwise blank box.
TEST(VisualisationMode, ShowRWritesTwoDecimalsOnlyForWholeValues) {
  // A whole value is written with two decimals and another one as it is, so 1 reads " 1.00" and
  // 0.5 reads " 0.5". A value that is not negative gets a blank in the place of the sign. In the
  // "half" case sxy is 100 and sxx and syy are 200.
  const struct {
    const char* name;
    std::vector<Point> points;
    float r;
    const char* shown;
  } cases[] = {
      {"on y = x", {{10, 10}, {20, 20}, {30, 30}}, 1.0f, " 1.00"},
      {"falling", {{10, 30}, {20, 20}, {30, 10}}, -1.0f, "-1.00"},
      {"a cross", {{10, 20}, {30, 20}, {20, 10}, {20, 30}}, 0.0f, " 0.00"},
      {"one y", {{10, 50}, {20, 50}, {30, 50}}, 1.0f, " 1.00"},
      {"half", {{10, 50}, {20, 40}, {30, 60}}, 0.5f, " 0.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setUpCloud(c.points);
    ASSERT_NEAR(stats.r, c.r, 1e-6f) << "the fixture's cloud";
    runWith(showR, {});
    const Screen shown = machine.pixels;
    machine.pixels = Screen{};
    drawBox(230, 88, 258, 100, 3);
    drawText(c.shown, 3, 232, 90);
    // The compared area is one pixel larger than the box on each side, so anything drawn just
    // outside the border is noticed.
    EXPECT_EQ(firstDifference(machine.pixels, shown, Box{229, 87, 259, 101}), "");
    // Puts the handler's own screen back. The label check reads the machine, and hideR must erase
    // what showR really drew.
    machine.pixels = shown;
    EXPECT_TRUE(textShownAt(cp437("F2 coef.correlació"), 1, 210, 75));
    EXPECT_EQ(machine.traps.at(2).handler, &hideR);

    runWith(hideR, {});
    EXPECT_EQ(countColour(3, Box{229, 87, 259, 101}), 0) << "box or number left behind";
    EXPECT_TRUE(textShownAt(cp437("F2 coef.correlació"), 2, 210, 75));
    EXPECT_EQ(machine.traps.at(2).handler, &showR);
  }
}

// syy = 0: r is 1 and the regression line is horizontal through the mean.
TEST(VisualisationMode, CloudOnOneYShowsRAsOneAndAHorizontalLine) {
  setUpCloud({{10, 50}, {20, 50}, {30, 50}});
  ASSERT_EQ(stats.r, 1.0f);
  ASSERT_EQ(stats.slope, 0.0f);
  Screen before{};
  Screen after{};
  const bool returned = runWith(
      VisualisationMode, {
                             [&] { before = machine.pixels; },
                             fn(2),
                             fn(3),
                             [] {
                               EXPECT_TRUE(textShownAt(" 1.00", 3, 232, 90));
                               // The mean y of 50 lies on screen row 200 - 50 = 150. The points
                               // stand at x 10, 20 and 30, and each ring crosses the row one pixel
                               // to either side of its centre in colour 1, over the line.
                               for (int x = 1; x <= 199; ++x) {
                                 const bool ringSide = x == 9 || x == 11 || x == 19 || x == 21 || x == 29 || x == 31;
                                 EXPECT_EQ(pixel(x, 150), ringSide ? 1 : 2) << "at x " << x;
                               }
                               EXPECT_EQ(countColour(2, plotArea), 199 - 6) << "anything but the line in magenta";
                             },
                             fn(3),
                             fn(2),
                             [&] { after = machine.pixels; },
                         });
  // False means that the steps ran out while the mode was still waiting for keys.
  EXPECT_FALSE(returned) << "the mode ended by itself";
  EXPECT_EQ(firstDifference(before, after), "");
}

// After F4 and "n" the screen is the set-up of the moved cloud, whatever
// overlays were on before; and F4 works again after it.
TEST(VisualisationMode, AfterMovingAPointTheModeStartsAgainOnTheMovedCloud) {
  std::vector<Point> moved = spreadCloud;
  // moved[0] is point 1 of the cloud, whose arrays are read from index 1 below.
  moved[0] = {103, 97};
  const Screen fresh = visualise("", moved);

  // Both scripts leave point 1 at (103, 97). The second first picks the point up and drops it
  // without moving it, and after "s" it goes back to the moved point and drops it in place, so
  // extra rounds must not alter the result.
  for (const char* keys : {"F1 F2 F3 F4 HOME RIGHT*3 DOWN*3 END n",
                           "F4 HOME END n F3 F4 HOME RIGHT*3 DOWN*3 END s RIGHT*3 DOWN*3 HOME END n"}) {
    SCOPED_TRACE(keys);
    const Screen shown = visualise(keys);
    EXPECT_EQ(cloud.x[1], 103.0f);
    EXPECT_EQ(cloud.y[1], 97.0f);
    EXPECT_EQ(firstDifference(fresh, shown), "");
    EXPECT_EQ(viewToggles.meanShown, 0);
    EXPECT_EQ(viewToggles.lineShown, 0);
    EXPECT_EQ(machine.traps.at(1).handler, &showMean);
    EXPECT_EQ(machine.traps.at(2).handler, &showR);
    EXPECT_EQ(machine.traps.at(3).handler, &showLine);
    EXPECT_EQ(currentState()["armed"], nlohmann::json({"F1", "F2", "F3", "F4", "F8", "F9", "F10"}));
    // If the restart were a call from within the F4 handler, the depth would still count that
    // handler here and would grow with each further move.
    EXPECT_EQ(machine.handlerDepth, 0) << "the mode runs inside a handler";
  }
  // The overlays work on the moved cloud's statistics.
  const Screen shown = visualise("F1 F2 F3 F4 HOME RIGHT*3 DOWN*3 END n F1 F3");
  // Clearing the pixels leaves the statistics of the last run untouched, so the cross and the line
  // are drawn for the moved cloud. The order follows F1 then F3, with the frame on top.
  machine.pixels = Screen{};
  drawMeanCross(2);
  drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
  drawPlotFrame();
  const Screen overlays = machine.pixels;
  EXPECT_EQ(firstUncovered(overlays, 2, shown), "");
}

}  // namespace
