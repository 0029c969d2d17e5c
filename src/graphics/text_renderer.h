#pragma once

#include <string>

// Texts on the graphics screen, in the program's 4 x 8 font, drawn by
// exclusive-or in colour 1, 2 or 3.
void drawText(const std::string& text, int colour, float x, float y);
// The same at a cell of the 80 x 25 grid of 4 x 8-pixel cells, from 1.
void drawTextCell(const std::string& text, int colour, int row, int column);
