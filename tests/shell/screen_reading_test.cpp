// What the browser's mirror reads to a screen reader, read as the page's
// backend reads it: at every wait for a key.

#include "shell/screen_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/additions.h"
#include "shell/pointer_input.h"
#include "support/scenario.h"

namespace {

// Stands between the program and the real pointer input: each call is passed on unchanged, and
// each request for a key first takes a fresh reading. Every reading replaces the one before, so
// after a run the fields hold the screen at the last wait.
class Reader final : public PointerListener {
 public:
  void pressed(int x, int y, const PointerDevice& device) override { inner_.pressed(x, y, device); }
  void moved(int x, int y) override { inner_.moved(x, y); }
  void released(int x, int y) override { inner_.released(x, y); }
  bool nextKey(Key& key) override {
    // Both readings come before the call is passed on, so they show the program as it waits and
    // not what the next key does to it.
    lines = reading.lines();
    points = pointsOnPlot();
    return inner_.nextKey(key);
  }
  void forget() override { inner_.forget(); }

  // One object serves all the waits of a run, so whatever it keeps from one reading to the next
  // lasts as long as the run and no longer.
  ScreenReading reading;
  std::vector<std::string> lines;
  // No value means that there is no plot to read; an empty list means a plot with no points yet.
  std::optional<std::vector<std::array<float, 2>>> points;

 private:
  // A reference to the program's own pointer input, which the Reader uses but does not own.
  PointerListener& inner_ = pointerInput();
};

struct Read {
  std::vector<std::string> lines;
  std::optional<std::vector<std::array<float, 2>>> points;
};

// The mirror and the points as the program waits after the script.
Read read(const std::string& script) {
  // The run gets a bare pointer to this local, which must therefore live until runScenario
  // returns. The result takes copies of the fields, so it outlasts the Reader.
  Reader reader;
  ScenarioOptions options;
  options.pointer = &reader;
  runScenario(script, options);
  return {reader.lines, reader.points};
}

// Compares whole lines, not parts of them: "F1 mitjana i eixos: veure" does not count as "veure".
bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::string intro = "SPACE SPACE SPACE ";
// Three points (100, 100), (120, 110) and (80, 90), then the visualisation.
const std::string threePoints = "4 \"3\" ENTER END RIGHT*20 UP*10 END LEFT*20 DOWN*10 END ";
// The cursor starts each point from (100, 100), not from the last one fixed: LEFT*20 DOWN*10 gives
// (80, 90), where going on from (120, 110) would give (100, 100). The three points lie on one line
// of slope 0.5, so r is 1.
const std::string visualising = intro + "1 " + threePoints;

TEST(ScreenReading, TheTitleReadsBandByBand) {
  EXPECT_EQ(read("").lines,
            (std::vector<std::string>{"ORTELMAN BRESKOVIL TULMERAQ", "V E L D A M O R", "Quenderlys", "Varnoth",
                                      "Pelmor", "Draskin", "Ulvreth", "Per a continuar", "premeu qualsevol", "tecla"}));
}

TEST(ScreenReading, NoFrameReachesTheMirror) {
  for (const std::string& script : {std::string("SPACE "), intro, intro + "2 ", intro + "2 3 "}) {
    const std::vector<std::string> lines = read(script).lines;
    // front() on an empty list is undefined, so an empty reading must end the test here.
    ASSERT_FALSE(lines.empty()) << script;
    EXPECT_EQ(lines.front(), "VELDAMOR") << script;
    for (const std::string& line : lines) {
      // The frame characters take several bytes each in UTF-8, so they are searched for as strings
      // and not as single chars.
      for (const char* frame : {"─", "│", "┌", "┐", "└", "┘"})
        EXPECT_EQ(line.find(frame), std::string::npos) << script << ": " << line;
      // The screens space out their text with double blanks, which the mirror must bring down to
      // one.
      EXPECT_EQ(line.find("  "), std::string::npos) << script << ": " << line;
    }
  }
  EXPECT_EQ(read("SPACE ").lines.back(), "PREMEU L'ESPAIADOR");
  EXPECT_EQ(read(intro).lines,
            (std::vector<std::string>{"VELDAMOR", "Disposeu de les següents opcions de treball:",
                                      "1.- Visualització de paràmetres.", "2.- Exercitació i experimentació.",
                                      "0.- Abandonar l'execució del programa.", "Quina opció escolliu?"}));
}

TEST(ScreenReading, EachLabelIsReadWithWhatItsKeyWillDo) {
  // "veure" is read while the item is hidden and "esborrar" while it is shown, because the word
  // tells what the key will do next. F4, F9 and F10 are no toggles and carry no word.
  EXPECT_EQ(read(visualising).lines, (std::vector<std::string>{"F1 mitjana i eixos: veure", "F2 coef.correlació: veure",
                                                               "F3 recta regressió: veure", "F4 moure punts",
                                                               "F9 acabar exemple", "F10 acabar programa"}));
  const std::vector<std::string> shown = read(visualising + "F1 F3 ").lines;
  EXPECT_TRUE(has(shown, "F1 mitjana i eixos: esborrar"));
  EXPECT_TRUE(has(shown, "F2 coef.correlació: veure"));
  EXPECT_TRUE(has(shown, "F3 recta regressió: esborrar"));
  // The exercises: F1 and F3 in the first, F1 in the second, whose F3 is a
  // help line.
  const std::vector<std::string> sign = read(intro + "2 " + threePoints + "1 F3 ").lines;
  EXPECT_TRUE(has(sign, "F1 mitjana i eixos: veure"));
  EXPECT_TRUE(has(sign, "F3 recta regressió: esborrar"));
  const std::vector<std::string> fit = read(intro + "2 " + threePoints + "2 SPACE F1 ").lines;
  EXPECT_TRUE(has(fit, "F1 mitjana i eixos: esborrar"));
  EXPECT_TRUE(has(fit, "F3 recta de regressió"));
  for (const auto& lines : {shown, sign, fit}) {
    // The two words must be read joined to a label, never as lines of their own.
    EXPECT_FALSE(has(lines, "veure"));
    EXPECT_FALSE(has(lines, "esborrar"));
  }
}

TEST(ScreenReading, AToggleSaysWhatItChanged) {
  struct Case {
    std::string keys;
    std::string change;
  };
  const Case cases[] = {
      {"F1 ", "Mitjana i eixos visibles"},           {"F1 F1 ", "Mitjana i eixos amagats"},
      {"F2 F2 ", "Coeficient de correlació amagat"}, {"F3 ", "Recta de regressió visible"},
      {"F3 F3 ", "Recta de regressió amagada"},
  };
  // The change is told in the last line. After two presses it is the second one's: F1 F1 ends with
  // the axes hidden.
  for (const Case& c : cases) EXPECT_EQ(read(visualising + c.keys).lines.back(), c.change) << c.keys;
  // r as its box shows it, the line after F2's label.
  const std::vector<std::string> r = read(visualising + "F2 ").lines;
  // Guards the reads of r[1] and r[2] below.
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[1], "F2 coef.correlació: esborrar");
  // The expected value comes from the box's own line, so the test holds whatever format r is shown
  // in.
  EXPECT_EQ(r.back(), "Coeficient de correlació visible: " + r[2]);
  // In an exercise.
  EXPECT_EQ(read(intro + "2 " + threePoints + "1 F1 ").lines.back(), "Mitjana i eixos visibles");
  // Only a toggle is told: a label drawn afresh (back from moving a point,
  // the mean hidden again) is not.
  const std::vector<std::string> back = read(visualising + "F1 F4 HOME END n ").lines;
  EXPECT_TRUE(has(back, "F1 mitjana i eixos: veure"));
  // With no change to tell, the list ends with its last label.
  EXPECT_EQ(back.back(), "F10 acabar programa");
}

