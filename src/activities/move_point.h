#pragma once

// Capturing a point with HOME, carrying it with the arrow keys and fixing
// it with END; then, for the visualisation mode, the comparison of |r| and
// of the |slope| before and after.
void MovePointDialog();
// The F4 handler of the visualisation mode. It never returns to the
// interrupted idle loop: it ends in resumeVisualisation.
void moveAndCompare();
