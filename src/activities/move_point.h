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
// The F4 handler of the visualisation mode. It never returns to the
// interrupted idle loop: it ends in resumeVisualisation.
void moveAndCompare();
