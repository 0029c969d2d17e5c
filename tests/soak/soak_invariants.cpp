/*
 * Compares the program's global state (machine, stats, cloud, toggles, sprites) with what must
 * hold while it waits for a key, and throws a SoakFault at the first mismatch. One group of checks
 * holds at every wait, others only on text or on graphics screens, where the armed function keys
 * tell which activity is running. Two checks work by recomputing or redrawing in the live globals,
 * and put the old values back before they can throw. Menus are compared with their own first
 * appearance, and the heap with an early figure from the same soak.
 */
#include "soak/soak_invariants.h"

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "activities/activity_state.h"
#include "activities/fit_line_exercise.h"
#include "activities/sign_exercise.h"
#include "activities/visualisation_mode.h"
#include "graphics/cursors.h"
#include "graphics/plot_area.h"
#include "platform/keyboard.h"
#include "soak/soak_sanitizer.h"
#include "soak/soak_screen.h"
#include "stats/point_cloud.h"

namespace soak {

namespace {

// The heap may differ by a few allocator rounding steps between passes.
constexpr std::size_t heapSlack = 4096;
// r is not clamped, and the single-precision rounding of a collinear cloud
// reaches a few units in the last place beyond 1 (1.00000048 for eight
// points on one place and one beside them). Well below 1.00095, where the
// three decimals shown would change.
constexpr float rLimit = 1.0f + 1.0f / 65536;

// Nine significant digits tell any two different floats apart, so a report never shows the same
// text for an expected and a differing value, as the default six digits could.
std::string number(float v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

// ---------------------------------------------------------------- the program's state

void checkStats() {
  const struct {
    const char* name;
    float value;
  } fields[] = {
      {"stats.sumX", stats.sumX},
      {"stats.sumY", stats.sumY},
      {"stats.meanX", stats.meanX},
      {"stats.meanY", stats.meanY},
      {"stats.sxx", stats.sxx},
      {"stats.syy", stats.syy},
      {"stats.sxy", stats.sxy},
      {"stats.r", stats.r},
      {"stats.slope", stats.slope},
      {"previousStats.r", previousStats.r},
      {"previousStats.slope", previousStats.slope},
      {"previousStats.meanX", previousStats.meanX},
      {"previousStats.meanY", previousStats.meanY},
  };
  for (const auto& field : fields)
    if (!std::isfinite(field.value)) fail("finite-stats", std::string(field.name) + " is " + number(field.value));
  // The negated comparison also fails for NaN, for which every ordered comparison is false.
  if (!(std::fabs(stats.r) <= rLimit)) fail("r-range", "expected |r| <= 1.0000153, got r = " + number(stats.r));
}

void checkCloud() {
  if (cloud.n < 2 || cloud.n > 20) fail("cloud-range", "expected n from 2 to 20, got " + std::to_string(cloud.n));
  // The points are numbered from 1, so element 0 of the arrays is not looked at. A point at (4,
  // 196) passes; x = 3 or x = 100.5 fails, and so does NaN, since it does not equal its own floor.
  for (int i = 1; i <= cloud.n; ++i) {
    const float x = cloud.x[i], y = cloud.y[i];
    const bool whole = x == std::floor(x) && y == std::floor(y);
    if (!whole || x < 4 || x > 196 || y < 4 || y > 196)
      fail("cloud-range", "expected point " + std::to_string(i) + " at whole x and y from 4 to 196, got (" + number(x) +
                              ", " + number(y) + ")");
  }
}

// The statistics describe the cloud as it stands.
void checkStatsCurrent() {
  // computeStats writes its result into the global stats, so the values shown are kept here and
  // put back before the comparison. The program then goes on with its own figures, and a fault
  // thrown below leaves them in place too.
  const CloudStats shown = stats;
  computeStats();
  const CloudStats fresh = stats;
  stats = shown;
  // The comparison is bit for bit, without a tolerance: the same cloud put through the same
  // computation must give identical floats, so even a difference in the last place means that the
  // statistics were not renewed after a change of the cloud.
  if (std::memcmp(&shown, &fresh, sizeof shown) != 0)
    fail("stale-stats", "expected the statistics of the cloud shown (r " + number(fresh.r) + ", slope " +
                            number(fresh.slope) + "), got r " + number(shown.r) + ", slope " + number(shown.slope));
}

void checkToggleValues() {
  if ((viewToggles.meanShown != 0 && viewToggles.meanShown != 1) ||
      (viewToggles.lineShown != 0 && viewToggles.lineShown != 1))
    fail("toggles", "expected meanShown and lineShown 0 or 1, got " + std::to_string(viewToggles.meanShown) + " and " +
                        std::to_string(viewToggles.lineShown));
}

void checkHandler(int key, KeyHandler expected, const char* expectedName, const char* why) {
  if (machine.traps.at(key).handler != expected)
    fail("toggle-handler", "F" + std::to_string(key) + ": expected " + expectedName + " armed " + why);
}

// ---------------------------------------------------------------- pixels

void checkPixelValues() {
  const std::uint8_t* p = &machine.pixels[0][0];
  constexpr std::size_t total = static_cast<std::size_t>(graphicsWidth) * graphicsHeight;
  std::uint64_t any = 0;
  // Eight pixels at a time are gathered into one word by OR, which keeps this quick enough for
  // every full check. The number of pixels must be a multiple of 8, or the last copy would read
  // beyond the array.
  for (std::size_t i = 0; i < total; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    any |= word;
  }
  // The mask keeps bits 2 to 7 of each byte. Colours 0-3 leave nothing there, while a 4 (binary
  // 100) leaves bit 2 set. Only when something is left does the slower loop below look for the
  // first wrong pixel.
  if ((any & 0xFCFCFCFCFCFCFCFCull) == 0) return;
  for (std::size_t i = 0; i < total; ++i)
    if (p[i] > 3)
      fail("pixel-values", "expected colours 0-3, got " + std::to_string(p[i]) + " at (" +
                               std::to_string(i % graphicsWidth) + ", " + std::to_string(i / graphicsWidth) + ")");
}

// The frame (0, 0)-(200, 199) is white; a cursor at the edge may cover one
// pixel of each of two sides.
void checkFrame(bool cursorMayBeShown) {
  int broken = 0;
  int firstX = 0, firstY = 0;
  auto look = [&](int x, int y) {
    // The count goes up only for a pixel that is not white, and the position is kept only when the
    // count was still 0, so the report names the first one.
    if (px(x, y) != 3 && broken++ == 0) firstX = x, firstY = y;
  };
  for (int x = 0; x <= 200; ++x) look(x, 0), look(x, 199);
  // The rows start at 1 and end at 198 because the corners were already counted with the top and
  // bottom sides. A corner counted twice would use up the whole allowance of two pixels for a
  // cursor.
  for (int y = 1; y <= 198; ++y) look(0, y), look(200, y);
  if (broken > (cursorMayBeShown ? 2 : 0))
    fail("frame", "expected the white frame intact, got " + std::to_string(broken) + " pixels off, the first at (" +
                      std::to_string(firstX) + ", " + std::to_string(firstY) + ") in colour " +
                      std::to_string(px(firstX, firstY)));
}

// Nothing of the plot crosses x 200 and every text of the panel starts at
// x 208 or further right.
void checkPanelMargin() {
  for (int y = 0; y < graphicsHeight; ++y)
    for (int x = 201; x <= 207; ++x)
      if (px(x, y) != 0)
        fail("panel-margin", "expected x 201-207 black, got colour " + std::to_string(px(x, y)) + " at (" +
                                 std::to_string(x) + ", " + std::to_string(y) + ")");
}

// A label drawn alone in its strip: every pixel black or its colour.
void checkLabel(const char* label, int x0, int y0, int x1, int y1, int colour) {
  // An empty strip has no wrong colour in it, so without this flag a label that was never drawn
  // would pass.
  bool seen = false;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int c = px(x, y);
      if (c == colour) seen = true;
      if (c != 0 && c != colour)
        fail("label-colour", std::string("label ") + label + ": expected colour " + std::to_string(colour) +
                                 ", got colour " + std::to_string(c) + " at (" + std::to_string(x) + ", " +
                                 std::to_string(y) + ")");
    }
  }
  if (!seen)
    fail("label-colour",
         std::string("label ") + label + ": expected in colour " + std::to_string(colour) + ", got no pixel of it");
}

// The plot shows the points and the overlays that the toggles say, and
// nothing left over from erasing: the same pixels as drawing them afresh.
void checkPlotAsDrawnAfresh() {
  // Being static, the copy of the screen takes no stack and no heap at each check, but it also
  // means that the function must not run in two threads at once.
  static std::array<std::array<std::uint8_t, graphicsWidth>, graphicsHeight> shown;
  shown = machine.pixels;
  const float currentX = machine.currentX, currentY = machine.currentY;
  const std::uint64_t version = machine.screenVersion;
  {
    // The shield covers just this block: it is gone before the comparison, so the fault below is
    // never thrown with the shield still up.
    PollShield shield;
    // Clears x 1 to 199 of the rows 1 to 198, the inside of the frame. The frame itself stays as
    // it is and has its own check.
    for (int y = 1; y <= 198; ++y) std::memset(&machine.pixels[static_cast<std::size_t>(y)][1], 0, 199);
    if (viewToggles.lineShown == 1) drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
    if (viewToggles.meanShown == 1) drawMeanCross(2);
    drawPoints();
  }
  int badX = -1, badY = -1, want = 0, got = 0;
  for (std::size_t y = 1; y <= 198 && badX < 0; ++y) {
    const std::uint8_t* fresh = machine.pixels[y].data();
    const std::uint8_t* was = shown[y].data();
    // Most rows are equal as a whole and are skipped at once. Only a differing row is searched
    // pixel by pixel, and both loops end at the first difference, which badX >= 0 marks.
    if (std::memcmp(fresh + 1, was + 1, 199) == 0) continue;
    for (int x = 1; x <= 199 && badX < 0; ++x)
      if (fresh[x] != was[x]) badX = x, badY = static_cast<int>(y), want = fresh[x], got = was[x];
  }
  // Everything the redrawing changed goes back before the fault is raised, screenVersion included,
  // so that the check does not pass for a change of the screen made by the program.
  machine.pixels = shown;
  machine.currentX = currentX;
  machine.currentY = currentY;
  machine.screenVersion = version;
  if (badX >= 0)
    fail("plot-residue", "expected the points" + std::string(viewToggles.meanShown ? ", the mean cross" : "") +
                             (viewToggles.lineShown ? ", the regression line" : "") + " and nothing else: colour " +
                             std::to_string(want) + " at (" + std::to_string(badX) + ", " + std::to_string(badY) +
                             "), got colour " + std::to_string(got));
}

// A cursor sprite: the rhombus |x - 4| + |y - 4| = 4 in its colour, for the
// held cursor with the dot |x - 4| + |y - 4| = 1 in colour 1, the rest 0.
void checkCursorSprite(CursorSprite which, const char* name, int width, int colour, bool dot) {
  const Sprite& sprite = cursorSprite(which);
  if (sprite.width != width || sprite.height != 9 || sprite.pixels.size() != static_cast<std::size_t>(width) * 9)
    fail("cursor-sprite", std::string(name) + ": expected " + std::to_string(width) + " x 9 pixels, got " +
                              std::to_string(sprite.width) + " x " + std::to_string(sprite.height));
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < width; ++x) {
      // The distance from the centre (4, 4) in steps along the axes. (0, 4) has d = 4 and lies on
      // the rhombus, (4, 3) has d = 1 and belongs to the dot, and the centre with d = 0 stays 0.
      // In a sprite 11 wide, columns 9 and 10 are at least 5 away and must be 0.
      const int d = std::abs(x - 4) + std::abs(y - 4);
      const int want = d == 4 && x <= 8 ? colour : (dot && d == 1 ? 1 : 0);
      const int got = sprite.pixels[static_cast<std::size_t>(y * width + x)];
      if (got != want)
        fail("cursor-sprite", std::string(name) + ": expected colour " + std::to_string(want) + " at (" +
                                  std::to_string(x) + ", " + std::to_string(y) + "), got " + std::to_string(got));
    }
  }
}

