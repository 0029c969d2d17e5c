#pragma once

// The angle one press of "+" or "-" turns the line, in radians.
constexpr double turningStep = 0.025;

void FitLineExercise();
// F3 in this exercise: show the regression line and end.
void giveUpFit();
