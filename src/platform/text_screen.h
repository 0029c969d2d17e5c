#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The 80 x 25 colour text screen, printing and line input. On the graphics
// screen, locateCursor and printText address 40 x 25 cells of 8 x 8 pixels
// and print in colour 3. Texts are code page 437 byte strings.

void enterTextScreen();
void setTextColour(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                   std::optional<int> border = std::nullopt);
void locateCursor(std::optional<int> row, std::optional<int> column = std::nullopt,
                  std::optional<bool> visible = std::nullopt);
// The same with both given, as nearly every call gives them: no optionals
// to build in memory and read back at every cell of a menu's frame.
void locateCursor(int row, int column);
void printText(const std::string& text, bool lineEnd);
void clearTextScreen();
void beep();

// Prints the prompt at the print position, echoes what is typed and
// returns the line when Enter is pressed. At most maxLength characters are
// taken; Backspace removes the last one.
std::string inputLine(const std::string& prompt, std::size_t maxLength);
