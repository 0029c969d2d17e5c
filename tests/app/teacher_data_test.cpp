// A teacher's data and the additions' switch through the real binary:
// --data refuses a bad file in one line with a non-zero exit, a record of a
// session with data holds it and replays to the same screen, and a session
// without the additions records as it always did.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The two helpers reduce a run to strings, so that a record's header and a whole screen can each
// be compared in one expectation.
class TeacherData : public TempFolderTest {
 protected:
  TeacherData() : TempFolderTest("veldamor-data") {}
  std::string firstLine(const fs::path& path) {
    const std::string text = readFile(path);
    // Without a line end, find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\n'));
  }
  // The final screen of a headless run and its state.
  std::string finalScreen(const std::string& dumps) {
    // Pixels and state are joined, so two runs count as equal only if both files agree. A picture
    // that matches over a different state still fails.
    return readFile(folder / dumps / "final" / "pixels.pgm") + readFile(folder / dumps / "final" / "state.json");
  }
};

TEST_F(TeacherData, ABadFileIsOneLineNamingRowAndColumnAndANonZeroExit) {
  fs::create_directory(folder / "a-folder");
  ASSERT_EQ(mkfifo((folder / "a-pipe").c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string name, text;  // text empty: the name stands as it is
    const char* mention;
  } cases[] = {
      {"not a number", "word.csv", "x,y\n1,2\n3,abc\n", "row 3, column 2: not a number"},
      {"a third column", "three.csv", "1;2\n3;4;5\n", "row 2, column 3: a third column"},
      {"one row", "one.csv", "x y\n1 2\n", "fewer than 2 rows"},
      {"every x the same", "same.csv", "8,1\n8,2\n", "column 1: every x is the same"},
      {"not UTF-8", "latin1.csv", "x,\xe9\n1,2\n3,4\n", "row 1: the data file is not UTF-8"},
      {"empty", "empty.csv", "", "the data file is empty"},
      {"over 64 KiB", "large.csv", "1,2\n3,4\n" + std::string(64 * 1024, '\n'), "larger than 64 KiB"},
      {"missing", "nowhere.csv", "", "cannot read the data file"},
      {"a folder", "a-folder", "", "the data must be a regular file"},
      {"a pipe nobody writes", "a-pipe", "", "the data must be a regular file"},
  };
  // Headless, in the window, and headless with a script that carries data
  // of its own (which wins, but a bad file is still a fault).
  const struct {
    bool headless;
    const char* script;
  } runs[] = {{true, "SPACE"}, {false, "SPACE"}, {true, "data:\"x,y\\x0A1,2\\x0A3,4\\x0A\" SPACE"}};
  for (const auto& c : cases) {
    if (!c.text.empty() || std::string(c.what) == "empty") write(c.name, c.text);
    for (const auto& run : runs) {
      SCOPED_TRACE(run.script);
      std::vector<std::string> args = {"--data", (folder / c.name).string()};
      if (run.headless) args.insert(args.begin(), {"--headless", "--keys", "-"});
      RunOptions options;
      options.input = run.script;
      options.withoutDisplay = true;
      const Outcome o = runVeldamor(args, folder, options);
      EXPECT_EQ(o.signal, 0) << c.what << ": " << describe(o);
      EXPECT_EQ(o.exitCode, 2) << c.what << ": " << describe(o);
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.what << ": " << describe(o);
      EXPECT_NE(o.err.find("veldamor: --data " + (folder / c.name).string() + ": "), std::string::npos)
          << c.what << ": " << describe(o);
      EXPECT_NE(o.err.find(c.mention), std::string::npos) << c.what << ": " << describe(o);
    }
  }
  // The script's own data is good: with no --data the run goes.
  RunOptions options;
  options.input = runs[2].script;
  const Outcome good = runVeldamor({"--headless", "--keys", "-"}, folder, options);
  EXPECT_EQ(good.exitCode, 0) << describe(good);
}

// Files as spreadsheets save them: each is read, its names and r shown on
// the description screen.
TEST_F(TeacherData, SpreadsheetFilesAreRead) {
  const struct {
    const char* what;
    std::string text;
    const char* xName;
  } cases[] = {
      {"names in quotes holding the separator", "\"Alçada, m\",\"Pes, kg\"\n1.5,50\n1.6,55\n1.7,70\n", "Alçada, m"},
      {"an empty column at the end", "x,y,\n1.5,50,\n1.6,55,\n1.7,70,\n", "x"},
      {"a first line sep=;", "sep=;\nAlçada;Pes\n1,5;50\n1,6;55\n1,7;70\n", "Alçada"},
      {"old Mac line ends", "Alçada,Pes\r1.5,50\r1.6,55\r1.7,70\r", "Alçada"},
  };
  for (const auto& c : cases) {
    const fs::path data = write("sheet.csv", c.text);
    RunOptions options;
    options.input = "SPACE*3 1 5 9";
    const Outcome o = runVeldamor(
        {"--headless", "--keys", "-", "--dump", (folder / "sheet").string(), "--data", data.string()}, folder, options);
    ASSERT_EQ(o.exitCode, 0) << c.what << ": " << describe(o);
    const std::string screen = readFile(folder / "sheet" / "final" / "text.txt");
    EXPECT_NE(screen.find(std::string("Variable x:   ") + c.xName), std::string::npos) << c.what << "\n" << screen;
    // (1.5, 50), (1.6, 55), (1.7, 70): r = 0.2 / √(0.02 · 650 / 3) = 0.9608.
    EXPECT_NE(screen.find("0.961"), std::string::npos) << c.what << "\n" << screen;
  }
}

TEST_F(TeacherData, AScriptsDataIsCheckedAsAFileIs) {
  const fs::path keys = write("keys.keys", "seed:1\ndata:\"x,y\\x0A1,2\\x0A3,z\\x0A\" SPACE");
  const Outcome o = runVeldamor({"--headless", "--keys", keys.string()}, folder);
  EXPECT_EQ(o.exitCode, 2) << describe(o);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << describe(o);
  EXPECT_NE(o.err.find("key script line 2: token 'data:"), std::string::npos) << describe(o);
  EXPECT_NE(o.err.find("row 3, column 2: not a number"), std::string::npos) << describe(o);
}

// The teacher's set under 9, plotted with r shown (F2), then recorded; the
// record replays alone, and its data wins over another --data.
TEST_F(TeacherData, ARecordWithTheDataReplaysToTheSameScreen) {
  // This file combines a heading outside ASCII, semicolons between columns, decimal commas and CR
  // LF line ends. The record has to keep them byte for byte: ç appears there as \xC3\xA7 and each
  // line end as \x0D\x0A.
  const fs::path data = write("class.csv", "Alçada (cm);Pes (kg)\r\n150;50\r\n160;55,5\r\n172;71\r\n181;80,25\r\n");
  const fs::path other = write("other.csv", "a b\n1 9\n2 1\n3 5\n");
  const fs::path keys = write("keys.keys", "SPACE*3 1 5 9 SPACE F1 F2 F3");
  const fs::path record = folder / "record.keys";
  const Outcome made = runVeldamor({"--headless", "--keys", keys.string(), "--dump", (folder / "made").string(),
                                    "--data", data.string(), "--record", record.string(), "--seed", "4"},
                                   folder);
  ASSERT_EQ(made.exitCode, 0) << describe(made);
  const std::string header = firstLine(record);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(header.rfind("seed:4 lang:ca extensions:on data:\"Al\\xC3\\xA7ada (cm);Pes (kg)\\x0D\\x0A150;50", 0), 0u)
      << header;
  EXPECT_NE(header.find("\\x0D\\x0A\"  # Veldamor session recorded on "), std::string::npos) << header;

  // Neither --data nor --seed is given, so both must come from the record's header.
  ASSERT_EQ(
      runVeldamor({"--headless", "--keys", record.string(), "--dump", (folder / "again").string()}, folder).exitCode,
      0);
  EXPECT_EQ(finalScreen("again"), finalScreen("made"));
  ASSERT_EQ(runVeldamor({"--headless", "--keys", record.string(), "--dump", (folder / "over").string(), "--data",
                         other.string()},
                        folder)
                .exitCode,
            0);
  EXPECT_EQ(finalScreen("over"), finalScreen("made")) << "the record's data wins";
  // The other data really is another screen.
  ASSERT_EQ(runVeldamor({"--headless", "--keys", keys.string(), "--dump", (folder / "other").string(), "--data",
                         other.string(), "--seed", "4"},
                        folder)
                .exitCode,
            0);
  EXPECT_NE(finalScreen("other"), finalScreen("made"));
}

TEST_F(TeacherData, TheSwitchIsRecordedOnlyWhenOn) {
  const fs::path keys = write("keys.keys", "SPACE*3 1 5 1 SPACE");
  const fs::path plain = write("plain.keys", "SPACE*3 1 1");
  // The switch can come from the command line or from the script, and both must leave the same
  // header. The last row expects the comment right after lang:ca, so an extensions entry of any
  // value there would fail it.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* header;  // the record's first line up to its comment
  } cases[] = {
      {"--extensions", {"--headless", "--keys", keys.string(), "--extensions"}, "seed:2 lang:ca extensions:on  #"},
      {"a script's extensions:on",
       {"--headless", "--keys", write("on.keys", "extensions:on SPACE*3 1 5 1 SPACE")},
       "seed:2 lang:ca extensions:on  #"},
      {"off", {"--headless", "--keys", plain.string()}, "seed:2 lang:ca  # Veldamor session recorded on "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // The case's description also names its record and its dump folder, so descriptions must
    // differ from one another and hold no slash.
    const fs::path record = folder / (std::string(c.what) + ".record");
    args.insert(args.end(), {"--seed", "2", "--record", record.string(), "--dump", (folder / c.what).string()});
    const Outcome o = runVeldamor(args, folder);
    ASSERT_EQ(o.exitCode, 0) << c.what << ": " << describe(o);
    EXPECT_EQ(firstLine(record).rfind(c.header, 0), 0u) << c.what << ": " << firstLine(record);
    const std::string again = std::string(c.what) + "-again";
    // The replay gets no --extensions, so a record that lost the switch would end on another
    // screen.
    ASSERT_EQ(
        runVeldamor({"--headless", "--keys", record.string(), "--dump", (folder / again).string()}, folder).exitCode,
        0);
    EXPECT_EQ(finalScreen(again), finalScreen(c.what)) << c.what;
  }
  // Without the additions, 5 is no choice: the same keys stop at the menu.
  EXPECT_NE(finalScreen("--extensions"), finalScreen("off"));
}

}  // namespace
