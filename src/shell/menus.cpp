/*
 * Draws the text-screen menus from tables of placed lines, waits for a digit and acts on it.
 * printMenuLines prints a table and publishes the rows of each option as a target for its digit;
 * promptChoice then reads the digit and returns it as a number. SourceMenu leads to a cloud of
 * points, which ExerciseMenu takes up later, going to the graphics screen for an exercise and back
 * to text for the next choice. SourceMenu and ExampleMenu do not enter the text screen themselves,
 * so it must already be on. The tables and the strings of accepted digits are separate, so a new
 * option has to be added to both.
 */
#include "shell/menus.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activities/additions.h"
#include "activities/fit_line_exercise.h"
#include "activities/move_point_exercise.h"
#include "activities/outcomes.h"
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
#include "stats/data_grid.h"
#include "stats/data_sets.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"
#include "texts/catalogue.h"

namespace {

// A menu's line, or an option's lines on the rows below each other; the
// option stands for its digit across the screen, on all its rows.
struct MenuLine {
  // Rows and columns count from 1. The limits given to translators keep a line within 80 columns:
  // 66 columns from column 15 end at column 80.
  int row;
  int column;
  int foreground;  // on blue
  Text text;
  // The number 0 marks a heading, which gets no target. The main menu's option '0' is a character
  // with a nonzero code, so it does get one.
  char option = 0;
};

// clang-format off
constexpr MenuLine optionsLines[] = {
    {7, 15, 7, msg("main menu, row 7 from column 15: max 66 columns", "Disposeu de les següents opcions de treball:")},
    {11, 20, 7, msg("main menu, option 1, row 11 from column 20: max 61 columns", "1.- Visualització de paràmetres."), '1'},
    {13, 20, 7, msg("main menu, option 2, row 13 from column 20: max 61 columns", "2.- Exercitació i experimentació."), '2'},
    {15, 20, 14, msg("main menu, option 0, row 15 from column 20: max 61 columns", "0.- Abandonar l'execució del programa."), '0'},
};

// SourceMenu compares these digits with randomCloud, randomExample, chosenExample and userBuilt,
// so the order here has to follow the values of those constants.
constexpr MenuLine sourceLines[] = {
    {7, 10, 7, msg("cloud menu, row 7 from column 10: max 71 columns", "Podeu treballar amb diversos tipus d'exemples:")},
    {11, 14, 7, msg("cloud menu, option 1, row 11 from column 14: max 67 columns", "1.- Núvol de punts totalment aleatori."), '1'},
    {13, 14, 7, msg("cloud menu, option 2, row 13 from column 14: max 67 columns", "2.- Núvol de punts escollit a l'atzar entre els exemples preparats."), '2'},
    {15, 14, 7, msg("cloud menu, option 3, row 15 from column 14: max 67 columns", "3.- Núvol de punts escollit d'entre els exemples preparats."), '3'},
    {17, 14, 7, msg("cloud menu, option 4, row 17 from column 14: max 67 columns", "4.- Núvol de punts construït per l'usuari."), '4'},
};

// With the additions on.
constexpr MenuLine realDataSourceLine[] = {
    {19, 14, 7, msg("cloud menu, option 5, row 19 from column 14: max 67 columns", "5.- Dades reals"), '5'},
};

// The digit is the set's number: it goes to builtInDataSet as it is, and less one it indexes
// dataSetDescriptions. Moving a line here means moving the set in both of those too.
constexpr MenuLine realDataLines[] = {
    {7, 10, 7, msg("real data menu, row 7 from column 10: max 71 columns", "Podeu estudiar aquests conjunts de dades reals:")},
    {9, 15, 7, msg("real data menu, option 1, row 9 from column 15: max 66 columns", "1.- Quartet d'Anscombe, conjunt I"), '1'},
    {10, 15, 7, msg("real data menu, option 2, row 10 from column 15: max 66 columns", "2.- Quartet d'Anscombe, conjunt II"), '2'},
    {11, 15, 7, msg("real data menu, option 3, row 11 from column 15: max 66 columns", "3.- Quartet d'Anscombe, conjunt III"), '3'},
    {12, 15, 7, msg("real data menu, option 4, row 12 from column 15: max 66 columns", "4.- Quartet d'Anscombe, conjunt IV"), '4'},
    {13, 15, 7, msg("real data menu, option 5, row 13 from column 15: max 66 columns", "5.- Forbes: punt d'ebullició de l'aigua als Alps"), '5'},
    {14, 15, 7, msg("real data menu, option 6, row 14 from column 15: max 66 columns", "6.- Alçada i pes de dones"), '6'},
    {15, 15, 7, msg("real data menu, option 7, row 15 from column 15: max 66 columns", "7.- Pressió de vapor del mercuri"), '7'},
    {16, 15, 7, msg("real data menu, option 8, row 16 from column 15: max 66 columns", "8.- Longley: producte nacional brut i ocupació"), '8'},
};

// Shown and accepted only when there is teacher's data. The digit must stay above
// builtInDataSetCount, since that comparison is how the teacher's table is told from the built-in
// ones.
constexpr MenuLine teacherDataLine[] = {
    {17, 15, 7, msg("real data menu, option 9 (given with --data), row 17 from column 15: max 66 columns", "9.- Dades pròpies del docent"), '9'},
};

// What the description screen says of a set. Anscombe's four share their
// variables and source. A source is a reference, written alike in every
// language (lines of at most 56 columns, at most 3).
struct DataSetDescription {
  Text name, x, y;
  // Lines are separated by '\n' and printed from row 13, so three of them end on row 15, clear of
  // the correlation on row 17.
  const char* source;
};

constexpr Text anscombeX = msg("real data description, Anscombe's sets, the variable x, row 9 from column 24: max 56 columns", "x (sense unitats)");
constexpr Text anscombeY = msg("real data description, Anscombe's sets, the variable y, row 11 from column 24: max 56 columns", "y (sense unitats)");
constexpr const char* anscombeSource = "F. J. Anscombe (1973), Graphs in statistical analysis,\n"
                                    "The American Statistician 27(1), 17-21.";

// In the order of the menu's digits, counted from 0 here: choice 5 reads entry 4, Forbes' set.
constexpr DataSetDescription dataSetDescriptions[builtInDataSetCount] = {
    {msg("real data description, the name of Anscombe's set 1, row 6 from column 10: max 70 columns", "Quartet d'Anscombe, conjunt I"), anscombeX, anscombeY, anscombeSource},
    {msg("real data description, the name of Anscombe's set 2, row 6 from column 10: max 70 columns", "Quartet d'Anscombe, conjunt II"), anscombeX, anscombeY, anscombeSource},
    {msg("real data description, the name of Anscombe's set 3, row 6 from column 10: max 70 columns", "Quartet d'Anscombe, conjunt III"), anscombeX, anscombeY, anscombeSource},
    {msg("real data description, the name of Anscombe's set 4, row 6 from column 10: max 70 columns", "Quartet d'Anscombe, conjunt IV"), anscombeX, anscombeY, anscombeSource},
    {msg("real data description, the name of Forbes' set, row 6 from column 10: max 70 columns", "Forbes: el punt d'ebullició de l'aigua als Alps"),
     msg("real data description, Forbes' set, the variable x, row 9 from column 24: max 56 columns", "pressió de l'aire, en polzades de mercuri"),
     msg("real data description, Forbes' set, the variable y, row 11 from column 24: max 56 columns", "punt d'ebullició de l'aigua, en graus Fahrenheit"),
     "J. D. Forbes (1857), Transactions of the Royal Society\n"
     "of Edinburgh 21, 235-243; S. Weisberg, Applied Linear\n"
     "Regression."},
    {msg("real data description, the name of the women's set, row 6 from column 10: max 70 columns", "Alçada i pes de dones nord-americanes"),
     msg("real data description, the women's set, the variable x, row 9 from column 24: max 56 columns", "alçada, en polzades"),
     msg("real data description, the women's set, the variable y, row 11 from column 24: max 56 columns", "pes mitjà de 30 a 39 anys, en lliures"),
     "The World Almanac and Book of Facts, 1975; McNeil,\n"
     "Interactive Data Analysis, 1977."},
    {msg("real data description, the name of the mercury set, row 6 from column 10: max 70 columns", "La pressió de vapor del mercuri"),
     msg("real data description, the mercury set, the variable x, row 9 from column 24: max 56 columns", "temperatura, en graus Celsius"),
     msg("real data description, the mercury set, the variable y, row 11 from column 24: max 56 columns", "pressió de vapor, en mm de mercuri"),
     "R. C. Weast, ed. (1973), Handbook of Chemistry and\n"
     "Physics, CRC Press."},
    {msg("real data description, the name of Longley's set, row 6 from column 10: max 70 columns", "Longley: producte nacional brut i ocupació als EUA"),
     msg("real data description, Longley's set, the variable x, row 9 from column 24: max 56 columns", "PNB, en milers de milions de dòlars (1947-1962)"),
     msg("real data description, Longley's set, the variable y, row 11 from column 24: max 56 columns", "persones ocupades, en milions"),
     "J. W. Longley (1967), An appraisal of least squares\n"
     "programs for the electronic computer from the point\n"
     "of view of the user, JASA 62, 819-841."},
};

// ExampleMenu returns the digit and SourceMenu hands it unchanged to generateCloud, so these lines
// must keep the order of the examples there.
constexpr MenuLine exampleLines[] = {
    {7, 10, 7, msg("examples menu, row 7 from column 10: max 71 columns", "Els exemples preparats són dels tipus següents:")},
    {11, 15, 7, msg("examples menu, option 1, row 11 from column 15: max 66 columns", "1.- Correlació molt alta, positiva"), '1'},
    {13, 15, 7, msg("examples menu, option 2, row 13 from column 15: max 66 columns", "2.- Correlació molt alta, negativa"), '2'},
    {15, 15, 7, msg("examples menu, option 3, row 15 from column 15: max 66 columns", "3.- Correlació elevada, positiva"), '3'},
    {17, 15, 7, msg("examples menu, option 4, row 17 from column 15: max 66 columns", "4.- Correlació elevada, negativa"), '4'},
    {19, 15, 7, msg("examples menu, option 5, row 19 from column 15: max 66 columns", "5.- Correlació nul.la o molt baixa"), '5'},
};

// Option 3 takes rows 15 to 17, so the next one can start no higher than row 18.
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
  // The row tells which menu is asking; callers give the same row to promptChoice. The Catalan
  // words are alike, but each menu has its own message, so translations may differ. The limits
  // leave one column for the digit: 70 columns from column 10 end at 79, and the digit stands in
  // 80.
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

// Takes the character's code unsigned because the box's codes, such as 218, do not fit a signed
// char; the cast passes the same byte on.
void printCell(int row, int column, unsigned char ch) {
  locateCursor(row, column);
  printText(std::string(1, static_cast<char>(ch)), false);
}

// Taking the array by reference lets the compiler supply N, so the one-line tables of the optional
// entries go through the same code as the full menus.
template <std::size_t N>
void printMenuLines(const MenuLine (&lines)[N]) {
  for (const MenuLine& line : lines) {
    const std::vector<std::string> printed = trLines(line.text);
    for (std::size_t k = 0; k < printed.size(); ++k) {
      // The last line's colour stays in force afterwards, 14 after the exercises menu, which is
      // why promptChoice sets its own.
      setTextColour(line.foreground, 1);
      locateCursor(line.row + static_cast<int>(k), line.column);
      printText(printed[k], true);
    }
    // Headings stop here, so a click on one does not choose anything.
    if (line.option == 0) continue;
    // The option's place is its rows in Catalan, whatever a translation takes.
    const int rows =
        static_cast<int>(std::count(line.text.catalan, line.text.catalan + std::strlen(line.text.catalan), '\n'));
    // The last row is included. Option 3 of the exercises has two '\n' in Catalan, so its target
    // covers rows 15 to 17; an option without '\n' covers just its own row.
    publishRowsTarget(line.row, line.row + rows, Key::character(static_cast<std::uint8_t>(line.option)));
  }
}

// A paragraph's lines from row down, at column.
void printLines(int row, int column, const Text& text) {
  // Uses the colours the caller has set.
  const std::vector<std::string> lines = trLines(text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    locateCursor(row + static_cast<int>(k), column);
    printText(lines[k], true);
  }
}

// A name of the teacher's file as the text screen can show it: its
// characters in code page 437 ('?' for the others), cut to the room.
std::string shownName(const std::string& utf8, const char* otherwise, std::size_t room) {
  // Converted before it is cut: in code page 437 a character is one byte, so the size is the
  // number of columns. Cutting the UTF-8 text could split a character and would count an accented
  // letter twice.
  std::string name = cp437(utf8.empty() ? otherwise : utf8);
  // With room for 56, a name of 60 characters loses its last 4.
  if (name.size() > room) name.resize(room);
  return name;
}

// The set's description before its plot: its name, variables, source and,
// on the visualisation's way, its own r (on the exercises' way r is what
// the student finds).
void describeDataSet(int number, const DataTable& table, bool visualisation) {
  drawTitleFrame();
  setTextColour(14, 1);
  // The built-in sets are numbered from 1 to builtInDataSetCount; the number after them is the
  // teacher's table, which has no entry in dataSetDescriptions.
  const bool teachers = number > builtInDataSetCount;
  // Null for the teacher's data, so every use of d has to stay in a branch for the built-in sets.
  const DataSetDescription* d = teachers ? nullptr : &dataSetDescriptions[number - 1];
  printLines(6, 10,
             teachers
                 ? msg("real data description, the name of the teacher's data, row 6 from column 10: max 70 columns",
                       "Dades pròpies del docent")
                 : d->name);
  setTextColour(7, 1);
  printLines(
      9, 10,
      msg("real data description, label before the variable x, row 9 from column 10: max 13 columns", "Variable x:"));
  printLines(
      11, 10,
      msg("real data description, label before the variable y, row 11 from column 10: max 13 columns", "Variable y:"));
  printLines(13, 10,
             msg("real data description, label before the source, row 13 from column 10: max 13 columns", "Font:"));
  if (teachers) {
    // These names come from a file and can have any length, hence the cut. From column 24, 56
    // characters end at column 79.
    locateCursor(9, 24);
    printText(shownName(table.xName, "x", 56), true);
    locateCursor(11, 24);
    printText(shownName(table.yName, "y", 56), true);
    printLines(13, 24,
               msg("real data description, the teacher's data, the source, row 13 from column 24: max 56 columns",
                   "les dades que el docent ha donat al programa."));
  } else {
    printLines(9, 24, d->x);
    printLines(11, 24, d->y);
    // A reference, not a message: as written in every language.
    std::string_view source = d->source;
    // One line of the source goes on each row, and what is left shrinks until it is empty.
    for (int row = 13; !source.empty(); ++row) {
      const std::size_t end = source.find('\n');
      locateCursor(row, 24);
      printText(cp437(source.substr(0, end)), true);
      // The last line has no '\n', so end is npos. Adding 1 to that would wrap to 0, nothing would
      // be removed and the loop would not end; the whole rest is dropped instead.
      source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    }
  }
  if (visualisation) {
    // The r comes from the table itself, not from the cloud, which RealDataMenu loads only after
    // this screen.
    printLines(17, 10,
               msg("real data description, the data's own r, row 17 from column 10: max 53 columns (the number "
                   "follows at column 64)",
                   "Coeficient de correlació de les dades:"));
    // The number has a column of its own, so it stays in place however long the translated label
    // is; a label of 53 columns ends at column 62.
    locateCursor(17, 64);
    printText(formatRoundedRoot(ownCorrelation(table), 3), true);
  }
  printLines(
      19, 10,
      msg("real data description, the grid's rounding, rows 19 to 21 from column 10: max 70 columns a line, 3 lines",
          "Al gràfic, els valors de cada eix van de 10 a 190, arrodonits a\n"
          "nombres enters: el coeficient r del gràfic pot diferir del de les\n"
          "dades en les darreres xifres."));
  setTextColour(7, 0);
  locateCursor(25, 30);
  printText(
      tr("real data description, bottom row from column 30, black on grey: max 30 columns", " PREMEU L'ESPAIADOR "),
      false);
  setTextColour(std::nullopt, 1);
  // The text names the space bar, but any key goes on. Pointer input reads this wait as well: with
  // anyKey set, a click on a text screen away from every target becomes a space.
  const KeyWaitScope wait(KeyWait{.anyKey = true});
  while (pollKey().none()) {
  }
}

// The real data sets' menu, the chosen set's description, its points as
// the cloud.
void RealDataMenu(bool visualisation) {
  drawTitleFrame();
  printMenuLines(realDataLines);
  std::string accepted = "12345678";
  // The line and its digit are added together, so 9 cannot be chosen without a table behind it.
  if (teacherData) {
    printMenuLines(teacherDataLine);
    accepted += '9';
  }
  const int number =
      promptChoice(21, 10,
                   tr("real data menu, prompt, row 21 from column 10: max 70 columns (the digit follows)",
                      "Quin conjunt voleu estudiar? "),
                   accepted);
  // The dereference relies on that: a number above builtInDataSetCount comes back only if '9' was
  // accepted, and so only if teacherData is set.
  const DataTable& table = number > builtInDataSetCount ? *teacherData : builtInDataSet(number);
  describeDataSet(number, table, visualisation);
  loadDataTable(table);
  // Replaces the 0 that SourceMenu noted before the choice.
  noteCloudDataSet(number);
}

}  // namespace

