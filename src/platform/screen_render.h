#pragma once

#include <cstdint>
#include <vector>

// Turns the machine's screen into RGB pixels, the same for every backend
// and for the PNG dump. Both screens come out at 640 x 400: the text screen
// in 8 x 16 cells, the graphics screen with every pixel doubled.
constexpr int renderWidth = 640;
constexpr int renderHeight = 400;

// 0xRRGGBB values, row by row.
void renderScreen(std::vector<std::uint32_t>& rgb);
// The colour of the border around the screen.
std::uint32_t borderColour();

// The sixteen text colours and graphics palette 1.
extern const std::uint32_t textPalette[16];
extern const std::uint32_t graphicsPalette[4];
