/*
 * Checks the list of readable texts that the platform derives from what is on the screen, in
 * graphics mode and in text mode. A test draws or prints, then reads screenTexts() for the words
 * and their areas, and screenTextVersion() to see whether the list changed. Areas are in image
 * pixels, so graphics coordinates are doubled. The last test runs whole scenarios and compares the
 * screenText entry of the dumped state.
 */
#include "platform/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/glyph_table.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/machine.h"
#include "platform/text_screen.h"
#include "support/scenario.h"

namespace {

// Keeps only the words, in the order of the list, for tests in which the areas do not matter.
std::vector<std::string> texts() {
  std::vector<std::string> out;
  for (const ScreenText& t : screenTexts()) out.push_back(t.text);
  return out;
}

using Texts = std::vector<std::string>;

class ScreenTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMachine();
    loadGlyphTable();
    enterGraphicsScreen();
  }
};

TEST_F(ScreenTexts, ADrawnTextStandsWithItsAreaInImagePixels) {
  drawText(cp437("   Premeu l'espaiador  "), 3, 208, 184);
  const auto list = screenTexts();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "Premeu l'espaiador");
  // Three blanks of 4 pixels before it; 18 characters, none of them N.
  EXPECT_EQ(list[0].left, 2 * (208 + 12));
  // The right edge is exclusive, and the blanks after the text do not count: 220 + 72 = 292 screen
  // pixels, or 584 in the image.
  EXPECT_EQ(list[0].right, 2 * (208 + 12 + 18 * 4));
  EXPECT_EQ(list[0].top, 2 * 184);
  EXPECT_EQ(list[0].bottom, 2 * 192);
  // The capital N is one pixel wider.
  drawText("N", 3, 100, 10);
  // Five columns doubled give 10. The N is entry 0 because row 10 comes before row 184.
  EXPECT_EQ(screenTexts()[0].right - screenTexts()[0].left, 10);
}

TEST_F(ScreenTexts, InReadingOrderByYThenX) {
  drawText("b", 3, 250, 20);
  drawText("c", 3, 208, 30);
  drawText("a", 3, 210, 20);
  EXPECT_EQ(texts(), (Texts{"a", "b", "c"}));
}

