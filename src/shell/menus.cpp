#include "shell/menus.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "activities/fit_line_exercise.h"
#include "activities/move_point_exercise.h"
#include "activities/points_shown.h"
#include "activities/sign_exercise.h"
#include "activities/user_built_cloud.h"
#include "graphics/plot_area.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/screen_text.h"
#include "platform/text_screen.h"
#include "stats/cloud_generators.h"
#include "stats/point_cloud.h"
#include "texts/catalogue.h"

namespace {

// A menu's line, or an option's lines on the rows below each other; the
// option stands for its digit across the screen, on all its rows.
struct MenuLine {
  int row;
  int column;
  int foreground;  // on blue
  Text text;
  char option = 0;
};

// clang-format off
constexpr MenuLine optionsLines[] = {
    {7, 15, 7, msg("main menu, row 7 from column 15: max 66 columns", "Disposeu de les següents opcions de treball:")},
    {11, 20, 7, msg("main menu, option 1, row 11 from column 20: max 61 columns", "1.- Visualització de paràmetres."), '1'},
    {13, 20, 7, msg("main menu, option 2, row 13 from column 20: max 61 columns", "2.- Exercitació i experimentació."), '2'},
    {15, 20, 14, msg("main menu, option 0, row 15 from column 20: max 61 columns", "0.- Abandonar l'execució del programa."), '0'},
};

constexpr MenuLine sourceLines[] = {
    {7, 10, 7, msg("cloud menu, row 7 from column 10: max 71 columns", "Podeu treballar amb diversos tipus d'exemples:")},
    {11, 14, 7, msg("cloud menu, option 1, row 11 from column 14: max 67 columns", "1.- Núvol de punts totalment aleatori."), '1'},
    {13, 14, 7, msg("cloud menu, option 2, row 13 from column 14: max 67 columns", "2.- Núvol de punts escollit a l'atzar entre els exemples preparats."), '2'},
    {15, 14, 7, msg("cloud menu, option 3, row 15 from column 14: max 67 columns", "3.- Núvol de punts escollit d'entre els exemples preparats."), '3'},
    {17, 14, 7, msg("cloud menu, option 4, row 17 from column 14: max 67 columns", "4.- Núvol de punts construït per l'usuari."), '4'},
};

constexpr MenuLine exampleLines[] = {
    {7, 10, 7, msg("examples menu, row 7 from column 10: max 71 columns", "Els exemples preparats són dels tipus següents:")},
    {11, 15, 7, msg("examples menu, option 1, row 11 from column 15: max 66 columns", "1.- Correlació molt alta, positiva"), '1'},
    {13, 15, 7, msg("examples menu, option 2, row 13 from column 15: max 66 columns", "2.- Correlació molt alta, negativa"), '2'},
    {15, 15, 7, msg("examples menu, option 3, row 15 from column 15: max 66 columns", "3.- Correlació elevada, positiva"), '3'},
    {17, 15, 7, msg("examples menu, option 4, row 17 from column 15: max 66 columns", "4.- Correlació elevada, negativa"), '4'},
    {19, 15, 7, msg("examples menu, option 5, row 19 from column 15: max 66 columns", "5.- Correlació nul.la o molt baixa"), '5'},
};

constexpr MenuLine exerciseLines[] = {
    {7, 10, 7, msg("exercises menu, row 7 from column 10: max 71 columns", "Les opcions de treball d'exercitació són:")},
    {11, 15, 7, msg("exercises menu, option 1, row 11 from column 15: max 66 columns", "1.- Sobre el coeficient de correlació."), '1'},
    {13, 15, 7, msg("exercises menu, option 2, row 13 from column 15: max 66 columns", "2.- Sobre la recta de regressió."), '2'},
    {15, 15, 7, msg("exercises menu, option 3, rows 15 to 17 from column 15: max 66 columns a line, 3 lines",
                    "3.- Sobre la variació del coeficient de corre-\n"
                    "    lació i de la  recta de regressió al moure\n"
                    "    alguns punts de la distribució."), '3'},
    {19, 15, 14, msg("exercises menu, option 4, row 19 from column 15: max 66 columns", "4.- Acabar l'exercitació."), '4'},
};
// clang-format on

// The prompt and the chosen digit after it.
const std::string& choicePrompt(int row) {
  switch (row) {
    case 20:
      return tr("main menu, prompt, row 20 from column 15: max 65 columns (the digit follows)",
                "Quina opció escolliu? ");
    case 21:
      return tr("cloud menu, prompt, row 21 from column 10: max 70 columns (the digit follows)",
                "Quina opció escolliu? ");
    default:
      return tr("exercises menu, prompt, row 23 from column 10: max 70 columns (the digit follows)",
                "Quina opció escolliu? ");
  }
}

template <std::size_t N>
void printMenuLines(const MenuLine (&lines)[N]) {
  for (const MenuLine& line : lines) {
    const std::vector<std::string> printed = trLines(line.text);
    for (std::size_t k = 0; k < printed.size(); ++k) {
      setTextColour(line.foreground, 1);
      locateCursor(line.row + static_cast<int>(k), line.column);
      printText(printed[k], true);
    }
    if (line.option == 0) continue;
    // The option's place is its rows in Catalan, whatever a translation takes.
    const int rows =
        static_cast<int>(std::count(line.text.catalan, line.text.catalan + std::strlen(line.text.catalan), '\n'));
    publishRowsTarget(line.row, line.row + rows, Key::character(static_cast<std::uint8_t>(line.option)));
  }
}

void printCell(int row, int column, unsigned char ch) {
  locateCursor(row, column);
  printText(std::string(1, static_cast<char>(ch)), false);
}

}  // namespace

