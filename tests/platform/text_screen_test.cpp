#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace {

std::string rowText(int row) {
  std::string text;
  for (const TextCell& cell : machine.cells[static_cast<std::size_t>(row - 1)])
    text.push_back(static_cast<char>(cell.ch));
  return text;
}

// A text past the last column goes on at the next row, and past the last
// row the screen scrolls up, each cell in the colours of its print.
TEST(TextScreen, PrintingWrapsAtTheLastColumnAndScrollsAtTheLastRow) {
  resetMachine();
  enterTextScreen();
  setTextColour(14, 1);
  locateCursor(24, 78);
  printText("abcd", false);
  EXPECT_EQ(rowText(24).substr(77), "abc");
  EXPECT_EQ(rowText(25).substr(0, 2), "d ");
  EXPECT_EQ(machine.row, 25);
  EXPECT_EQ(machine.column, 2);
  setTextColour(2, 0);
  locateCursor(25, 80);
  printText(std::string(81, 'x'), false);
  EXPECT_EQ(rowText(23).substr(77), "abc") << "scrolled up once";
  EXPECT_EQ(rowText(24), "d" + std::string(78, ' ') + "x");
  EXPECT_EQ(rowText(25), std::string(80, 'x'));
  EXPECT_EQ(machine.cells[23][0].fg, 14);
  EXPECT_EQ(machine.cells[23][0].bg, 1);
  EXPECT_EQ(machine.cells[23][79].fg, 2);
  EXPECT_EQ(machine.cells[24][5].fg, 2);
  EXPECT_EQ(machine.row, 25);
  EXPECT_EQ(machine.column, 81) << "the next character goes on at the next row";
}

// The screen reader's list follows the cells: a text printed again over
// itself changes nothing it reads, one other character does.
TEST(TextScreen, OnlyACharacterThatChangesTellsTheTextsChanged) {
  resetMachine();
  enterTextScreen();
  locateCursor(3, 5);
  printText("Opcions", false);
  const std::uint64_t printed = machine.screenTextVersion;
  setTextColour(4, 7);
  locateCursor(3, 5);
  printText("Opcions", false);
  EXPECT_EQ(machine.screenTextVersion, printed) << "only the colours changed";
  EXPECT_EQ(machine.cells[2][4].fg, 4);
  locateCursor(3, 5);
  printText("Opcionz", false);
  EXPECT_NE(machine.screenTextVersion, printed);
}

TEST(TextScreen, ThePrintPositionIsClampedToTheScreensCells) {
  resetMachine();
  enterTextScreen();
  locateCursor(0, 90);
  EXPECT_EQ(machine.row, 1);
  EXPECT_EQ(machine.column, 80);
  locateCursor(30, -2);
  EXPECT_EQ(machine.row, 25);
  EXPECT_EQ(machine.column, 1);
  locateCursor(std::nullopt, 200, false);
  EXPECT_EQ(machine.row, 25);
  EXPECT_EQ(machine.column, 80);
  EXPECT_FALSE(machine.cursorVisible);
}

// A script of a few hundred bytes can beep for hours: the count must not
// wrap past 32 bits.
TEST(Beep, TheCountGoesPastThirtyTwoBits) {
  resetMachine();
  machine.beeps = 2147483647;
  beep();
  beep();
  EXPECT_EQ(machine.beeps, std::int64_t{2147483649});
}

}  // namespace
