#pragma once

#include <string>
#include <vector>

// The layout of the screen as it stands, against the boxes its texts have:
//   - on the text screen each printed run of characters inside its row,
//     up to the screen's edge or the edge of the band of blanks it stands
//     on (the title screen's), and no two runs on one cell;
//   - on the graphics screen each text of the 4 x 8 font and each run of
//     the platform's 8 x 8 characters inside the screen, no two overlapping
//     (a text's box reaches to the panel's edge or to the next text);
//   - every character of the 4 x 8 font with a glyph.
// One line per fault; none when the layout holds.
std::vector<std::string> layoutFaults();
