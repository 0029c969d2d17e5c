/*
 * Models each text screen of the program as a grid of 25 rows by 80 cells, each with a character,
 * a foreground and a background, and compares the running screen with it. Menus and explanations
 * start from the title frame and lay a table of lines over it, while the title screen is painted
 * band by band on a grid of its own. The comparison goes through the scenario helpers, which read
 * whatever the last run left on the machine, so a script has to run first. Rows and columns count
 * from 1 in every call and from 0 in the arrays.
 */
#include "shell/expected_screens.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/utf8.h"
#include "support/scenario.h"

namespace {

// One text of a screen's table, placed by its first cell. It carries no background because
// menuScreen paints all its lines on background 1.
struct Line {
  int row;
  int column;
  int foreground;
  const char* text;
};

// N is deduced from the table, so a screen can gain or lose a line without a count to keep in
// step. The lines go on after the frame and in table order, so a later one would replace any cells
// it shares with an earlier one.
template <std::size_t N>
ExpectedScreen menuScreen(const Line (&lines)[N]) {
  ExpectedScreen screen = titleFrameScreen();
  for (const Line& line : lines) screen.put(line.row, line.column, line.text, line.foreground, 1);
  return screen;
}

// Both explanation screens end in the same prompt on row 25.
template <std::size_t N>
ExpectedScreen explanationScreen(const Line (&lines)[N]) {
  ExpectedScreen screen = menuScreen(lines);
  // The spaces at both ends are painted cells too: the 20 characters fill columns 30 to 49 with
  // background 0, unlike the lines above them.
  screen.put(25, 30, " PREMEU L'ESPAIADOR ", 7, 0);
  return screen;
}

}  // namespace

// A cell starts as one space and not as an empty string, so that a row always reads back as 80
// characters, even where nothing was put.
ExpectedScreen::ExpectedScreen(int foreground, int background, int border) : borderColour(border) {
  for (int r = 0; r < 25; ++r) {
    characters[r].fill(" ");
    foregrounds[r].fill(foreground);
    backgrounds[r].fill(background);
  }
}

// Here i counts bytes and c counts cells: "és" is three bytes but fills two cells. nextUtf8 moves
// i past one character, and the bytes between start and i become the cell. The row must be 1 to 25
// and the column at least 1, as both index the arrays directly.
void ExpectedScreen::put(int row, int column, std::string_view utf8, int foreground, int background) {
  std::size_t i = 0;
  int c = column - 1;
  while (i < utf8.size()) {
    // A failed ASSERT returns from put alone, which is why put returns void: the test is marked as
    // failed, but the caller goes on painting. Four characters from column 78 fill 78, 79 and 80
    // and fail at the fourth.
    ASSERT_LT(c, 80) << "the model's text runs past column 80 on row " << row;
    const std::size_t start = i;
    nextUtf8(utf8, i);
    characters[row - 1][c] = std::string(utf8.substr(start, i - start));
    foregrounds[row - 1][c] = foreground;
    backgrounds[row - 1][c] = background;
    ++c;
  }
}

// Both corners belong to the band, hence the + 1: columns 28 to 77 take 50 spaces. Foreground and
// background are the same, so a band of colour 1 reads back as "11" in every cell.
void ExpectedScreen::band(int topRow, int bottomRow, int leftColumn, int rightColumn, int colour) {
  for (int row = topRow; row <= bottomRow; ++row)
    put(row, leftColumn, std::string(static_cast<std::size_t>(rightColumn - leftColumn + 1), ' '), colour, colour);
}

std::string ExpectedScreen::text(int row) const {
  std::string out;
  for (const std::string& ch : characters[row - 1]) out += ch;
  return out;
}

std::string ExpectedScreen::colours(int row) const {
  std::string out;
  for (int c = 0; c < 80; ++c) {
    // Two hexadecimal digits and the terminator, which holds only while both colours stay within 0
    // to 15. The foreground comes first: 14 on 0 gives "e0", and a row gives 160 digits.
    char cell[3];
    std::snprintf(cell, sizeof cell, "%x%x", foregrounds[row - 1][c], backgrounds[row - 1][c]);
    out += cell;
  }
  return out;
}

// EXPECT and not ASSERT, so one run reports every row that differs, with text and colours told
// apart.
void expectScreen(const ExpectedScreen& want, const std::string& where) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screenRow(row), want.text(row)) << where << ": text of row " << row;
    EXPECT_EQ(screenColours(row), want.colours(row)) << where << ": colours of row " << row;
  }
  EXPECT_EQ(currentState()["border"], want.border()) << where << ": border";
}

ExpectedScreen titleFrameScreen() {
  ExpectedScreen screen(7, 1, 1);
  std::string rule;
  // Thirty dashes and two corners make the frame 32 columns wide, so its right side stands at
  // column 32. Inside, the cells after the name keep the 7 on 1 of the constructor.
  for (int k = 0; k < 30; ++k) rule += "─";
  screen.put(1, 1, "┌" + rule + "┐", 14, 0);
  screen.put(2, 1, "│", 14, 0);
  screen.put(2, 2, "VELDAMOR", 7, 0);
  screen.put(2, 32, "│", 14, 0);
  screen.put(3, 1, "└" + rule + "┘", 14, 0);
  return screen;
}

