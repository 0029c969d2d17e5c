#pragma once

#include <string>

// The mean cross, r and the regression line switched on and off with F1-F3;
// F4 moves a point; with the additions, F5 shows the residuals. Left only through F9 or F10.
[[noreturn]] void VisualisationMode();
// Set-up again after moving points, without recomputing the statistics.
[[noreturn]] void resumeVisualisation();
// The F4 handler: moves points and compares, then sets the mode up again.
// It never returns to the interrupted idle loop.
[[noreturn]] void moveAndCompare();

// r as F2 shows it in its box.
std::string rAsShown();

void showMean();
void hideMean();
void showR();
void hideR();
void showLine();
void hideLine();
// F5 (an addition): the residuals of the regression line and the sum of
// their squares.
void showResiduals();
void hideResiduals();
