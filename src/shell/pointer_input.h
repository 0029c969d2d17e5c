#pragma once

#include "platform/pointer.h"

// The one place where a pointer becomes keys. A click, tap or drag gives
// exactly the keys the program already takes there, one at a time as the
// program waits for them:
//   - a wait for any key: the space bar, anywhere;
//   - a menu: the digit of the option line clicked;
//   - a function-key label or a help line that begins with one key: that
//     key, when the program takes it there;
//   - answers on lines of their own: the line's key; keys inside a
//     sentence, "(+)" or "(s/n)": the key clicked;
//   - a wait for the space bar: the space bar, anywhere else;
//   - the plot, while a cursor places, looks for or carries a point: the
//     arrow steps that lead the cursor under the pointer, and HOME on a
//     point, END where a placed or carried point is released;
//   - a drag on the plot while a line turns: one "+" or "-" per step of
//     its angle about the mean point.
// The screen's targets (menu lines, labels, help lines, answers, keys in
// sentences) are listed as areas with their keys. A mouse takes the one
// exactly under it. A finger or a pen on the page takes the nearest target
// or point to capture within 22 CSS pixels among those the wait takes;
// beyond that reach it acts as a mouse.
PointerListener& pointerInput();