ExpectedScreen titleScreen() {
  ExpectedScreen screen(0, 7, 0);
  // The three names are 9, 11 and 10 characters long with their leading spaces, so they start at
  // columns 1, 10 and 21 and leave no gap.
  screen.put(2, 1, " ORTELMAN", 1, 7);
  screen.put(2, 10, "  BRESKOVIL", 4, 7);
  screen.put(2, 21, "  TULMERAQ", 0, 7);
  screen.band(10, 24, 28, 77, 1);
  screen.put(15, 35, "Quenderlys", 7, 1);
  screen.put(16, 35, "Varnoth", 7, 1);
  screen.put(19, 40, "Pelmor", 13, 1);
  screen.put(21, 40, "Draskin", 13, 1);
  screen.put(23, 40, "Ulvreth", 13, 1);
  // Has to come after the blue band: on rows 10 to 12 it covers that band up to column 72 and
  // leaves blue only in 73 to 77. Each text likewise follows its own band, which would otherwise
  // blank it.
  screen.band(8, 12, 8, 72, 0);
  screen.put(10, 10, " V E L D A M O R", 13, 0);
  screen.band(17, 23, 4, 23, 5);
  screen.put(19, 6, "Per  a continuar", 15, 5);
  screen.put(20, 6, "premeu qualsevol", 15, 5);
  screen.put(21, 6, "     tecla", 15, 5);
  return screen;
}

ExpectedScreen firstExplanationScreen() {
  static const Line lines[] = {
      {7, 15, 7, "L'objectiu del programa és proporcionar una eina que faci-"},
      {9, 15, 7, "ti la comprensió dels  conceptes de correlació i regressió"},
      {11, 15, 7, "lineals d'una distribució conjunta de dues variables."},
      {14, 15, 7, "El programa possibilita dos tipus de treball:"},
      {17, 15, 7, "   1. La visualització  gràfica i numèrica dels paràmetres"},
      {19, 15, 7, "      de diferents distribucions bidimensionals."},
      {21, 15, 7, "   2. L'exercitació i experimentació per part de l'usuari."},
  };
  return explanationScreen(lines);
}

ExpectedScreen secondExplanationScreen() {
  static const Line lines[] = {
      {7, 15, 7, "Podreu  treballar  amb   distribucions  bidimensionals  ja"},
      {9, 15, 7, "preparades i incloses  en el programa, o bé  distribucions"},
      {11, 15, 7, "definides de forma  aleatòria. També és possible dissenyar"},
      {13, 15, 7, "gràficament les vostres pròpies distribucions."},
      {16, 15, 7, "Durant l'execució del programa, apart d'altres que s'indi-"},
      {18, 15, 7, "caran quan s'escaigui, estan activades les següents tecles"},
      {20, 20, 7, "F9 : per passar a un altre exemple."},
      {22, 20, 7, "F10: per abandonar l'execució del programa."},
  };
  return explanationScreen(lines);
}

ExpectedScreen optionsMenuScreen() {
  static const Line lines[] = {
      {7, 15, 7, "Disposeu de les següents opcions de treball:"},
      {11, 20, 7, "1.- Visualització de paràmetres."},
      {13, 20, 7, "2.- Exercitació i experimentació."},
      {15, 20, 14, "0.- Abandonar l'execució del programa."},
      {20, 15, 7, "Quina opció escolliu? "},
  };
  return menuScreen(lines);
}

ExpectedScreen sourceMenuScreen() {
  static const Line lines[] = {
      {7, 10, 7, "Podeu treballar amb diversos tipus d'exemples:"},
      {11, 14, 7, "1.- Núvol de punts totalment aleatori."},
      {13, 14, 7, "2.- Núvol de punts escollit a l'atzar entre els exemples preparats."},
      {15, 14, 7, "3.- Núvol de punts escollit d'entre els exemples preparats."},
      {17, 14, 7, "4.- Núvol de punts construït per l'usuari."},
      {21, 10, 7, "Quina opció escolliu? "},
  };
  return menuScreen(lines);
}

ExpectedScreen exampleMenuScreen() {
  static const Line lines[] = {
      {7, 10, 7, "Els exemples preparats són dels tipus següents:"},
      {11, 15, 7, "1.- Correlació molt alta, positiva"},
      {13, 15, 7, "2.- Correlació molt alta, negativa"},
      {15, 15, 7, "3.- Correlació elevada, positiva"},
      {17, 15, 7, "4.- Correlació elevada, negativa"},
      {19, 15, 7, "5.- Correlació nul.la o molt baixa"},
      {23, 10, 7, "Quin exemple voleu estudiar? "},
  };
  return menuScreen(lines);
}

ExpectedScreen exerciseMenuScreen() {
  static const Line lines[] = {
      {7, 10, 7, "Les opcions de treball d'exercitació són:"},
      {11, 15, 7, "1.- Sobre el coeficient de correlació."},
      {13, 15, 7, "2.- Sobre la recta de regressió."},
      {15, 15, 7, "3.- Sobre la variació del coeficient de corre-"},
      {16, 15, 7, "    lació i de la  recta de regressió al moure"},
      {17, 15, 7, "    alguns punts de la distribució."},
      {19, 15, 14, "4.- Acabar l'exercitació."},
      {23, 10, 7, "Quina opció escolliu? "},
  };
  return menuScreen(lines);
}

std::string currentScreen() {
  // Graphics mode is settled first, so the markers are only looked for on a text screen.
  if (currentState()["mode"] != "text") return "graphics";
  struct Marker {
    int row;
    int column;
    std::string text;
    const char* name;
  };
  // The first marker that matches wins. Several screens have their marker at the same cell of row
  // 7, so the words themselves must differ from the first letters on. They are plain ASCII, so
  // that size() in bytes is also the number of characters to read.
  static const Marker markers[] = {
      {2, 1, " ORTELMAN", "title"},       {7, 15, "L'objectiu", "first"}, {7, 15, "Podreu", "second"},
      {7, 15, "Disposeu", "options"},     {7, 10, "Podeu", "source"},     {7, 10, "Els exemples", "example"},
      {7, 10, "Les opcions", "exercise"},
  };
  for (const Marker& m : markers)
    if (textAt(m.row, m.column, m.text.size()) == m.text) return m.name;
  return "other";
}