// ---------------------------------------------------------------- the activities' screens

void checkVisualisation(bool labels, bool plot) {
  // The armed handler is what the next press will do, so it must be the opposite of what is shown:
  // with the mean shown, F1 has to hide it.
  checkHandler(1, viewToggles.meanShown ? hideMean : showMean, viewToggles.meanShown ? "hideMean" : "showMean",
               "by meanShown");
  checkHandler(3, viewToggles.lineShown ? hideLine : showLine, viewToggles.lineShown ? "hideLine" : "showLine",
               "by lineShown");
  // No toggle variable is consulted for r: the handler armed on F2 is itself the record of whether
  // the box is shown, and the label colour and the box are judged by it.
  const bool rShown = machine.traps.at(2).handler == hideR;
  if (!rShown && machine.traps.at(2).handler != showR) fail("toggle-handler", "F2: expected showR or hideR armed");
  for (int key = 1; key <= 4; ++key)
    if (!keyArmed(key)) fail("armed-keys", "visualisation: expected F1-F4 armed, F" + std::to_string(key) + " is not");
  checkStatsCurrent();
  if (!labels) return;
  if (plot) checkPlotAsDrawnAfresh();
  checkLabel("F1 mitjana i eixos", 209, 45, 319, 53, viewToggles.meanShown ? 1 : 2);
  checkLabel("F2 coef.correlació", 210, 75, 319, 83, rShown ? 1 : 2);
  checkLabel("F3 recta regressió", 210, 105, 319, 113, viewToggles.lineShown ? 1 : 2);
  if (rShown) {
    // Two pixels of the outline stand for the whole box when it is shown. When it is hidden, the
    // entire area from (229, 87) to (259, 101) must be black, so remains of an erased box are
    // found.
    if (px(230, 88) != 3 || px(258, 100) != 3) fail("r-box", "expected the r box outline in colour 3");
  } else if (anyPixel(229, 87, 259, 101)) {
    fail("r-box", "expected no r box while F2 would show it");
  }
}

