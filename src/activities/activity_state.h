#pragma once

#include "stats/exact_stats.h"

// Program-wide state of the activities.

// 1 while the mean cross or the regression line is on the plot.
struct ViewToggles {
  int meanShown = 0;
  int lineShown = 0;
};
extern ViewToggles viewToggles;

// Each set as its long help begins for the first time; they survive F9.
extern bool moveHelpSeen;
extern bool fitHelpSeen;

// The statistics just before a point is moved, and the point's former place.
struct PreviousStats {
  float r = 0;
  float slope = 0;
  float meanX = 0;
  float meanY = 0;
  // The cloud's exact sums at the same moment: the verdicts on the move
  // compare these with the cloud after it.
  ExactSums sums;
};
extern PreviousStats previousStats;
// Copies r, the slope and the means, and takes the exact sums of the cloud.
void takePreviousStats();
extern float oldX;
extern float oldY;

// The slope of the student's white line in exercise 2.
extern float studentSlope;

// Every state above as at power-on.
void resetActivityState();
