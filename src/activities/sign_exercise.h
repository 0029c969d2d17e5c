#pragma once

void SignExercise();
// The F1 and F3 handlers of the exercises.
void exerciseShowMean();
void exerciseHideMean();
void exerciseShowLine();
void exerciseHideLine();
