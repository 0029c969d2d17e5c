/*
 * Runs key scripts and compares the list of texts that the program's state holds for the screen
 * with the list expected, order and spacing included. One test goes through a table of screens,
 * building the longer lists from shared parts; the other follows a single text that F2 shows and
 * hides. The state is program-wide and describes the latest run, so each list has to be read
 * before the next script is run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/expected_screens.h"
#include "stats/number_format.h"
#include "stats/point_cloud.h"
#include "support/scenario.h"

namespace {

using Texts = std::vector<std::string>;

// Returns a copy, which stays valid when a later run changes the state. get throws if the entry is
// not an array of strings.
Texts shownTexts() { return currentState()["screenText"].get<Texts>(); }

// What a screen reader gets on the main screens of a lesson (seed 1): the
// texts as they stand, in reading order, with the answers and the verdicts
// among them.
TEST(ScreenTextScenarios, TheMainScreensOfALesson) {
  const Texts panel = {"veure", "esborrar", "F1  mitjana i eixos", "F3  recta regressió"};
  // Works on a copy of the panel's texts, so the shared list stays the same for each screen that
  // starts with it.
  auto withPanel = [&](Texts rest) {
    Texts all = panel;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const Texts signQuestion = {"Creieu que el coef.", "de  correlació  és:", "positiu (+)", "negatiu (-)",
                              "o nul   (0) ?"};
  // The question stays on the screen once answered, so its five texts come first and the key
  // typed, the verdict and the prompt follow.
  Texts answered = signQuestion;
  answered.insert(answered.end(), {"+", "Correcte", "Coeficient positiu", "Premeu l'espaiador"});
  const struct {
    const char* name;
    std::string script;
    Texts texts;
  } screens[] = {
      {"the first explanation screen",
       "SPACE",
       {"┌──────────────────────────────┐", "│VELDAMOR                      │", "└──────────────────────────────┘",
        "L'objectiu del programa és proporcionar una eina que faci-",
        "ti la comprensió dels  conceptes de correlació i regressió",
        "lineals d'una distribució conjunta de dues variables.", "El programa possibilita dos tipus de treball:",
        "1. La visualització  gràfica i numèrica dels paràmetres", "de diferents distribucions bidimensionals.",
        "2. L'exercitació i experimentació per part de l'usuari.", "PREMEU L'ESPAIADOR"}},
      {"the sign exercise's question", toExercise + "1", withPanel(signQuestion)},
      {"its answer and verdict", toExercise + "1 +", withPanel(answered)},
      {"the estimate's question", toExercise + "1 + SPACE",
       withPanel({"A continuació hau-", "reu  d'estimar  el", "seu valor.", "Opcions:", "1) 0   a 0.2", "2) 0.2 a 0.4",
                  "3) 0.4 a 0.6", "4) 0.6 a 0.8", "5) 0.8 a 1", "Opció?"})},
      {"the count of a user-built cloud as typed, in the 8 x 8 characters",
       toOptions + "1 4 1 2",
       {"Per  situar  cada  un dels", "punts posicioneu el cursor", "amb  ajuda de  les  tecles",
        "cursor i fixeu el punt tot", "prement  la  tecla   END .", "De quants  punts consta el",
        "núvol ( N  entre 2 i 20) ?", "N = 12"}},
  };
  for (const auto& screen : screens) {
    runScenario(screen.script);
    EXPECT_EQ(shownTexts(), screen.texts) << screen.name;
  }
}

// r in its box is the value as the plot shows it, and goes with the box.
TEST(ScreenTextScenarios, TheCorrelationAsShownComesAndGoesWithF2) {
  for (const char* example : {"1 1", "1 3 1", "1 3 4"}) {
    runScenario(toOptions + example + " F2");
    // stats.r belongs to the run just made and must be read before the second run below.
    std::string shown = formatNumber(stats.r);
    // The formatted number may start with blanks, which the screen's text does not have.
    shown.erase(0, shown.find_first_not_of(' '));
    const Texts texts = shownTexts();
    // Nine texts with r among them; the check also guards the indexes 3 and 4 below.
    ASSERT_EQ(texts.size(), 9u) << example;
    EXPECT_EQ(texts[3], "F2 coef.correlació") << example;
    EXPECT_EQ(texts[4], shown) << example;
    runScenario(toOptions + example + " F2 F2");
    Texts hidden = texts;
    // Taking out r at index 4 must leave just what the second run shows: the other eight texts, in
    // the same order.
    hidden.erase(hidden.begin() + 4);
    EXPECT_EQ(shownTexts(), hidden) << example << ": F2 again hides r";
  }
}

}  // namespace
