#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/key.h"
#include "platform/machine.h"

// Texts on the graphics screen, in the program's 4 x 8 font, drawn by
// exclusive-or in colour 1, 2 or 3.
//
// What a text stands for on the screen is published as it is drawn, for
// the pointer: braces in the text mark characters that stand for a key
// inside a sentence ("altre punt ({s}/{n})?", "mentat {(+)}, ha"), the key
// being the one character among them that is not a parenthesis; the braces
// are not drawn. A whole line may stand for a key too: a line that names
// it (a function key's label, a help line that begins with its key), or an
// answer, whose marked characters then stand for it when the answers are
// not on lines of their own.
struct LineKey {
  ClickTarget::Kind kind;
  Key key;
};
inline LineKey namesKey(Key key) { return {ClickTarget::Kind::namesKey, key}; }
inline LineKey answerKey(char c) { return {ClickTarget::Kind::answer, Key::character(static_cast<std::uint8_t>(c))}; }

void drawText(const std::string& text, int colour, float x, float y, std::optional<LineKey> line = {});
// A word of the legend above the labels of F1 to F3 (TextRole).
void drawLegendText(const std::string& text, int colour, float x, float y, TextRole role);
// The same at a cell of the 80 x 25 grid of 4 x 8-pixel cells, from 1.
void drawTextCell(const std::string& text, int colour, int row, int column, std::optional<LineKey> line = {});

// The lines of a paragraph: the first at (x, y), each `step` pixels below
// the one before; at cells, on the rows below each other.
void drawLines(const std::vector<std::string>& lines, int colour, float x, float y, float step);
void drawLinesCell(const std::vector<std::string>& lines, int colour, int row, int column);

// Clears the text panel right of the plot, from (202, 0) to (319, 199).
void clearTextPanel();

// Pixels from a text's first character to the end of its last that is not
// a blank, braces not drawn.
int drawnWidth(const std::string& text);

// Pixels the pen advances past a character: 4, and 5 past the capital N,
// which is one pixel wider.
constexpr int glyphAdvance(unsigned char c) { return c == 'N' ? 5 : 4; }
