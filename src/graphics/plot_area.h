#pragma once

// The square plot on the left of the graphics screen. Data point (x, y) is
// drawn at pixel (x, 200 - y).
void drawPlotGrid();
void drawPlotFrame();
void drawPoints();
void drawMeanCross(int colour);
void drawLineThrough(float x0, float y0, float m, int colour);
void drawOldPositionMark(float x, float y, int colour);
