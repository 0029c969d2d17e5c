#pragma once

#include "platform/machine.h"

// The steps of the F1 and F3 handlers, the same in the visualisation mode
// and in the exercises at other places of the panel: show or hide the mean
// cross (F1) or the regression line (F3), keep viewToggles true, clear the
// label's strip, draw the label in its new colour (1: the key will erase,
// 2: it will show) and arm the key with the handler of the other state.
// Residuals on the plot (F5) are taken off before and drawn again after.
struct OverlayToggle {
  int key;           // 1 or 3
  KeyHandler other;  // the handler of the other state
  void (*label)(int colour);
  int x0, y0, x1, y1;  // the strip cleared before the label is drawn
};

void showMeanCross(const OverlayToggle& toggle);
void hideMeanCross(const OverlayToggle& toggle);
void showRegressionLine(const OverlayToggle& toggle);
// The erased line cut gaps into the points: the frame and the points are
// drawn again before the mean cross when frameFirst, after it otherwise
// (each activity has its order).
void hideRegressionLine(const OverlayToggle& toggle, bool frameFirst);
