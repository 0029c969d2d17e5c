#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The 320 x 200 graphics screen, palette 1: colour 0 black, 1 cyan,
// 2 magenta, 3 white. Coordinates are real numbers rounded to the nearest
// pixel; every operation clips to the screen.

struct Sprite {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, colour values 0-3
};

struct Point {
  float x = 0;
  float y = 0;
};

constexpr std::uint16_t solidLine = 0xFFFF;

void enterGraphicsScreen();
void clearGraphicsScreen();

// The straight line from start to end, both ends included. Pixel k along
// the line (k = 0 at the start) is drawn when bit 15 - (k mod 16) of the
// style is set, else left unchanged.
void drawLine(float x0, float y0, float x1, float y1, int colour, std::uint16_t style = solidLine);
// From the end of the last line drawn to the end given.
void drawLineTo(float x1, float y1, int colour, std::uint16_t style = solidLine);

void drawBox(float x0, float y0, float x1, float y1, int colour);
void fillBox(float x0, float y0, float x1, float y1, int colour);
// The circle of radius 1: the four pixels left, right, above and below the
// centre.
void drawCircle(float cx, float cy, int colour);

Sprite captureSprite(float x0, float y0, float x1, float y1);
// Each pixel under the sprite becomes screen XOR sprite.
void putSpriteXor(const Sprite& sprite, float x, float y);

// Puts an 8 x 8 sprite given as its eight rows by exclusive-or, its top-left
// corner at pixel (left, top). A row is a 16-bit word: the low byte holds
// pixels 0-3 (pixel 0 in its two top bits), the high byte pixels 4-7. Not a
// poll point, so that a character of a text is drawn whole.
void putRowsXor(const std::uint16_t (&rows)[8], int left, int top);

int pixelAt(int x, int y);

// Far beyond the screen, and small enough that a line walk stays cheap and
// integer arithmetic cannot overflow.
inline constexpr float coordinateLimit = 100000.0f;

// The nearest pixel, halves upward; NaN goes to the low limit. Inline: the
// text renderer rounds at every character.
inline int roundCoordinate(float v) {
  if (std::isnan(v)) return static_cast<int>(-coordinateLimit);
  v = std::clamp(v, -coordinateLimit, coordinateLimit) + 0.5f;
  const int toward = static_cast<int>(v);  // toward zero: one too high below zero
  return static_cast<float>(toward) > v ? toward - 1 : toward;
}
