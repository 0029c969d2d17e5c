#pragma once

#include "stats/wide_number.h"

// The angle one press of "+" or "-" turns the line, in radians.
constexpr double turningStep = 0.025;

void FitLineExercise();
// F3 in this exercise: show the regression line and end.
void giveUpFit();

// The additions: F5 shows and hides the residuals of the student's line,
// and the bar under the two sums of squares is this many pixels long
// (112 at the least sum, 0 when the least is 0 and the student's is not).
void showStudentResiduals();
void hideStudentResiduals();
int sumsBarLength(const WideFraction& least, const WideFraction& student);
