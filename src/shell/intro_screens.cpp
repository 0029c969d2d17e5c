#include "shell/intro_screens.h"

#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shell/menus.h"

namespace {

struct ScreenLine {
  int row;
  int column;
  const char* text;  // UTF-8
};

// The title screen, in the order it is painted. The three sponsors form
// one line, each starting where the last one ended.
struct TitleItem {
  int topRow;
  int bottomRow;
  int column;  // 0: right after the previous item
  int width;   // a band of blanks when not 0
  int foreground;
  int background;
  const char* text;
  bool lineEnd;
};

// clang-format off
constexpr TitleItem titleItems[] = {
    {2, 2, 1, 0, 1, 7, " ORTELMAN", false},
    {2, 2, 0, 0, 4, 7, "  BRESKOVIL", false},
    {2, 2, 0, 0, 0, 7, "  TULMERAQ", false},
    {10, 24, 28, 50, 1, 1, "", true},
    {15, 15, 35, 0, 7, 1, "Quenderlys", true},
    {16, 16, 35, 0, 7, 1, "Varnoth", true},
    {19, 19, 40, 0, 13, 1, "Pelmor", true},
    {21, 21, 40, 0, 13, 1, "Draskin", true},
    {23, 23, 40, 0, 13, 1, "Ulvreth", true},
    {8, 12, 8, 65, 0, 0, "", true},
    {10, 10, 10, 0, 13, 0, " V E L D A M O R", true},
    {17, 23, 4, 20, 5, 5, "", true},
    {19, 19, 6, 0, 15, 5, "Per  a continuar", true},
    {20, 20, 6, 0, 15, 5, "premeu qualsevol", true},
    {21, 21, 6, 0, 15, 5, "     tecla", true},
};
// clang-format on

constexpr ScreenLine firstExplanation[] = {
    {7, 15, "L'objectiu del programa és proporcionar una eina que faci-"},
    {9, 15, "ti la comprensió dels  conceptes de correlació i regressió"},
    {11, 15, "lineals d'una distribució conjunta de dues variables."},
    {14, 15, "El programa possibilita dos tipus de treball:"},
    {17, 15, "   1. La visualització  gràfica i numèrica dels paràmetres"},
    {19, 15, "      de diferents distribucions bidimensionals."},
    {21, 15, "   2. L'exercitació i experimentació per part de l'usuari."},
};

constexpr ScreenLine secondExplanation[] = {
    {7, 15, "Podreu  treballar  amb   distribucions  bidimensionals  ja"},
    {9, 15, "preparades i incloses  en el programa, o bé  distribucions"},
    {11, 15, "definides de forma  aleatòria. També és possible dissenyar"},
    {13, 15, "gràficament les vostres pròpies distribucions."},
    {16, 15, "Durant l'execució del programa, apart d'altres que s'indi-"},
    {18, 15, "caran quan s'escaigui, estan activades les següents tecles"},
    {20, 20, "F9 : per passar a un altre exemple."},
    {22, 20, "F10: per abandonar l'execució del programa."},
};

constexpr int titleWaitPolls = 10000;

// A line end on row 24 or 25 would scroll the screen.
bool lineEndAllowed(int row) { return row < 24; }

void paintTitleItem(const TitleItem& item) {
  setTextColour(item.foreground, item.background);
  if (item.width > 0) {
    const std::string blanks(static_cast<std::size_t>(item.width), ' ');
    for (int row = item.topRow; row <= item.bottomRow; ++row) {
      locateCursor(row, item.column);
      printText(blanks, lineEndAllowed(row));
    }
    return;
  }
  if (item.column != 0) locateCursor(item.topRow, item.column);
  printText(cp437(item.text), item.lineEnd && lineEndAllowed(item.topRow));
}

void showTitleScreen() {
  enterTextScreen();
  locateCursor(std::nullopt, std::nullopt, false);
  setTextColour(0, 7, 0);
  clearTextScreen();
  for (const TitleItem& item : titleItems) paintTitleItem(item);
  const KeyWaitScope wait(KeyWait{.anyKey = true});
  for (int emptyPolls = 0; emptyPolls < titleWaitPolls; ++emptyPolls) {
    if (!pollKey(Wait::Brief).none()) return;
  }
}

template <std::size_t N>
void showExplanation(const ScreenLine (&lines)[N]) {
  drawTitleFrame();
  for (const ScreenLine& line : lines) {
    locateCursor(line.row, line.column);
    printText(cp437(line.text), true);
  }
  setTextColour(7, 0);
  locateCursor(25, 30);
  printText(cp437(" PREMEU L'ESPAIADOR "), false);
  setTextColour(std::nullopt, 1);
  const KeyWaitScope wait(KeyWait{.anyKey = true});
  while (pollKey().none()) {
  }
}

}  // namespace

void IntroScreens() {
  showTitleScreen();
  showExplanation(firstExplanation);
  showExplanation(secondExplanation);
}
