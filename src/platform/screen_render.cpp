/*
 * Fills the caller's buffer from the machine's cells or pixels, whichever its mode shows, with
 * colour indexes masked so that they stay inside the palettes. Both modes give the same output
 * size, and borderColour follows the same mode to give the colour around it.
 */
#include "platform/screen_render.h"

#include "platform/fonts.h"
#include "platform/machine.h"

const std::uint32_t textPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
const std::uint32_t graphicsPalette[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

void renderScreen(std::vector<std::uint32_t>& rgb) {
  rgb.resize(static_cast<std::size_t>(renderWidth * renderHeight));
  if (machine.mode == ScreenMode::Graphics) {
    for (int y = 0; y < renderHeight; ++y)
      for (int x = 0; x < renderWidth; ++x)
        rgb[static_cast<std::size_t>(y * renderWidth + x)] = graphicsPalette[machine.pixels[y / 2][x / 2] & 3];
    return;
  }
  for (int row = 0; row < textRows; ++row) {
    for (int col = 0; col < textColumns; ++col) {
      const TextCell& cell = machine.cells[row][col];
      const std::uint32_t fg = textPalette[cell.fg & 15];
      const std::uint32_t bg = textPalette[cell.bg & 15];
      // The machine's row and column count from 1, the loops from 0: row 25, column 80 is
      // cells[24][79].
      const bool cursorHere = machine.cursorVisible && machine.row == row + 1 && machine.column == col + 1;
      for (int line = 0; line < 16; ++line) {
        std::uint8_t bits = textFont[cell.ch][line];
        // The cursor: an underline in the cell's foreground colour.
        if (cursorHere && line >= 14) bits = 0xFF;
        std::uint32_t* out = &rgb[static_cast<std::size_t>((row * 16 + line) * renderWidth + col * 8)];
        // The highest bit is the leftmost pixel: 0xC0 paints the first two in fg and the other six
        // in bg.
        for (int px = 0; px < 8; ++px) out[px] = (bits & (0x80 >> px)) ? fg : bg;
      }
    }
  }
}

std::uint32_t borderColour() {
  // In graphics mode machine.border is not used and the border is black.
  if (machine.mode == ScreenMode::Graphics) return graphicsPalette[0];
  return textPalette[machine.border & 15];
}