// Exercises 1 and 2 while F1 is armed.
void checkExerciseLabels(bool labels, bool plot) {
  // Both exercises use the same pair of handlers on F1, so the one armed is first recognised and
  // then compared with meanShown.
  const bool shownHandler = machine.traps.at(1).handler == exerciseHideMean;
  if (!shownHandler && machine.traps.at(1).handler != exerciseShowMean)
    fail("toggle-handler", "F1: expected exerciseShowMean or exerciseHideMean armed");
  if (shownHandler != (viewToggles.meanShown == 1))
    fail("toggle-handler",
         "F1: expected the handler that meanShown " + std::to_string(viewToggles.meanShown) + " calls for");
  // The handler on F3 tells the exercises apart: showing or hiding the line belongs to exercise 1,
  // giveUpFit to exercise 2, where the regression line must stay off.
  const bool lineHandlers =
      machine.traps.at(3).handler == exerciseShowLine || machine.traps.at(3).handler == exerciseHideLine;
  if (keyArmed(3) && lineHandlers && (machine.traps.at(3).handler == exerciseHideLine) != (viewToggles.lineShown == 1))
    fail("toggle-handler",
         "F3: expected the handler that lineShown " + std::to_string(viewToggles.lineShown) + " calls for");
  if (keyArmed(3) && machine.traps.at(3).handler == giveUpFit && viewToggles.lineShown != 0)
    fail("toggles", "exercise 2: expected lineShown 0");
  checkStatsCurrent();
  if (!labels) return;
  checkLabel("F1  mitjana i eixos", 208, 15, 319, 22, viewToggles.meanShown ? 1 : 2);
  // Exercise 1 draws nothing on the plot but the overlays; exercise 2 may
  // leave gaps in the points until its next judgement.
  if (keyArmed(3) && lineHandlers) {
    checkLabel("F3  recta regressió", 208, 24, 319, 31, viewToggles.lineShown ? 1 : 2);
    if (plot) checkPlotAsDrawnAfresh();
  }
}

