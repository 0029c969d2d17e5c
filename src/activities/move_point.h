#pragma once

// Capturing a point with HOME, carrying it with the arrow keys and fixing
// it with END; then, for the visualisation mode, the comparison of |r| and
// of the |slope| before and after.
void MovePointDialog();
// How the absolute value of r or of the slope changed with the last move:
// the cloud now against the exact sums taken with previousStats, so a value
// that rounding alone moved counts as unchanged.
enum class Change { smaller, equal, greater };
enum class Measure { r, slope };
Change verdict(Measure measure);
// The work of the visualisation mode's F4 (moveAndCompare): points moved
// and compared until the student wants no other; then the panel is cleared.
void movePointsAndCompare();
// "Another point (y/n)?" at the foot of the panel, and its answer: true for
// another point.
bool askAnotherPoint();
