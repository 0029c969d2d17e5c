#pragma once

void FitLineExercise();
// F3 in this exercise: show the regression line and end.
void giveUpFit();
