/*
 * Checks moving one point of the cloud, and the comparison of correlation and slope that follows,
 * by pressing keys and then reading pixels, globals and armed keys. Tests go in by two routes:
 * `moving` plays a script through the whole program, while `runWith` calls one routine directly on
 * a cloud from `setUpCloud`. Expected screens are redrawn on a blanked `machine.pixels`, and the
 * difference helpers put the real screen back before they compare. `cloud`, `stats`,
 * `previousStats`, `oldX` and `oldY` are left behind by the latest run, so assertions on them must
 * come before another run starts.
 */
#include "activities/move_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "activities/activity_state.h"
#include "activity_driver.h"
#include "graphics/cursors.h"
#include "graphics/plot_area.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"
#include "support/scenario.h"

namespace {

using namespace activity_driver;

// F4 in the visualisation mode of a random cloud of these points, then the
// keys (run once more after F9 when `clouds` is 2).
Screen moving(const std::string& keys, const std::vector<Point>& points = spreadCloud, int clouds = 1) {
  // The draws for the clouds are laid end to end, since a second cloud takes its numbers where the
  // first one stopped. Both clouds therefore hold the same points.
  ScenarioOptions options;
  for (int c = 0; c < clouds; ++c) {
    const std::vector<float> draws = randomCloudDraws(points);
    options.uniform.insert(options.uniform.end(), draws.begin(), draws.end());
  }
  const ScenarioResult result = runScenario("SPACE SPACE SPACE 1 1 F4 " + keys, options);
  EXPECT_FALSE(result.scriptError) << result.error;
  // The script must run out while the program still waits for a key; otherwise the pixels returned
  // would not be those of the dialog.
  EXPECT_FALSE(result.ended);
  return machine.pixels;
}

// Text, colour, then x and y. The rows jump from 30 to 60 and from 80 to 110 to leave room for the
// two rhombi, which start at 44 and 94.
const std::vector<PanelText> longHelp = {
    {"Per moure un  punt l'haureu", 3, 208, 10},  {"de  capturar i resituar amb", 3, 208, 20},
    {"ajuda del cursor  romboidal", 3, 208, 30},  {"que  moureu  amb les tecles", 3, 208, 60},
    {"cursor. El punt el captura-", 3, 208, 70},  {"reu  prement la tecla  HOME", 3, 208, 80},
    {"i el fixareu en la nova po-", 3, 208, 110}, {"sició prement la tecla END", 3, 208, 120},
};

const std::vector<PanelText> shortHelp = {
    {"Recordeu:", 3, 208, 30},
    {"   CURSORS, per moure.", 3, 208, 50},
    {"   HOME, per capturar.", 3, 208, 65},
    {"   END,  per fixar.", 3, 208, 80},
};

// The long help with its two cursor illustrations, alone on the panel.
std::string longHelpDifference() {
  const Screen shown = machine.pixels;
  // The drawing routines write to `machine.pixels`, so the shown screen is set aside in a copy and
  // put back afterwards; callers go on reading it.
  machine.pixels = Screen{};
  for (const PanelText& t : longHelp)
    drawText(cp437(t.text), t.colour, static_cast<float>(t.x), static_cast<float>(t.y));
  // The rhombi, as makeCursorSprite draws them beside the help.
  for (const float top : {44.0f, 94.0f}) {
    // Four strokes make a rhombus 8 pixels wide and high, centred on (260, top + 4).
    drawLine(260, top, 256, top + 4, 3);
    drawLine(256, top + 4, 260, top + 8, 3);
    drawLine(260, top + 8, 264, top + 4, 3);
    drawLine(264, top + 4, 260, top, 3);
  }
  // The dot marks the second rhombus as the cursor that holds a point: its centre is 94 + 4 = 98.
  drawCircle(260, 98, 1);
  const Screen alone = machine.pixels;
  machine.pixels = shown;
  return firstDifference(alone, shown, textPanel);
}

// The frame, every point and the moving cursor at its start.
std::string lookingPlotDifference() {
  const Screen shown = machine.pixels;
  machine.pixels = Screen{};
  drawPlotFrame();
  // The sprite is placed by its top left corner, 4 pixels before its centre: the cursor starts on
  // (100, 100), so it goes at 96, 96. XOR makes the result depend on what is already there, so the
  // frame and points come first.
  putSpriteXor(cursorSprite(moveCursor), 96, 96);
  const Screen expected = machine.pixels;
  machine.pixels = shown;
  return firstDifference(expected, shown, plotArea);
}

// Reads `previousStats` and `stats` at the moment of the call, so call it after the run it
// describes. The labels of each pair have equal length (18 characters, then 15), which keeps old
// and new numbers in one column.
std::vector<PanelText> comparisonPanel(const char* rVerdict, const char* slopeVerdict) {
  return {
      {"El valor absolut del", 3, 210, 20},
      {"coef. de  correlació", 3, 210, 30},
      {rVerdict, 3, 226, 45},
      {"Antic coeficient: " + formatNumber(previousStats.r), 1, 210, 60},
      {"Actual coeficient:" + formatNumber(stats.r), 2, 210, 70},
      {"El valor absolut del", 3, 210, 90},
      {"pendent  de la recta", 3, 210, 100},
      {"de regressió        ", 3, 210, 110},
      {slopeVerdict, 3, 226, 125},
      {"Antic pendent: " + formatNumber(previousStats.slope), 1, 210, 140},
      {"Actual pendent:" + formatNumber(stats.slope), 2, 210, 150},
      {"Voleu moure algun", 3, 220, 180},
      {"altre punt (s/n)?", 3, 220, 190},
  };
}

// The plot while the question waits: the frame, the other points, the X at
// the former place, point k in magenta, the old line and the new one over it.
std::string comparisonPlotDifference(int k) {
  const Screen shown = machine.pixels;
  machine.pixels = Screen{};
  // The box is drawn by hand instead of with `drawPlotFrame`, because point k has to be left out
  // of the cyan rings and drawn later in colour 2.
  drawBox(0, 0, 200, 199, 3);
  // The cloud counts from 1, and its y grows upwards while screen rows grow downwards, hence 200 -
  // y.
  for (int i = 1; i <= cloud.n; ++i)
    if (i != k) drawCircle(cloud.x[i], 200 - cloud.y[i], 1);
  drawOldPositionMark(oldX, oldY, 2);
  drawCircle(cloud.x[k], 200 - cloud.y[k], 2);
  drawLineThrough(previousStats.meanX, previousStats.meanY, previousStats.slope, 1);
  drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
  const Screen expected = machine.pixels;
  machine.pixels = shown;
  return firstDifference(expected, shown, plotArea);
}

TEST(MovePointDialog, CarriesThePointAsTheHeldCursorsDotAndFixesItWithEnd) {
  setUpCloud({{100, 100}, {40, 60}, {160, 150}});
  drawPlotFrame();
  const CloudStats before = stats;
  Screen carrying{};
  // A lambda among the keys runs at its turn in the sequence, so `carrying` is the screen after
  // the last arrow and before END. Five steps right and two up take the point from (100, 100) to
  // (105, 102).
  const bool returned = runWith(MovePointDialog, std::vector<Step>{ext(keycode::home)} + times(5, ext(keycode::right)) +
                                                     times(2, ext(keycode::up)) +
                                                     std::vector<Step>{
                                                         [&] { carrying = machine.pixels; },
                                                         ext(keycode::end),
                                                     });
  ASSERT_TRUE(returned);
  const Screen fixedScreen = machine.pixels;
  EXPECT_EQ(oldX, 100.0f);
  EXPECT_EQ(oldY, 100.0f);
  EXPECT_EQ(cloud.x[1], 105.0f);
  EXPECT_EQ(cloud.y[1], 102.0f);
  EXPECT_TRUE(moveHelpSeen);
  // Keeps what the dialog computed, because `computeStats` overwrites `stats` with values from the
  // moved cloud. Equality shows that END refreshed them.
  const CloudStats fixed = stats;
  computeStats();
  EXPECT_EQ(fixed.r, stats.r) << "the statistics describe the moved cloud";
  EXPECT_EQ(fixed.slope, stats.slope);
  EXPECT_EQ(fixed.meanX, stats.meanX);
  EXPECT_EQ(fixed.meanY, stats.meanY);
  // Without this, statistics left untouched by a point that stayed put would pass too. Here the
  // slope goes from 0.75 to about 0.747.
  EXPECT_NE(fixed.slope, before.slope);

  // Carrying: the ring left its former place with the held cursor, the X
  // marks that place, nothing is left of the moving cursor.
  machine.pixels = Screen{};
  drawBox(0, 0, 200, 199, 3);
  drawCircle(40, 140, 1);
  drawCircle(160, 50, 1);
  drawOldPositionMark(100, 100, 2);
  // Kept before the cursor is XORed in, as the fixed screen starts from the same frame, rings and
  // X.
  const Screen marks = machine.pixels;
  // The point at (105, 102) is on row 200 - 102 = 98; less the 4 pixels to the sprite's corner,
  // that gives 101, 94.
  putSpriteXor(cursorSprite(heldCursor), 101, 94);
  EXPECT_EQ(firstDifference(machine.pixels, carrying), "");

  // Fixed: the cursor gone, the ring in magenta at the new place, the panel
  // blank.
  machine.pixels = marks;
  drawCircle(105, 98, 2);
  EXPECT_EQ(firstDifference(machine.pixels, fixedScreen), "");
}

// The mended fault: every point on one x leaves r and the slope undefined.
TEST(MovePointDialog, RefusesToFixAPointWhereEveryPointSharesOneX) {
  setUpCloud({{100, 100}, {130, 140}});
  drawPlotFrame();
  const CloudStats before = stats;
  Screen held{};
  // Builds a step to run later. `beeps` and `y` are copied because they are gone once this outer
  // lambda returns; `held` stays a reference so that the step compares with the snapshot taken
  // just before its END.
  auto stillHeld = [&](int beeps, float y) {
    return [&, beeps, y] {
      EXPECT_EQ(currentState()["beeps"], beeps);
      EXPECT_EQ(cloud.x[1], 130.0f);
      EXPECT_EQ(cloud.y[1], y);
      EXPECT_EQ(stats.r, before.r) << "statistics computed for a refused place";
      EXPECT_EQ(stats.slope, before.slope);
      EXPECT_EQ(firstDifference(held, machine.pixels), "") << "END changed the screen";
    };
  };
  // Thirty steps right put point 1 on x = 130, the x of the other point, and END is refused. Forty
  // up make the two coincide, refused again. One step left gives x = 129, two distinct x values,
  // and END is accepted.
  const bool returned = runWith(
      MovePointDialog, std::vector<Step>{ext(keycode::home)} + times(30, ext(keycode::right)) +
                           std::vector<Step>{[&] { held = machine.pixels; }, ext(keycode::end), stillHeld(1, 100)} +
                           // Onto the other point itself: refused too.
                           times(40, ext(keycode::up)) +
                           std::vector<Step>{[&] { held = machine.pixels; }, ext(keycode::end), stillHeld(2, 140),
                                             ext(keycode::left), ext(keycode::end)});
  ASSERT_TRUE(returned) << "the point was never fixed";
  EXPECT_EQ(currentState()["beeps"], 2);
  EXPECT_EQ(cloud.x[1], 129.0f);
  EXPECT_EQ(cloud.y[1], 140.0f);
  EXPECT_TRUE(std::isfinite(stats.slope));
  // With both points on y = 140 the usual quotient for r is 0/0; the value expected for this case
  // is 1, together with a slope of 0.
  EXPECT_EQ(stats.r, 1.0f) << "two points on one y";
  EXPECT_EQ(stats.slope, 0.0f);
}

// The same through the whole program, on a cloud built by hand: F4 on two
// points, END refused twice, then fixed, and the mode goes on with r and the
// slope defined.
TEST(MovePointDialog, RefusedPlaceKeepsThePointHeldInTheWholeProgram) {
  // The first line of keys places two points, (100, 100) and (130, 140); the second moves the
  // first of them through both refusals to (129, 140), answers n and shows r with F2.
  const ScenarioResult result = runScenario(
      "SPACE SPACE SPACE 1 4 \"2\" ENTER END RIGHT*30 UP*40 END "
      "F4 HOME RIGHT*30 END UP*40 END LEFT END n F2");
  ASSERT_FALSE(result.scriptError) << result.error;
  const nlohmann::json state = currentState();
  EXPECT_EQ(state["beeps"], 2);
  EXPECT_EQ(state["cloud"]["x"], nlohmann::json({129.0f, 130.0f}));
  EXPECT_EQ(state["cloud"]["y"], nlohmann::json({140.0f, 140.0f}));
  // F1 to F4 are armed again once n has led back to the mode.
  EXPECT_EQ(state["armed"], nlohmann::json({"F1", "F2", "F3", "F4", "F8", "F9", "F10"}));
  EXPECT_TRUE(textShownAt(" 1.00", 3, 232, 90));
}

TEST(MovePointDialog, HomeOnePixelAwayFromEveryPointCapturesNothing) {
  const Screen captured = moving("HOME");
  // Point 1 of `spreadCloud` lies at (100, 100), under the cursor's start, so HOME captures it
  // without a step.
  EXPECT_EQ(pixel(99, 99), 2) << "HOME on the point draws the X";
  for (const char* away : {"RIGHT", "LEFT", "UP", "DOWN"}) {
    SCOPED_TRACE(away);
    const Screen stepped = moving(away);
    // The second run is the one with HOME, and the checks below read the cloud and screen it left.
    EXPECT_EQ(firstDifference(stepped, moving(std::string(away) + " HOME")), "");
    for (int i = 1; i <= 20; ++i) {
      EXPECT_EQ(cloud.x[i], spreadCloud[static_cast<std::size_t>(i - 1)].x);
      EXPECT_EQ(cloud.y[i], spreadCloud[static_cast<std::size_t>(i - 1)].y);
    }
    EXPECT_EQ(countColour(2, plotArea), 0) << "an X was drawn";
    EXPECT_EQ(countColour(3, textPanel), 0) << "the panel was not cleared";
    // Still looking: back on the point, HOME captures it.
    const std::string back = std::string(away) == "RIGHT"  ? "LEFT"
                             : std::string(away) == "LEFT" ? "RIGHT"
                             : std::string(away) == "UP"   ? "DOWN"
                                                           : "UP";
    // Proves that a HOME which missed does not end the search: one step back and a second HOME
    // must give the plot of a direct capture.
    EXPECT_EQ(firstDifference(captured, moving(std::string(away) + " HOME " + back + " HOME"), plotArea), "");
  }
}

TEST(MovePointDialog, CapturesTheLowestOfCoincidingPoints) {
  // The point that normally lies under the cursor is moved away, leaving points 2 and 5 of the
  // cloud (indices 1 and 4 here) to coincide at (100, 100). Point 2 must move to (103, 102) and
  // point 5 stay.
  std::vector<Point> points = spreadCloud;
  points[0] = {10, 190};
  points[1] = {100, 100};
  points[4] = {100, 100};
  moving("HOME RIGHT*3 UP*2 END", points);
  EXPECT_EQ(cloud.x[2], 103.0f);
  EXPECT_EQ(cloud.y[2], 102.0f);
  EXPECT_EQ(cloud.x[5], 100.0f);
  EXPECT_EQ(cloud.y[5], 100.0f);
  EXPECT_EQ(cloud.x[1], 10.0f);
  EXPECT_EQ(oldX, 100.0f);
  EXPECT_EQ(oldY, 100.0f);
}

TEST(MovePointDialog, FirstRunShowsTheLongHelpLaterRunsTheShortOne) {
  moving("");
  EXPECT_TRUE(moveHelpSeen);
  EXPECT_EQ(longHelpDifference(), "");
  EXPECT_EQ(lookingPlotDifference(), "");

  moving("a 1 SPACE ENTER");
  EXPECT_EQ(longHelpDifference(), "") << "a one-character key removed the help";

  // Three ways into a later pass: F4 again after answering n, s straight from the question, and F4
  // on a new cloud after F9, which needs a second set of draws.
  const struct {
    const char* keys;
    int clouds;
  } later[] = {
      {"HOME END n F4", 1},
      {"HOME END s", 1},
      {"F9 1 1 F4", 2},
  };
  for (const auto& c : later) {
    SCOPED_TRACE(c.keys);
    moving(c.keys, spreadCloud, c.clouds);
    EXPECT_TRUE(moveHelpSeen);
    EXPECT_EQ(panelDifference(shortHelp), "");
    EXPECT_EQ(lookingPlotDifference(), "");
  }
}

// A disarmed F1-F4 is one more extended key: it clears the panel while a
// point is looked for, and nothing else, then or later.
TEST(MovePointDialog, FunctionKeysDuringTheDialogAreOrdinaryExtendedKeys) {
  const Screen start = moving("");
  for (const char* key : {"F1", "F2", "F3", "F4"}) {
    SCOPED_TRACE(key);
    const Screen shown = moving(key);
    EXPECT_EQ(firstDifference(start, shown, plotArea), "");
    // The panel is 119 columns by 200 rows, so this count means that it is blank throughout.
    EXPECT_EQ(countColour(0, textPanel), 119 * 200) << "the panel was not cleared";
    EXPECT_EQ(currentState()["armed"], nlohmann::json({"F8", "F9", "F10"}));
  }
  // The keys are pressed while looking, while carrying and at the question. The first case ends
  // back in the mode, where F1 and F3 work again, so a press remembered from the dialog would show
  // up there.
  const struct {
    const char* with;
    const char* without;
  } cases[] = {
      {"F1 F2 F3 F4 HOME END n", "HOME END n"},
      {"HOME RIGHT F1 F2 F3 F4 RIGHT", "HOME RIGHT RIGHT"},
      {"HOME END F1 F2 F3 F4 HOME x 1", "HOME END"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with);
    const Screen without = moving(c.without);
    EXPECT_EQ(firstDifference(without, moving(c.with)), "");
    // Reads the toggles of the run with the function keys, which came last.
    EXPECT_EQ(viewToggles.meanShown, 0);
    EXPECT_EQ(viewToggles.lineShown, 0);
  }
}

TEST(MoveAndCompare, EndRightAfterHomeChangesNothing) {
  moving("HOME END");
  EXPECT_EQ(cloud.x[1], 100.0f);
  EXPECT_EQ(cloud.y[1], 100.0f);
  EXPECT_EQ(previousStats.r, stats.r);
  EXPECT_EQ(previousStats.slope, stats.slope);
  EXPECT_EQ(panelDifference(comparisonPanel("no ha variat", "no ha variat")), "");
  EXPECT_EQ(comparisonPlotDifference(1), "");
  // The magenta line lies wholly over the cyan one.
  const Screen shown = machine.pixels;
  machine.pixels = Screen{};
  // Drawn alone to learn which pixels the new line owns; each of them must still have colour 2 on
  // the real screen.
  drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
  const Screen line = machine.pixels;
  machine.pixels = shown;
  EXPECT_EQ(firstUncovered(line, 2, shown), "");
}

// The verdicts compare absolute values, each of r and of the slope on its own.
TEST(MoveAndCompare, TellsHowTheAbsoluteValuesChanged) {
  // In the first case the slope falls from 1 to 0.5 and r from 1 to about 0.87; the second is the
  // reverse, with the cursor first climbing 30 to reach its point. The third separates the
  // verdicts: the slope rises from 1/3 to 1 while r drops from 1 to about 0.93. The last turns
  // both from 1 to -1, which counts as unchanged.
  const struct {
    const char* name;
    std::vector<Point> points;
    int k;
    std::vector<Step> keys;
    const char* rVerdict;
    const char* slopeVerdict;
  } cases[] = {
      {"off the line",
       {{100, 100}, {130, 130}, {160, 160}},
       1,
       std::vector<Step>{ext(keycode::home)} + times(30, ext(keycode::up)),
       "ha disminuït",
       "ha disminuït"},
      {"onto the line",
       {{100, 130}, {130, 130}, {160, 160}},
       1,
       times(30, ext(keycode::up)) + std::vector<Step>{ext(keycode::home)} + times(30, ext(keycode::down)),
       "ha augmentat",
       "ha augmentat"},
      {"steeper but scattered",
       {{100, 100}, {130, 110}, {160, 120}},
       3,
       times(60, ext(keycode::right)) + times(20, ext(keycode::up)) + std::vector<Step>{ext(keycode::home)} +
           times(40, ext(keycode::up)),
       "ha disminuït",
       "ha augmentat"},
      {"mirrored",
       {{100, 100}, {130, 130}},
       1,
       std::vector<Step>{ext(keycode::home)} + times(60, ext(keycode::up)),
       "no ha variat",
       "no ha variat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setUpCloud(c.points);
    drawPlotFrame();
    const CloudStats before = stats;
    // END fixes the point and the steps run out at the question, so the routine must not have
    // returned.
    const bool returned = runWith(movePointsAndCompare, c.keys + std::vector<Step>{ext(keycode::end)});
    ASSERT_FALSE(returned) << "no question asked";
    EXPECT_EQ(previousStats.r, before.r);
    EXPECT_EQ(previousStats.slope, before.slope);
    EXPECT_EQ(previousStats.meanX, before.meanX);
    EXPECT_EQ(previousStats.meanY, before.meanY);
    // The mirrored case expects "no ha variat" twice, which a point that stayed put would also
    // give; the mean tells the two apart.
    EXPECT_NE(previousStats.meanY, stats.meanY) << "the point did not move";
    EXPECT_EQ(panelDifference(comparisonPanel(c.rVerdict, c.slopeVerdict)), "");
    EXPECT_EQ(comparisonPlotDifference(c.k), "");
  }
}

TEST(MoveAndCompare, AnswerSStartsTheNextPassAtOnce) {
  // The keys between END and s are not answers and must leave the question waiting.
  moving("HOME RIGHT*3 DOWN*3 END x 1 ENTER F1 HOME s");
  EXPECT_EQ(cloud.x[1], 103.0f);
  EXPECT_EQ(cloud.y[1], 97.0f);
  EXPECT_EQ(panelDifference(shortHelp), "");
  EXPECT_EQ(lookingPlotDifference(), "") << "an X, a line or a magenta point left on the plot";
  EXPECT_EQ(currentState()["armed"], nlohmann::json({"F8", "F9", "F10"}));
  // The next pass compares with the cloud as this one left it.
  moving("HOME RIGHT*3 DOWN*3 END s RIGHT*3 DOWN*3 HOME END");
  const CloudStats now = stats;
  EXPECT_EQ(previousStats.r, now.r);
  EXPECT_EQ(previousStats.slope, now.slope);
  EXPECT_EQ(panelDifference(comparisonPanel("no ha variat", "no ha variat")), "");
}

}  // namespace
