#pragma once

#include "platform/machine.h"
#include "platform/screen_render.h"

// The square plot on the left of the graphics screen. Data point (x, y) is
// drawn at pixel (x, 200 - y).
constexpr int plotBaseline = 200;  // the screen row of data y 0
constexpr float screenY(float dataY) { return plotBaseline - dataY; }
// Whether graphics pixel (x, y) lies on the plot, its frame included.
constexpr bool onPlot(int x, int y) { return x >= 0 && x <= 200 && y >= 0 && y <= 199; }
// Pixels of the 640 x 400 screen image per pixel of the graphics screen.
constexpr int imageScale = renderWidth / graphicsWidth;

void drawPlotGrid();
void drawPlotFrame();
void drawPoints();
void drawMeanCross(int colour);
void drawLineThrough(float x0, float y0, float m, int colour);
void drawOldPositionMark(float x, float y, int colour);