// Clears the screen, so it has to come before anything else a screen prints. It leaves 7 on 1 as
// the colours.
void drawTitleFrame() {
  setTextColour(7, 1, 1);
  clearTextScreen();
  setTextColour(std::nullopt, 0);
  locateCursor(2, 2);
  printText("VELDAMOR", true);
  setTextColour(14, 0);
  // The box writes only its border, rows 1 and 3 and columns 1 and 32, so the name already printed
  // on row 2 stays.
  drawTextBox(1, 1, 32, 3);
  setTextColour(7, 1);
}

// Columns come before rows here, the other way round from printCell and locateCursor. The border
// is drawn clockwise from the top left corner and the inside is left alone. For (1, 1, 32, 3) the
// horizontal runs fill columns 2 to 31 and each side has one cell, on row 2.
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

// Any string of digits may be accepted, but nothing else: the result is the distance from '0', so
// '5' gives 5 while a letter would give a number no caller handles.
int promptChoice(int row, int column, const std::string& prompt, const std::string& accepted) {
  setTextColour(7, 1);
  locateCursor(row, column, true);
  printText(prompt, false);
  const char choice = pollUntilOneOf(accepted);
  // Printed without placing the cursor again, so the digit lands right after the prompt, whatever
  // its length in the language in use.
  printText(std::string(1, choice), true);
  locateCursor(std::nullopt, std::nullopt, false);
  return choice - '0';
}