// Gives the slot of a menu in MenuShots, or -1 for a screen that is not compared. The options menu
// must keep slot 0, because the check after F9 reads that slot directly.
int menuIndex(Screen screen) {
  switch (screen) {
    case Screen::OptionsMenu:
      return 0;
    case Screen::SourceMenu:
      return 1;
    case Screen::ExampleMenu:
      return 2;
    case Screen::ExerciseMenu:
      return 3;
    default:
      return -1;
  }
}

std::string cellText(const TextCell& cell) {
  return std::to_string(cell.ch) + " in " + std::to_string(cell.fg) + " on " + std::to_string(cell.bg);
}

std::string cursorText(int row, int column, bool visible) {
  return "(" + std::to_string(row) + ", " + std::to_string(column) + (visible ? ") visible" : ") hidden");
}

}  // namespace

// Ends the check in progress by an exception, so a caller that has changed the program's state
// must restore it first. Of several things wrong at one wait, only the first is reported.
[[noreturn]] void fail(const std::string& check, const std::string& detail) { throw SoakFault{check, detail}; }

void checkEveryWait(Screen screen) {
  if (machine.shieldDepth != 0)
    fail("shielded-wait", "expected poll points live at a wait for a key (F9 and F10 must act), got shield depth " +
                              std::to_string(machine.shieldDepth));
  if (machine.handlerDepth < 0 || machine.handlerDepth > 1)
    fail("handler-depth", "expected 0 or 1 function-key handlers running, got " + std::to_string(machine.handlerDepth));
  if (machine.keyBuffer.size() > keyBufferCapacity)
    fail("key-buffer", "expected at most 15 keys waiting, got " + std::to_string(machine.keyBuffer.size()));
  for (int key : {8, 9, 10})
    if (!keyArmed(key)) fail("armed-keys", "expected F" + std::to_string(key) + " armed for the whole run");
  checkStats();
  checkToggleValues();
  // The long help of moving a point makes the two cursors that every later
  // move uses (shown again when F9 cut it short before both were made).
  if (cursorSprite(moveCursor).width > 0) checkCursorSprite(moveCursor, "moveCursor", 11, 3, false);
  if (cursorSprite(heldCursor).width > 0) checkCursorSprite(heldCursor, "heldCursor", 9, 3, true);
  // Here the width is not tested first: the placing screen cannot do without its cursor, so a
  // sprite not yet made is a fault.
  if (screen == Screen::UserBuiltPlacing) checkCursorSprite(placeCursor, "placeCursor", 11, 2, false);
}