// The additions' F5 reads as the other toggles do.
TEST(ScreenReading, TheResidualsLabelAndItsToggle) {
  // This suite has no fixture to clear the flag, so all the readings are taken first and
  // extensionsOn is cleared before the checks.
  extensionsOn = true;
  const std::vector<std::string> first = read(visualising).lines;
  const std::vector<std::string> shown = read(visualising + "F5 ").lines;
  const std::vector<std::string> hidden = read(visualising + "F5 F5 ").lines;
  const std::vector<std::string> fit = read(intro + "2 " + threePoints + "2 SPACE F5 ").lines;
  extensionsOn = false;
  EXPECT_TRUE(has(first, "F5 residus: veure"));
  EXPECT_TRUE(has(shown, "F5 residus: esborrar"));
  EXPECT_EQ(shown.back(), "Residus visibles");
  EXPECT_EQ(hidden.back(), "Residus amagats");
  EXPECT_TRUE(has(fit, "F5 residus: esborrar"));
  EXPECT_EQ(fit.back(), "Residus visibles");
}

TEST(ScreenReading, ThePointsOnThePlotAndNothingElse) {
  using Points = std::vector<std::array<float, 2>>;
  EXPECT_FALSE(read("").points);
  EXPECT_FALSE(read(intro + "1 ").points);
  // An optional without a value never equals a list, so this tells an empty plot from no plot at
  // all.
  EXPECT_EQ(read(intro + "1 4 ").points, Points{});
  // Two of the three points are fixed: the cursor waiting to place the third is not reported as a
  // point.
  EXPECT_EQ(read(intro + "1 4 \"3\" ENTER END RIGHT*20 UP*10 END ").points, (Points{{100, 100}, {120, 110}}));
  const Points all{{100, 100}, {120, 110}, {80, 90}};
  EXPECT_EQ(read(visualising).points, all);
  // A point carried is where the cursor holds it.
  EXPECT_EQ(read(visualising + "F4 HOME RIGHT*5 ").points, (Points{{105, 100}, {120, 110}, {80, 90}}));
  // The points must read the same in all three exercises, in the order they were fixed.
  for (const char* exercise : {"1 ", "2 SPACE ", "3 "})
    EXPECT_EQ(read(intro + "2 " + threePoints + exercise).points, all);
  // Back at the exercises' menu (r = 1: the fifth class).
  EXPECT_FALSE(read(intro + "2 " + threePoints + "1 + SPACE 5 SPACE ").points);
}

}  // namespace