// Enters the text screen first, so it can follow a graphics screen. Returns 0, 1 or 2, with 0 for
// leaving the program.
int OptionsMenu() {
  enterTextScreen();
  drawTitleFrame();
  printMenuLines(optionsLines);
  return promptChoice(20, 15, choicePrompt(20), "012");
}

void SourceMenu(bool visualisation) {
  drawTitleFrame();
  printMenuLines(sourceLines);
  if (extensionsOn) printMenuLines(realDataSourceLine);
  // No real data set until one is chosen: the other sources leave this 0 as it is, so a set
  // studied earlier is not taken for the new cloud's.
  noteCloudDataSet(0);
  // extensionsOn decides both the extra line above and whether '5' is accepted; the two tests must
  // agree.
  switch (promptChoice(21, 10, choicePrompt(21), extensionsOn ? "12345" : "1234")) {
    case randomCloud:
      generateCloud(randomCloud, 0);
      break;
    case randomExample:
      generateCloud(randomExample, 0);
      break;
    case chosenExample: {
      // Draws its own screen over this one and returns 1 to 5.
      const int example = ExampleMenu();
      generateCloud(chosenExample, example);
      break;
    }
    case userBuilt:
      UserBuiltCloud();
      break;
    // Choice 5, the real data, which can be given only with the extensions on.
    default:
      RealDataMenu(visualisation);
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
  // Each round starts on the text screen again, because an exercise leaves the graphics screen on.
  for (;;) {
    enterTextScreen();
    drawTitleFrame();
    printMenuLines(exerciseLines);
    const int choice = promptChoice(23, 10, choicePrompt(23), "1234");
    // Leaves before the graphics screen is entered, so the caller gets the text screen back.
    if (choice == 4) return;
    enterGraphicsScreen();
    drawPlotFrame();
    // Worked out anew each round, before the exercise starts, so that its figures belong to the
    // cloud as it is now and not as it was in an earlier round.
    computeStats();
    // Lives until the end of this round: it is destroyed after the exercise returns and before the
    // next round enters the text screen.
    const PointsShown shown(cloud.n);
    if (choice == 1) {
      SignExercise();
    } else if (choice == 2) {
      FitLineExercise();
    } else {
      // Only 3 is left: 4 has already returned and promptChoice accepts no other digit.
      MovePointExercise();
    }
  }
}
