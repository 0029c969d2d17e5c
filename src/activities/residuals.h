#pragma once

// The residuals of a line (an addition, F5): for each point the vertical
// segment from the point towards the line, in colour 1, stopping 2 pixels
// from the point's centre so that its ring stays whole; none where the two
// ends are a pixel or less apart. The plot under them is kept, so erasing
// them gives back every pixel; whatever else draws on the plot while they
// stand takes them off first and puts them back after (takeResidualsOff,
// putResidualsBack).

// The line the residuals go to, as the activity has it now: through the
// mean point with this slope, drawn over them in its colour when shown.
struct ResidualLine {
  float slope;
  bool shown;
  int colour;
};
using ResidualLineSource = ResidualLine (*)();

// Keeps the plot, draws the segments, then the line (when shown) and the
// points over them.
void drawResiduals(ResidualLineSource line);
// Gives back the plot as it was kept; nothing when none stand.
void eraseResiduals();
bool residualsShown();
// The screen they stood on is gone (F9, the end of an activity): nothing
// to erase any more.
void forgetResiduals();

// For a step that draws on the plot while they may stand: erases them and
// says whether they stood; no poll point when they did not.
bool takeResidualsOff();
// Draws them again to the line they went to.
void putResidualsBack();

// The segment of one point in screen rows: from `from` to `to`, both
// included, in column x; empty when there is none.
struct ResidualSegment {
  int x = 0;
  int from = 0;
  int to = 0;
  bool empty = true;
};
ResidualSegment residualSegment(float x, float y, float meanX, float meanY, float slope);
