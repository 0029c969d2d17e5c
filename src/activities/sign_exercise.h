#pragma once

#include "stats/exact_stats.h"

void SignExercise();
// The class of r for the interval question, 1 to 5, from |r|: each
// interval open below and closed above.
int classOfR(const ExactSums& sums);
// The F1 and F3 handlers of the exercises.
void exerciseShowMean();
void exerciseHideMean();
void exerciseShowLine();
void exerciseHideLine();