void checkTextScreen(Screen screen, bool full) {
  for (int key = 1; key <= 4; ++key)
    if (keyArmed(key))
      fail("armed-keys", "text screen: expected F1-F4 disarmed, F" + std::to_string(key) + " is armed");
  // The pass over all cells is left to full checks; the armed keys above are tested at every call.
  if (full) {
    if (machine.border > 15) fail("text-colours", "border " + std::to_string(machine.border));
    for (const auto& row : machine.cells)
      for (const TextCell& cell : row)
        if (cell.fg > 15 || cell.bg > 15)
          fail("text-colours",
               "expected colours 0-15, got " + std::to_string(cell.fg) + " on " + std::to_string(cell.bg));
  }
  if (screen == Screen::ExerciseMenu) checkCloud();
}

void checkGraphicsScreen(Screen screen, bool full, bool redraw) {
  if (full) {
    checkPixelValues();
    // The cursor dialogs are the screens with F1 disarmed.
    checkFrame(!keyArmed(1));
    checkPanelMargin();
  }
  // Screens on which the user builds the cloud are left out, so a cloud of fewer than 2 points is
  // accepted there.
  if (!userBuiltScreen(screen)) checkCloud();
  if (screen == Screen::Visualisation) {
    checkVisualisation(full, redraw);
  } else if (keyArmed(1) && !keyArmed(4) && machine.handlerDepth == 0) {
    checkExerciseLabels(full, redraw);
  }
}

std::optional<SoakFault> finalScreenFault() {
  // Each of the next tests overwrites the text of the one before, so the last that applies is
  // reported. The cells are searched only if all of them passed. The result is returned, not
  // thrown, since there is no wait for a key to break off.
  std::string wrong;
  if (!machine.ended) wrong = "the program returned without ending";
  if (machine.mode != ScreenMode::Text) wrong = "the graphics screen is left";
  if (machine.border != 0) wrong = "border " + std::to_string(machine.border);
  if (machine.foreground != 7 || machine.background != 0)
    wrong = "colours " + std::to_string(machine.foreground) + " on " + std::to_string(machine.background);
  for (int r = 0; r < textRows && wrong.empty(); ++r)
    for (int c = 0; c < textColumns && wrong.empty(); ++c) {
      const TextCell& cell = machine.cells[r][c];
      if (cell.ch != ' ' || cell.fg != 7 || cell.bg != 0)
        wrong = "cell (" + std::to_string(r + 1) + ", " + std::to_string(c + 1) + ") holds " + std::to_string(cell.ch) +
                " in " + std::to_string(cell.fg) + " on " + std::to_string(cell.bg);
    }
  if (!wrong.empty()) return SoakFault{"final-screen", "expected the cleared screen 7 on 0, got " + wrong};
  return std::nullopt;
}

