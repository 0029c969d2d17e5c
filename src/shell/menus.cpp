#include "shell/menus.h"

#include <optional>

#include "activities/fit_line_exercise.h"
#include "activities/move_point_exercise.h"
#include "activities/points_shown.h"
#include "activities/sign_exercise.h"
#include "activities/user_built_cloud.h"
#include "graphics/plot_area.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/screen_text.h"
#include "platform/text_screen.h"
#include "stats/cloud_generators.h"
#include "stats/point_cloud.h"

namespace {

struct MenuLine {
  int row;
  int column;
  int foreground;    // on blue
  const char* text;  // UTF-8
  char option = 0;   // the digit the line's option stands for, on each of its lines
};

constexpr MenuLine optionsLines[] = {
    {7, 15, 7, "Disposeu de les següents opcions de treball:"},
    {11, 20, 7, "1.- Visualització de paràmetres.", '1'},
    {13, 20, 7, "2.- Exercitació i experimentació.", '2'},
    {15, 20, 14, "0.- Abandonar l'execució del programa.", '0'},
};

constexpr MenuLine sourceLines[] = {
    {7, 10, 7, "Podeu treballar amb diversos tipus d'exemples:"},
    {11, 14, 7, "1.- Núvol de punts totalment aleatori.", '1'},
    {13, 14, 7, "2.- Núvol de punts escollit a l'atzar entre els exemples preparats.", '2'},
    {15, 14, 7, "3.- Núvol de punts escollit d'entre els exemples preparats.", '3'},
    {17, 14, 7, "4.- Núvol de punts construït per l'usuari.", '4'},
};

constexpr MenuLine exampleLines[] = {
    {7, 10, 7, "Els exemples preparats són dels tipus següents:"},
    {11, 15, 7, "1.- Correlació molt alta, positiva", '1'},
    {13, 15, 7, "2.- Correlació molt alta, negativa", '2'},
    {15, 15, 7, "3.- Correlació elevada, positiva", '3'},
    {17, 15, 7, "4.- Correlació elevada, negativa", '4'},
    {19, 15, 7, "5.- Correlació nul.la o molt baixa", '5'},
};

constexpr MenuLine exerciseLines[] = {
    {7, 10, 7, "Les opcions de treball d'exercitació són:"},
    {11, 15, 7, "1.- Sobre el coeficient de correlació.", '1'},
    {13, 15, 7, "2.- Sobre la recta de regressió.", '2'},
    {15, 15, 7, "3.- Sobre la variació del coeficient de corre-", '3'},
    {16, 15, 7, "    lació i de la  recta de regressió al moure", '3'},
    {17, 15, 7, "    alguns punts de la distribució.", '3'},
    {19, 15, 14, "4.- Acabar l'exercitació.", '4'},
};

const char* const choicePrompt = "Quina opció escolliu? ";

// Each option stands for its digit across the screen, on all its rows.
template <std::size_t N>
void printMenuLines(const MenuLine (&lines)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    const MenuLine& line = lines[i];
    setTextColour(line.foreground, 1);
    locateCursor(line.row, line.column);
    printText(cp437(line.text), true);
    if (line.option == 0 || (i > 0 && lines[i - 1].option == line.option)) continue;
    std::size_t last = i;
    while (last + 1 < N && lines[last + 1].option == line.option) ++last;
    publishRowsTarget(line.row, lines[last].row, Key::character(static_cast<std::uint8_t>(line.option)));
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
  return promptChoice(20, 15, cp437(choicePrompt), "012");
}

void SourceMenu() {
  drawTitleFrame();
  printMenuLines(sourceLines);
  switch (promptChoice(21, 10, cp437(choicePrompt), "1234")) {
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
  return promptChoice(23, 10, cp437("Quin exemple voleu estudiar? "), "12345");
}

void ExerciseMenu() {
  for (;;) {
    enterTextScreen();
    drawTitleFrame();
    printMenuLines(exerciseLines);
    const int choice = promptChoice(23, 10, cp437(choicePrompt), "1234");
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
