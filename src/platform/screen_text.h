#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

// The texts the screen shows now: what a screen reader reads, and where the
// pointer finds labels, menu lines and answers. One list for both.
//
// On the text screen they are its rows; on the graphics screen the texts
// standing on it. A text is added when drawn (the 4 x 8 font, and the
// platform's 8 x 8 characters); a box filled in colour 0 that overlaps it
// removes it, and so does drawing it again at its place by exclusive-or;
// every clear of the screen and every change of screen empties the list.

// Pixels of the 640 x 400 screen image, right and bottom exclusive. The text
// is UTF-8 without the blanks at either end; the area spans exactly its
// characters, from the first to the last that is not a blank.
struct ScreenText {
  int left, top, right, bottom;
  std::string text;
  int colour = -1;  // a text of the 4 x 8 font: the colour it was drawn in; -1 elsewhere
  TextRole role = TextRole::plain;
  Key names{};  // the key a line of the 4 x 8 font names (a label, a help line), if any
};

// What the screen shows that stands for a key, in pixels of the image, in
// reading order.
std::vector<ClickTarget> clickTargets();

// What the screen shows now, in reading order (by y, then x).
std::vector<ScreenText> screenTexts();
// Changes whenever that list changes.
std::uint64_t screenTextVersion();

// For a graphics text renderer: the text has been drawn by exclusive-or.
void noteGraphicsText(DrawnText drawn);

// For the text screen's menus: rows first to last (1 to 25) stand for the
// key across the screen, until the text screen is cleared or left.
void publishRowsTarget(int firstRow, int lastRow, Key key);

// For the platform's own services: every clear and change of screen
// empties the list; a box filled in colour 0 takes away what it overlaps
// (graphics pixels, corners included).
void forgetScreenTexts();
void forgetTextsUnder(int left, int top, int right, int bottom);