void checkHeap(std::uint64_t pass, std::size_t heap, SoakResult& totals) {
  if (pass == 100) totals.heapAt100 = heap;
  // The baseline comes from pass 100 exactly, so this must be called for that pass too: without it
  // heapAt100 stays 0 and pass 10,000 fails. Afterwards only multiples of 10,000 count. With
  // 1,000,000 bytes at pass 100, 1,004,096 are still accepted and 1,004,097 are not.
  if (pass < 10000 || pass % 10000 != 0) return;
  totals.heapLast = heap;
  totals.heapLastPass = pass;
  if (totals.heapLast > totals.heapAt100 + heapSlack)
    fail("heap", "expected the heap after " + std::to_string(pass) + " passes through F9 as after 100 (" +
                     std::to_string(totals.heapAt100) + " bytes), got " + std::to_string(totals.heapLast) + " bytes");
}

std::size_t heapInUse() {
#ifdef SOAK_ADDRESS_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // glibc obtains large blocks by mmap and counts them apart in hblkhd, so uordblks alone would
  // miss their growth.
  return info.uordblks + info.hblkhd;
#endif
}

TextScreenShot TextScreenShot::take() {
  TextScreenShot s;
  s.cells = machine.cells;
  s.foreground = machine.foreground;
  s.background = machine.background;
  s.border = machine.border;
  s.row = machine.row;
  s.column = machine.column;
  s.cursorVisible = machine.cursorVisible;
  return s;
}

// Compares the live text screen with this shot and describes the first difference; an empty string
// means that they agree. The current colours are compared as well, although they show only in what
// is printed next.
std::string TextScreenShot::difference() const {
  if (machine.mode != ScreenMode::Text) return "the graphics screen is shown";
  for (int r = 0; r < textRows; ++r) {
    for (int c = 0; c < textColumns; ++c) {
      const TextCell& want = cells[r][c];
      const TextCell& got = machine.cells[r][c];
      if (want.ch != got.ch || want.fg != got.fg || want.bg != got.bg)
        return "cell (" + std::to_string(r + 1) + ", " + std::to_string(c + 1) + "): expected character " +
               cellText(want) + ", got " + cellText(got);
    }
  }
  if (border != machine.border)
    return "border: expected " + std::to_string(border) + ", got " + std::to_string(machine.border);
  if (row != machine.row || column != machine.column || cursorVisible != machine.cursorVisible)
    return "cursor: expected " + cursorText(row, column, cursorVisible) + ", got " +
           cursorText(machine.row, machine.column, machine.cursorVisible);
  if (foreground != machine.foreground || background != machine.background)
    return "colours: expected " + std::to_string(foreground) + " on " + std::to_string(background) + ", got " +
           std::to_string(machine.foreground) + " on " + std::to_string(machine.background);
  return {};
}

void MenuShots::checkAfterAbandon() const {
  // Until the options menu has been recorded once there is nothing to compare with, and the check
  // passes.
  if (!shots[0]) return;
  const std::string difference = shots[0]->difference();
  if (!difference.empty()) fail("after-F9", "expected the options menu, got " + difference);
}

void MenuShots::check(Screen screen, bool full) {
  const int menu = menuIndex(screen);
  if (menu < 0) return;
  std::optional<TextScreenShot>& first = shots[static_cast<std::size_t>(menu)];
  if (!first) {
    // The first sight of a menu becomes the standard for all later ones, whatever full says, so it
    // must be taken with the menu completely drawn. The soak keeps one MenuShots over all its
    // program runs, so a later run is held to the menus of an earlier one.
    first = TextScreenShot::take();
  } else if (full) {
    const std::string difference = first->difference();
    if (!difference.empty())
      fail("menu-screen", std::string("expected the ") + screenName(screen) + " as first shown, got " + difference);
  }
}

}  // namespace soak
