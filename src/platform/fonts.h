#pragma once

#include <cstdint>

// Code page 437 glyphs; bit 7 of each row byte is the leftmost pixel.
// Generated at build time from the console fonts (tools/fontgen.cpp).
extern const std::uint8_t textFont[256][16];     // 8 x 16, text screen
extern const std::uint8_t graphicsFont[256][8];  // 8 x 8, characters on the graphics screen
