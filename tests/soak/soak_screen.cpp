/*
 * Tells from the machine's cells and pixels which screen the program is on. classify splits on the
 * video mode: a text screen is known by a text at a fixed place, a graphics screen by its dotted
 * grid, then by F4 being armed, and last by the menu choices the caller passes in. Apart from
 * constant tables built on first use, nothing is kept between calls.
 */
#include "soak/soak_screen.h"

#include <cstddef>
#include <vector>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "stats/point_cloud.h"

namespace soak {

namespace {

struct MenuPrompt {
  Screen menu;
  TextMark prompt;
};

// Each menu by its prompt, where it prints it.
const std::vector<MenuPrompt>& menuPrompts() {
  // Three menus share one prompt text, so the position tells them apart: row 20, column 15 is the
  // options menu, row 21 the source menu, row 23 the exercise menu.
  static const std::vector<MenuPrompt> prompts = {
      {Screen::OptionsMenu, {20, 15, cp437("Quina opció escolliu? ")}},
      {Screen::SourceMenu, {21, 10, cp437("Quina opció escolliu? ")}},
      {Screen::ExampleMenu, {23, 10, cp437("Quin exemple voleu estudiar? ")}},
      {Screen::ExerciseMenu, {23, 10, cp437("Quina opció escolliu? ")}},
  };
  return prompts;
}

const TextMark& explanationMark() {
  static const TextMark m{25, 30, cp437(" PREMEU L'ESPAIADOR ")};
  return m;
}

// The dotted grid of the user-built cloud: dots every 4 pixels down x = 20.
bool gridShown() {
  // The column holds 49 dots (y = 4, 8, ... 196). From 26 of them on it counts as the grid, so up
  // to 23 may be drawn over.
  int dots = 0;
  for (int y = 4; y <= 196; y += 4) dots += px(20, y) == 3;
  return dots > 25;
}

Screen classifyText() {
  for (const MenuPrompt& m : menuPrompts())
    if (textAt(m.prompt)) return m.menu;
  if (textAt(titleMark()) || textAt(explanationMark())) return Screen::Intro;
  return Screen::OtherText;
}

// Goes by which of two pixel areas hold anything: the prompt alone means the count, prompt and
// label mean placing, and no prompt means refused, whatever the label area shows.
Screen classifyUserBuilt() {
  const bool prompt = anyPixel(240, 128, 319, 135);
  const bool label = anyPixel(208, 185, 319, 192);
  if (prompt && !label) return Screen::UserBuiltCount;
  if (prompt) return Screen::UserBuiltPlacing;
  return Screen::UserBuiltRefused;
}

}  // namespace

bool textAt(const TextMark& mark) {
  // Marks count rows and columns from 1, the cells from 0: (20, 15) starts at cells[19][14]. A
  // mark must fit in its row, as the column index does not wrap.
  const auto& cells = machine.cells[static_cast<std::size_t>(mark.row - 1)];
  for (std::size_t k = 0; k < mark.bytes.size(); ++k)
    if (cells[static_cast<std::size_t>(mark.column - 1) + k].ch != static_cast<std::uint8_t>(mark.bytes[k]))
      return false;
  return true;
}

const TextMark& titleMark() {
  static const TextMark m{10, 10, cp437(" V E L D A M O R")};
  return m;
}

std::uint8_t px(int x, int y) { return machine.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }

// Both corners belong to the rectangle.
bool anyPixel(int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (px(x, y) != 0) return true;
  return false;
}

bool moveHelpShown() {
  const bool longHelp = anyPixel(208, 10, 319, 17);
  // The blank stretch from x = 250 is required so that a longer text on the same lines is not
  // taken for the short help.
  const bool shortHelp = anyPixel(208, 30, 245, 37) && !anyPixel(250, 30, 319, 37);
  return longHelp || shortHelp;
}

Screen classify(int option, int exercise) {
  if (machine.mode == ScreenMode::Text) return classifyText();
  // The order matters: the grid and an armed F4 decide before option and exercise, which only tell
  // what was last chosen.
  if (gridShown()) return classifyUserBuilt();
  if (keyArmed(4)) return Screen::Visualisation;
  if (option == 1) return Screen::MovingPoint;
  if (option == 2) {
    if (exercise == 1) return Screen::SignExercise;
    if (exercise == 2) return Screen::FitExercise;
    if (exercise == 3) return Screen::MoveExercise;
  }
  return Screen::OtherGraphics;
}

bool userBuiltScreen(Screen screen) {
  return screen == Screen::UserBuiltCount || screen == Screen::UserBuiltPlacing || screen == Screen::UserBuiltRefused;
}

bool cloudOnOneX() {
  bool oneX = true;
  // Points are numbered from 1 and compared with the first, so a cloud of one point or none also
  // gives true.
  for (int i = 2; i <= cloud.n; ++i) oneX = oneX && cloud.x[i] == cloud.x[1];
  return oneX;
}

}  // namespace soak

const char* screenName(Screen screen) {
  // Indexed by the value of Screen, so the names must keep the order of its enumerators.
  static const char* const names[] = {
      "intro screens",     "options menu",  "source menu",         "example menu",        "exercise menu",
      "other text screen", "user-built: N", "user-built: placing", "user-built: refused", "visualisation",
      "moving a point",    "exercise 1",    "exercise 2",          "exercise 3",          "other graphics screen"};
  return names[static_cast<std::size_t>(screen)];
}