// What takes a text away, and what leaves it.
TEST_F(ScreenTexts, RemovedByAnOverlappingBlackBoxByDrawingItAgainAndByEveryClear) {
  struct Case {
    const char* what;
    void (*act)();
    Texts left;
  };
  // F2 covers rows 70 to 77 and columns 210 to 217. A box from row 77 therefore touches it and one
  // from row 78 does not, and both end at row 79, just above F3. Drawing the same text in the same
  // colour and place cancels its pixels, so it leaves the list; another colour or place does not
  // cancel them.
  const Case cases[] = {
      {"black box over its last pixel row", [] { fillBox(202, 77, 319, 79, 0); }, {"F1", "F3"}},
      {"black box just below it", [] { fillBox(202, 78, 319, 79, 0); }, {"F1", "F2", "F3"}},
      {"black box just right of it", [] { fillBox(220, 0, 319, 199, 0); }, {"F1", "F2", "F3"}},
      {"white box over it", [] { fillBox(202, 0, 319, 199, 3); }, {"F1", "F2", "F3"}},
      {"drawn again in its colour", [] { drawText("F2", 2, 210, 70); }, {"F1", "F3"}},
      {"drawn again in another colour", [] { drawText("F2", 1, 210, 70); }, {"F1", "F2", "F3"}},
      {"drawn again one pixel aside", [] { drawText("F2", 2, 211, 70); }, {"F1", "F2", "F2", "F3"}},
      {"clear of the screen", [] { clearGraphicsScreen(); }, {}},
      {"graphics screen entered again", [] { enterGraphicsScreen(); }, {}},
      {"clear through the text services", [] { clearTextScreen(); }, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    drawText("F1", 2, 210, 60);
    drawText("F2", 2, 210, 70);
    drawText("F3", 2, 210, 80);
    // Read after the three texts are drawn, so a later difference can come only from the act.
    const auto version = screenTextVersion();
    c.act();
    EXPECT_EQ(texts(), c.left) << c.what;
    // The version must move when a text is added as well as when one is removed. With three texts
    // left nothing is asserted about it.
    if (texts().size() != 3) {
      EXPECT_NE(screenTextVersion(), version) << c.what;
    }
  }
}

TEST_F(ScreenTexts, ThePlatformsCharactersOnTheGraphicsScreenCountAsOneRun) {
  // A character cell on this screen is 8 by 8 pixels, doubled to 16. Column 31 counts from 1 and
  // so starts at 30 * 16, and the six characters of "N = 12" end at 36 * 16.
  locateCursor(17, 31);
  printText("N = ", false);
  printText("1", false);
  printText("2", false);
  EXPECT_EQ(texts(), (Texts{"N = 12"}));
  const ScreenText t = screenTexts()[0];
  EXPECT_EQ(t.left, 30 * 16);
  EXPECT_EQ(t.top, 16 * 16);
  EXPECT_EQ(t.right, 36 * 16);
  // A refused answer: nine blanks over the prompt and the answer.
  locateCursor(17, 31);
  printText("         ", false);
  EXPECT_EQ(texts(), Texts{});
  locateCursor(17, 31);
  printText("N = 7", false);
  // A black box also takes away characters printed through the platform, not just those of
  // drawText.
  fillBox(201, 0, 319, 199, 0);
  EXPECT_EQ(texts(), Texts{});
}

TEST_F(ScreenTexts, TheTextScreenGivesItsRowsTrimmedAndLeavesOutBlankRows) {
  enterTextScreen();
  EXPECT_EQ(texts(), Texts{});
  locateCursor(11, 20);
  printText(cp437("1.- Visualització   "), false);
  locateCursor(3, 5);
  printText("a  b", false);
  // Row 3 comes first although it was printed last, and the blanks inside a text are kept.
  EXPECT_EQ(texts(), (Texts{"a  b", "1.- Visualització"}));
  const ScreenText menuLine = screenTexts()[1];
  // Text mode cells are 8 by 16 image pixels. The line has 17 characters once trimmed, so it runs
  // from column 19 to 36, counted from 0.
  EXPECT_EQ(menuLine.left, 19 * 8);
  EXPECT_EQ(menuLine.right, 36 * 8);
  EXPECT_EQ(menuLine.top, 10 * 16);
  EXPECT_EQ(menuLine.bottom, 11 * 16);
  const auto version = screenTextVersion();
  locateCursor(3, 5);
  printText("a", false);  // the same character again: nothing changed
  EXPECT_EQ(screenTextVersion(), version);
  // The cursor has moved on past the a, so the x replaces a blank and the row really changes.
  printText("x", false);
  EXPECT_NE(screenTextVersion(), version);
  enterGraphicsScreen();
  EXPECT_EQ(texts(), Texts{});
}

// The dump's screenText is the same list: the options menu, and the
// visualisation mode's panel with r shown.
TEST(ScreenTextDump, StateJsonHoldsTheTextsOfTheScreen) {
  runScenario("SPACE SPACE SPACE");
  EXPECT_EQ(currentState()["screenText"],
            nlohmann::json({"┌──────────────────────────────┐", "│VELDAMOR                      │",
                            "└──────────────────────────────┘", "Disposeu de les següents opcions de treball:",
                            "1.- Visualització de paràmetres.", "2.- Exercitació i experimentació.",
                            "0.- Abandonar l'execució del programa.", "Quina opció escolliu?"}));
  runScenario("SPACE SPACE SPACE 1 1 F2 F3 F3");
  // The coefficient is read from the list itself and put into the expected list, so its digits are
  // not fixed here. Its start is checked separately below.
  const std::string r = currentState()["screenText"][4];
  EXPECT_EQ(currentState()["screenText"],
            nlohmann::json({"veure", "esborrar", "F1 mitjana i eixos", "F2 coef.correlació", r, "F3 recta regressió",
                            "F4  moure punts", "F9  acabar exemple", "F10 acabar programa"}));
  EXPECT_EQ(r.substr(0, 2), "0.");
}

}  // namespace
