#pragma once

#include <cstdint>
#include <string>

#include "soak/soak_engine.h"

// What the soak reads off the machine's screens to tell where the program
// waits.
namespace soak {

// A text that marks a text screen, as code page 437 bytes from (row, column).
struct TextMark {
  int row;
  int column;
  std::string bytes;
};
bool textAt(const TextMark& mark);
const TextMark& titleMark();

std::uint8_t px(int x, int y);
bool anyPixel(int x0, int y0, int x1, int y1);

// Either help of the move dialog stands on the panel until the first
// extended key: the cursor is then still at its start.
bool moveHelpShown();

// The screen the program waits on. The graphics screens of one activity
// look alike: option and exercise are the last choices of the options and
// exercise menus.
Screen classify(int option, int exercise);

bool userBuiltScreen(Screen screen);

// Every point of the cloud on one x: the hardest case for the statistics.
bool cloudOnOneX();

}  // namespace soak
