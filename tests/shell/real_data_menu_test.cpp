// The real data sets with the additions on: the source menu's fifth line,
// the sets' menu, each set's description and its points on the grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "activities/additions.h"
#include "platform/machine.h"
#include "shell/expected_screens.h"
#include "stats/data_grid.h"
#include "stats/data_sets.h"
#include "stats/data_table.h"
#include "stats/point_cloud.h"
#include "support/scenario.h"
#include "texts/catalogue.h"

namespace {

// A fixture that sets extensionsOn before each test, then clears it and empties teacherData
// afterwards. Both are program-wide, so leaving either set would change the tests that follow in
// the same process.
class RealData : public ::testing::Test {
 protected:
  void SetUp() override { extensionsOn = true; }
  void TearDown() override {
    extensionsOn = false;
    teacherData.reset();
  }
  // ASSERT_TRUE in a helper returns from the helper alone: on text that does not parse,
  // teacherData stays as it was and the calling test goes on.
  static void giveTeacherData(const std::string& text) {
    DataTable table;
    DataFault fault;
    ASSERT_TRUE(parseDataTable(text, table, fault));
    teacherData = table;
  }
  // What the screen and the program hold after a script.
  static std::string outcome(const std::string& script) {
    // Screen text and state are joined in one string, so that comparing two outcomes compares both
    // at once. A script error is a non-fatal failure and a string still comes back.
    const ScenarioResult result = runScenario(script);
    EXPECT_FALSE(result.scriptError) << result.error;
    return screenText() + currentState().dump(1);
  }
  static void expectCloudIs(const DataTable& table, const std::string& what) {
    // The copy must come before loadDataTable, which puts the table's points into the same
    // program-wide cloud. Afterwards cloud holds the table as loaded here, not the run's points.
    const PointCloud shown = cloud;
    loadDataTable(table);
    // Unequal counts end the helper here, before points are compared one by one. Points are
    // numbered from 1 to n.
    ASSERT_EQ(shown.n, cloud.n) << what;
    for (int i = 1; i <= cloud.n; ++i) {
      EXPECT_EQ(shown.x[i], cloud.x[i]) << what << ", point " << i;
      EXPECT_EQ(shown.y[i], cloud.y[i]) << what << ", point " << i;
    }
  }
};

const std::string toRealData = toSource + "5 ";

TEST_F(RealData, TheSourceMenuOffersThemOnlyWithTheAdditionsOn) {
  runScenario(toSource);
  EXPECT_EQ(screenRow(19).substr(13, 15), "5.- Dades reals");
  runScenario(toRealData);
  EXPECT_NE(screenRow(7).find("Podeu estudiar aquests conjunts de dades reals:"), std::string::npos);

  extensionsOn = false;
  runScenario(toSource);
  // Row 19 must be wholly blank, all 80 columns, where the fifth line stood.
  EXPECT_EQ(screenRow(19), std::string(80, ' ')) << "off, the menu is as it always was";
  runScenario(toSource + "5");
  EXPECT_EQ(currentScreen(), "source") << "off, 5 is no choice";
}

// Each set's r as data/sets/README.md gives it (0.816421 … 0.983552), to
// three decimals, halves away from zero: mercury's 0.757792 is 0.758, not
// the 0.757 a cut would give.
const char* const publishedR[builtInDataSetCount] = {" 0.816", " 0.816", " 0.816", " 0.817",
                                                     " 0.997", " 0.995", " 0.758", " 0.984"};

TEST_F(RealData, EachSetIsDescribedThenPlottedFromItsPublishedValues) {
  for (int set = 1; set <= builtInDataSetCount; ++set) {
    const std::string digit = std::to_string(set);
    const DataTable& table = builtInDataSet(set);
    // The visualisation's way: the data's own r, rounded to three decimals.
    runScenario(toOptions + "1 5 " + digit);
    const std::string r = publishedR[set - 1];
    EXPECT_NE(screenRow(17).find("Coeficient de correlació de les dades:"), std::string::npos) << "set " << set;
    EXPECT_EQ(textAt(17, 64, r.size()), r) << "set " << set;
    EXPECT_NE(screenRow(19).find("arrodonits"), std::string::npos) << "set " << set;
    runScenario(toOptions + "1 5 " + digit + " SPACE");
    EXPECT_EQ(machine.mode, ScreenMode::Graphics) << "set " << set;
    expectCloudIs(table, "set " + digit + ", visualisation");
    // The exercises' way: no r, which the student is to find.
    runScenario(toRealData + digit);
    EXPECT_EQ(screenRow(17), std::string(80, ' ')) << "set " << set;
    runScenario(toRealData + digit + " SPACE");
    EXPECT_EQ(currentScreen(), "exercise") << "set " << set;
    expectCloudIs(table, "set " + digit + ", exercises");
  }
}

TEST_F(RealData, TheTeachersDataComesUnderNineWithItsOwnNames) {
  runScenario(toRealData + "9");
  EXPECT_NE(screenRow(7).find("conjunts de dades reals"), std::string::npos) << "no data given: 9 is no choice";
  EXPECT_EQ(screenRow(17), std::string(80, ' '));

  // Semicolons part the columns and the comma is a decimal one: 55,5 is read as 55.5.
  giveTeacherData("Alçada (cm);Pes (kg)\n150;50\n160;55,5\n170;70\n");
  runScenario(toRealData);
  EXPECT_NE(screenRow(17).find("9.- Dades pròpies del docent"), std::string::npos);
  runScenario(toOptions + "1 5 9");
  EXPECT_NE(screenRow(9).find("Alçada (cm)"), std::string::npos);
  EXPECT_NE(screenRow(11).find("Pes (kg)"), std::string::npos);
  runScenario(toOptions + "1 5 9 SPACE");
  expectCloudIs(*teacherData, "the teacher's data");
  // 160 cm mid-way; 55,5 kg at 10 + 180·5.5/20 = 59.5, a half, up.
  EXPECT_EQ(cloud.x[2], 100.0f);
  // Index 2 is the table's second row, read from the load that expectCloudIs left in cloud.
  EXPECT_EQ(cloud.y[2], 60.0f);
}

// x a millionth of a billionth apart: in double precision every x is the
// same and r came out 0.
TEST_F(RealData, TheTeachersDataGivesItsExactR) {
  giveTeacherData("x,y\n100000000000000,1\n100000000000000.000000000000001,2\n100000000000000.000000000000002,3\n");
  runScenario(toOptions + "1 5 9");
  EXPECT_EQ(textAt(17, 64, 6), " 1.000");
  // (1, 3), (2, 1), (3, 2): r = −1/2 exactly, with fixed decimals.
  giveTeacherData("1;3\n2;1\n3;2\n");
  runScenario(toOptions + "1 5 9");
  EXPECT_EQ(textAt(17, 64, 6), "-0.500");
}

// The teachers' guides quote each set's r in their table of the sets, and
// the description screen's in a lesson plan: the numbers the screen shows.
TEST_F(RealData, TheGuidesQuoteTheRTheDescriptionShows) {
  std::string shown[builtInDataSetCount];
  for (int set = 1; set <= builtInDataSetCount; ++set) {
    runScenario(toOptions + "1 5 " + std::to_string(set));
    shown[set - 1] = textAt(17, 65, 5);
  }
  const struct {
    const char* file;
    Language language;
  } guides[] = {{"guia-docent.md", Language::catalan},
                {"guia-docente.md", Language::spanish},
                {"teachers-guide.md", Language::english}};
  const std::regex row(R"(^\| (\d)(?: (?:a|to) (\d))? \| (.*)$)");
  const std::regex number(R"(\d\.\d{3})");
  for (const auto& g : guides) {
    SCOPED_TRACE(g.file);
    std::ifstream in(std::string(VELDAMOR_SOURCE_DIR) + "/docs/" + g.file);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream lines(text);
    std::set<int> described;
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, row)) continue;
      const int first = std::stoi(m[1]), last = m[2].matched ? std::stoi(m[2]) : first;
      std::set<std::string> ownRs, quoted;
      for (int set = first; set <= last; ++set) {
        described.insert(set);
        ownRs.insert(shown[set - 1]);
      }
      const std::string cells = m[3];
      for (auto k = std::sregex_iterator(cells.begin(), cells.end(), number); k != std::sregex_iterator(); ++k)
        quoted.insert(k->str());
      EXPECT_EQ(quoted, ownRs) << line;
    }
    EXPECT_EQ(described.size(), static_cast<std::size_t>(builtInDataSetCount));
    // The screen's "… of the data:" quoted with a number after it: one of the sets'.
    setLanguage(g.language);
    const std::string label = trUtf8(
        "real data description, the data's own r, row 17 from column 10: max 53 columns "
        "(the number follows at column 64)",
        "Coeficient de correlació de les dades:");
    setLanguage(Language::catalan);
    std::size_t quotes = 0;
    const std::regex quotedNumber(R"(^(?:»|") (\d\.\d{3}))");
    for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
      std::smatch m;
      const std::string after = text.substr(at + label.size(), 16);
      if (!std::regex_search(after, m, quotedNumber)) continue;
      EXPECT_NE(std::find(std::begin(shown), std::end(shown), m[1].str()), std::end(shown)) << after;
      ++quotes;
    }
    EXPECT_GT(quotes, 0u) << label;
  }
}

// Menu rows are 16 image pixels high: row r spans y 16(r − 1) to 16r − 1.
TEST_F(RealData, AClickOnEachNewLineIsItsDigit) {
  giveTeacherData("x y\n1 2\n3 4\n");
  EXPECT_EQ(outcome(toSource + "CLICK:200,296"), outcome(toSource + "5")) << "the source menu's line 5";
  for (int digit = 1; digit <= 9; ++digit) {
    // The line for a digit is on row 8 + digit, and the click falls mid-row: digit 9 gives y =
    // 264, in row 17, which spans 256 to 271.
    const int y = 16 * (8 + digit - 1) + 8;
    EXPECT_EQ(outcome(toRealData + "CLICK:300," + std::to_string(y)), outcome(toRealData + std::to_string(digit)))
        << "line " << digit;
  }
  // y = 296 is in row 19, two rows below the ninth line.
  EXPECT_EQ(outcome(toRealData + "CLICK:300,296"), outcome(toRealData)) << "below the last line, nothing";
}

}  // namespace
