#pragma once

#include <cstdint>
#include <vector>

// The program's icon, size x size pixels of 0xAARRGGBB, row by row: the
// rhombus cursor over a cloud of points on the plot's dotted grid, in the
// four colours of the graphics screen. The window shows it, and the icon
// generator writes the theme's PNGs from it, so both look the same.
std::vector<std::uint32_t> drawAppIcon(int size);
