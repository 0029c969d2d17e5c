/*
 * Paints the opening screens from constant tables of positions, colours and texts, and holds each
 * one until a key comes. The title screen is painted item by item and also goes on by itself after
 * a fixed number of empty polls; the explanation screens share one template and wait without such
 * a count. Texts with a message context go through the catalogue, while names without one are
 * converted to code page 437 and printed as they stand. The explanations borrow their frame and
 * starting colours from drawTitleFrame.
 */
#include "shell/intro_screens.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shell/menus.h"
#include "texts/catalogue.h"

namespace {

// A paragraph of an explanation screen: its lines from `row` down, `step`
// rows apart.
struct Paragraph {
  int row;
  int step;
  int column;
  Text text;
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
  // A null context marks a name that skips the catalogue; bands of blanks have an empty text that
  // is not printed.
  Text text;
  // Asks for a line end after the text; paintTitleItem still drops it where lineEndAllowed says
  // no.
  bool lineEnd;
};

// clang-format off
constexpr TitleItem titleItems[] = {
    {2, 2, 1, 0, 1, 7, {nullptr, " ORTELMAN"}, false},
    {2, 2, 0, 0, 4, 7, {nullptr, "  BRESKOVIL"}, false},
    {2, 2, 0, 0, 0, 7, {nullptr, "  TULMERAQ"}, false},
    {10, 24, 28, 50, 1, 1, {nullptr, ""}, true},
    {15, 15, 35, 0, 7, 1, {nullptr, "Quenderlys"}, true},
    {16, 16, 35, 0, 7, 1, {nullptr, "Varnoth"}, true},
    {19, 19, 40, 0, 13, 1, {nullptr, "Pelmor"}, true},
    {21, 21, 40, 0, 13, 1, {nullptr, "Draskin"}, true},
    {23, 23, 40, 0, 13, 1, {nullptr, "Ulvreth"}, true},
    {8, 12, 8, 65, 0, 0, {nullptr, ""}, true},
    {10, 10, 10, 0, 13, 0, {nullptr, " V E L D A M O R"}, true},
    {17, 23, 4, 20, 5, 5, {nullptr, ""}, true},
    {19, 19, 6, 0, 15, 5, msg("title screen, rows 19 to 21 from column 6 inside the band that ends at column 23: max 18 columns a line, 3 lines",
                              "Per  a continuar\n"
                              "premeu qualsevol\n"
                              "     tecla"), true},
};
// clang-format on

constexpr Paragraph firstExplanation[] = {
    {7, 2, 15,
     msg("first explanation screen, rows 7, 9 and 11 from column 15: max 62 columns a line, 3 lines",
         "L'objectiu del programa és proporcionar una eina que faci-\n"
         "ti la comprensió dels  conceptes de correlació i regressió\n"
         "lineals d'una distribució conjunta de dues variables.")},
    {14, 2, 15,
     msg("first explanation screen, row 14 from column 15: max 62 columns",
         "El programa possibilita dos tipus de treball:")},
    {17, 2, 15,
     msg("first explanation screen, item 1, rows 17 and 19 from column 15: max 62 columns a line, 2 lines",
         "   1. La visualització  gràfica i numèrica dels paràmetres\n"
         "      de diferents distribucions bidimensionals.")},
    {21, 2, 15,
     msg("first explanation screen, item 2, row 21 from column 15: max 62 columns",
         "   2. L'exercitació i experimentació per part de l'usuari.")},
};

constexpr Paragraph secondExplanation[] = {
    {7, 2, 15,
     msg("second explanation screen, rows 7, 9, 11 and 13 from column 15: max 62 columns a line, 4 lines",
         "Podreu  treballar  amb   distribucions  bidimensionals  ja\n"
         "preparades i incloses  en el programa, o bé  distribucions\n"
         "definides de forma  aleatòria. També és possible dissenyar\n"
         "gràficament les vostres pròpies distribucions.")},
    {16, 2, 15,
     msg("second explanation screen, rows 16 and 18 from column 15: max 62 columns a line, 2 lines",
         "Durant l'execució del programa, apart d'altres que s'indi-\n"
         "caran quan s'escaigui, estan activades les següents tecles")},
    {20, 2, 20,
     msg("second explanation screen, the key F9, row 20 from column 20: max 57 columns",
         "F9 : per passar a un altre exemple.")},
    {22, 2, 20,
     msg("second explanation screen, the key F10, row 22 from column 20: max 57 columns",
         "F10: per abandonar l'execució del programa.")},
};

// Counts empty polls, not time: how long the title stays depends on how long a brief wait lasts.
constexpr int titleWaitPolls = 10000;

// A line end on row 24 or 25 would scroll the screen.
bool lineEndAllowed(int row) { return row < 24; }

// Paints an item in one of three ways, tested in this order: a band of blanks, a name, or a
// translated message of one or more lines. The band test comes first because a band also has a
// null context.
void paintTitleItem(const TitleItem& item) {
  setTextColour(item.foreground, item.background);
  if (item.width > 0) {
    const std::string blanks(static_cast<std::size_t>(item.width), ' ');
    for (int row = item.topRow; row <= item.bottomRow; ++row) {
      locateCursor(row, item.column);
      // The band over rows 10 to 24 gets line ends on rows 10 to 23; row 24 is printed without
      // one.
      printText(blanks, lineEndAllowed(row));
    }
    return;
  }
  // Names stand as they are in every language.
  if (item.text.context == nullptr) {
    // Column 0 leaves the cursor where the last item stopped. The first name fills columns 1 to 9,
    // so the second starts at 10 and, being 11 characters long, puts the third at 21. This needs
    // lineEnd false on the item before.
    if (item.column != 0) locateCursor(item.topRow, item.column);
    printText(cp437(item.text.catalan), item.lineEnd && lineEndAllowed(item.topRow));
    return;
  }
  const std::vector<std::string> lines = trLines(item.text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Each line as an item of its own: the colour set again, a poll point
    // as before.
    if (k > 0) setTextColour(item.foreground, item.background);
    const int row = item.topRow + static_cast<int>(k);
    locateCursor(row, item.column);
    printText(lines[k], item.lineEnd && lineEndAllowed(row));
  }
}

void showTitleScreen() {
  enterTextScreen();
  locateCursor(std::nullopt, std::nullopt, false);
  setTextColour(0, 7, 0);
  clearTextScreen();
  // Table order matters: later items are painted over earlier ones, as the text at row 19, column
  // 6 is over its band.
  for (const TitleItem& item : titleItems) paintTitleItem(item);
  const KeyWaitScope wait(KeyWait{.anyKey = true});
  for (int emptyPolls = 0; emptyPolls < titleWaitPolls; ++emptyPolls) {
    // The key that ends the wait is taken here and dropped, so it does not also answer the next
    // screen.
    if (!pollKey(Wait::Brief).none()) return;
  }
}

// Prints the paragraphs in the colours drawTitleFrame leaves set, then the prompt at the bottom,
// and returns after one key.
template <std::size_t N>
void showExplanation(const Paragraph (&paragraphs)[N]) {
  drawTitleFrame();
  for (const Paragraph& paragraph : paragraphs) {
    const std::vector<std::string> lines = trLines(paragraph.text);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      // With row 7 and step 2, the third line (k = 2) lands on row 7 + 2 * 2 = 11. A translation
      // with more lines moves nothing below it, so it must fit in the gap.
      locateCursor(paragraph.row + paragraph.step * static_cast<int>(k), paragraph.column);
      printText(lines[k], true);
    }
  }
  setTextColour(7, 0);
  locateCursor(25, 30);
  // Row 25 is the last of the screen, so the prompt is printed without a line end, which would
  // scroll the explanation.
  printText(tr("explanation screens, bottom row from column 30, black on grey: max 30 columns", " PREMEU L'ESPAIADOR "),
            false);
  setTextColour(std::nullopt, 1);
  const KeyWaitScope wait(KeyWait{.anyKey = true});
  // The condition does all the work: each round polls once, and the first key found is consumed.
  while (pollKey().none()) {
  }
}

}  // namespace

void IntroScreens() {
  showTitleScreen();
  showExplanation(firstExplanation);
  showExplanation(secondExplanation);
}