void drawTitleFrame() {
  setTextColour(7, 1, 1);
  clearTextScreen();
  setTextColour(std::nullopt, 0);
  locateCursor(2, 2);
  printText("VELDAMOR", true);
  setTextColour(14, 0);
  drawTextBox(1, 1, 32, 3);
  setTextColour(7, 1);
}

void drawTextBox(int leftColumn, int topRow, int rightColumn, int bottomRow) {
  printCell(topRow, leftColumn, 218);
  for (int column = leftColumn + 1; column <= rightColumn - 1; ++column) printCell(topRow, column, 196);
  printCell(topRow, rightColumn, 191);
  for (int row = topRow + 1; row <= bottomRow - 1; ++row) printCell(row, rightColumn, 179);
  printCell(bottomRow, rightColumn, 217);
  for (int column = rightColumn - 1; column >= leftColumn + 1; --column) printCell(bottomRow, column, 196);
  printCell(bottomRow, leftColumn, 192);
  for (int row = bottomRow - 1; row >= topRow + 1; --row) printCell(row, leftColumn, 179);
}

int promptChoice(int row, int column, const std::string& prompt, const std::string& accepted) {
  setTextColour(7, 1);
  locateCursor(row, column, true);
  printText(prompt, false);
  const char choice = pollUntilOneOf(accepted);
  printText(std::string(1, choice), true);
  locateCursor(std::nullopt, std::nullopt, false);
  return choice - '0';
}

int OptionsMenu() {
  enterTextScreen();
  drawTitleFrame();
  printMenuLines(optionsLines);
  return promptChoice(20, 15, choicePrompt(20), "012");
}

void SourceMenu() {
  drawTitleFrame();
  printMenuLines(sourceLines);
  switch (promptChoice(21, 10, choicePrompt(21), "1234")) {
    case randomCloud:
      generateCloud(randomCloud, 0);
      break;
    case randomExample:
      generateCloud(randomExample, 0);
      break;
    case chosenExample: {
      const int example = ExampleMenu();
      generateCloud(chosenExample, example);
      break;
    }
    default:
      UserBuiltCloud();
      break;
  }
}

int ExampleMenu() {
  drawTitleFrame();
  printMenuLines(exampleLines);
  return promptChoice(23, 10,
                      tr("examples menu, prompt, row 23 from column 10: max 70 columns (the digit follows)",
                         "Quin exemple voleu estudiar? "),
                      "12345");
}

void ExerciseMenu() {
  for (;;) {
    enterTextScreen();
    drawTitleFrame();
    printMenuLines(exerciseLines);
    const int choice = promptChoice(23, 10, choicePrompt(23), "1234");
    if (choice == 4) return;
    enterGraphicsScreen();
    drawPlotFrame();
    computeStats();
    const PointsShown shown(cloud.n);
    if (choice == 1) {
      SignExercise();
    } else if (choice == 2) {
      FitLineExercise();
    } else {
      MovePointExercise();
    }
  }
}
