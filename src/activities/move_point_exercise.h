/*
 * Declares the one call that runs the exercise to its end.
 */
#pragma once

void MovePointExercise();
