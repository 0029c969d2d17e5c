#pragma once

#include <array>
#include <string>
#include <string_view>

// The text screens as they must look, painted cell by cell
// into a model that a test compares with the machine's screen.
class ExpectedScreen {
 public:
  ExpectedScreen(int foreground, int background, int border);
  // A text from (row, column) on; one UTF-8 character per cell.
  void put(int row, int column, std::string_view utf8, int foreground, int background);
  void band(int topRow, int bottomRow, int leftColumn, int rightColumn, int colour);

  std::string text(int row) const;     // as a line of text.txt
  std::string colours(int row) const;  // as a line of colours.txt
  int border() const { return borderColour; }

 private:
  std::array<std::array<std::string, 80>, 25> characters;
  std::array<std::array<int, 80>, 25> foregrounds{};
  std::array<std::array<int, 80>, 25> backgrounds{};
  int borderColour;
};

// Checks every row's text and colours and the border; where names the
// screen in the failure messages.
void expectScreen(const ExpectedScreen& want, const std::string& where);

ExpectedScreen titleFrameScreen();
ExpectedScreen titleScreen();
ExpectedScreen firstExplanationScreen();
ExpectedScreen secondExplanationScreen();
// The menus waiting at their prompt.
ExpectedScreen optionsMenuScreen();
ExpectedScreen sourceMenuScreen();
ExpectedScreen exampleMenuScreen();
ExpectedScreen exerciseMenuScreen();

// Which screen is showing, told by a line that only it has: "title",
// "first", "second", "options", "source", "example", "exercise",
// "graphics", or "other".
std::string currentScreen();

// Key scripts that reach each screen from the start of a run.
inline const std::string toOptions = "SPACE SPACE SPACE ";
inline const std::string toSource = toOptions + "2 ";
inline const std::string toExample = toSource + "3 ";
inline const std::string toExercise = toSource + "1 ";
