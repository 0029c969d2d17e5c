#pragma once

#include <string>

// The title header of every text screen, and the four menus.
void drawTitleFrame();
void drawTextBox(int leftColumn, int topRow, int rightColumn, int bottomRow);
// Prints the prompt at (row, column) and waits for one of the digit keys
// listed in `accepted`; echoes it and returns its value.
int promptChoice(int row, int column, const std::string& prompt, const std::string& accepted);

int OptionsMenu();
// visualisation: the way to the visualisation mode (else the exercises').
void SourceMenu(bool visualisation);
int ExampleMenu();
void ExerciseMenu();
