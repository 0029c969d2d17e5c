// `veldamor --review` through the real binary: the table, --csv and
// --json, the exit status when a file fails, and --screens' pictures,
// which are the headless dump's final screen and go nowhere else.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

class ReviewCommand : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/veldamor-review-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    for (const char* f : {"ana.keys", "bernat.keys", "carla.keys"})
      fs::copy_file(fs::path(VELDAMOR_SOURCE_DIR) / "tests/app/review" / f, folder / f);
    write(folder / "notes.keys", "Bring the permission slip.\n");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(folder);
  }
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string at(const char* name) const { return (folder / name).string(); }
  static std::vector<std::string> lines(const std::string& text, const char* end = "\n") {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t stop = text.find(end, at);
      if (stop == std::string::npos) stop = text.size();
      out.push_back(text.substr(at, stop - at));
      at = stop + std::string(end).size();
    }
    return out;
  }

  fs::path folder;
};

}  // namespace

// One row a file, in the order given, then the class; a file that is no
// record has its row with the line and token, the others are reviewed, and
// the exit status says that one failed.
TEST_F(ReviewCommand, TheTableHasARowPerFileAndTheExitStatusTellsAFailure) {
  const Outcome o = runVeldamor({"--review", at("ana.keys"), at("notes.keys"), at("carla.keys")}, folder);
  EXPECT_EQ(o.exitCode, 1) << describe(o);
  EXPECT_TRUE(o.err.empty()) << o.err;
  const std::vector<std::string> table = lines(o.out);
  ASSERT_EQ(table.size(), 5u) << o.out;
  EXPECT_EQ(table[0].rfind("file", 0), 0u);
  EXPECT_NE(table[1].find("ana.keys"), std::string::npos);
  EXPECT_NE(table[1].find("2026-03-14 09:05:12"), std::string::npos);
  EXPECT_NE(table[2].find("notes.keys"), std::string::npos);
  EXPECT_NE(table[2].find("key script line 1: token 'Bring': not a key name"), std::string::npos) << table[2];
  EXPECT_NE(table[3].find("carla.keys"), std::string::npos);
  EXPECT_EQ(table[4].rfind("class (3 sessions, 1 not reviewed)", 0), 0u) << table[4];
  // The counts stand in columns: each heading ends where its counts end.
  const std::size_t keysEnd = table[0].find("keys") + 4;
  for (int row : {1, 3, 4}) EXPECT_EQ(table[row][keysEnd - 1] != ' ' && table[row][keysEnd] == ' ', true) << row;

  const Outcome good = runVeldamor({"--review", at("ana.keys"), at("bernat.keys")}, folder);
  EXPECT_EQ(good.exitCode, 0) << describe(good);
  // Bernat's interval: none right at the first try; Ana's one: 50% for the class.
  EXPECT_NE(lines(good.out)[3].find("1 50%"), std::string::npos) << good.out;
}

TEST_F(ReviewCommand, CsvHasAHeaderARowPerFileAndTheClassKeepingCellsAsText) {
  // A name with a comma in it.
  fs::copy_file(folder / "ana.keys", folder / "=1+2,ana.keys");
  const Outcome o = runVeldamor({"--review", at("=1+2,ana.keys"), at("notes.keys"), "--csv"}, folder);
  EXPECT_EQ(o.exitCode, 1) << describe(o);
  std::vector<std::string> rows = lines(o.out, "\r\n");
  ASSERT_EQ(rows.size(), 4u) << o.out;
  EXPECT_EQ(rows[0],
            "file,language,date,keys,activities,signQuestions,signRight,classQuestions,classRightFirst,linesJudged,"
            "linesFitted,linesGivenUp,turns,predictions,predictionsRight,pointsMoved,signShare,classShare,fittedShare,"
            "predictionShare,dataSets,errorLine,errorToken,error");
  const std::string name = "\"" + at("=1+2,ana.keys") + "\"";
  EXPECT_EQ(rows[1].rfind(name + ",ca,2026-03-14 09:05:12,", 0), 0u) << rows[1];
  // No shares, no data sets, no error.
  EXPECT_TRUE(rows[1].ends_with(",3,1,1,1,1,1,1,0,0,2,1,0,,,,,,,,")) << rows[1];
  EXPECT_NE(rows[2].find(",1,Bring,key script line 1: token 'Bring': not a key name"), std::string::npos) << rows[2];
  EXPECT_EQ(rows[3].rfind("class,,,", 0), 0u) << rows[3];
  EXPECT_TRUE(rows[3].ends_with(",3,1,1,1,1,1,1,0,0,2,1,0,1.0000,1.0000,1.0000,0.5000,,,,1 of 2 sessions not reviewed"))
      << rows[3];
}

TEST_F(ReviewCommand, JsonHoldsTheRowsAndTheClass) {
  const Outcome o = runVeldamor({"--review", at("bernat.keys"), at("carla.keys"), "--json"}, folder);
  EXPECT_EQ(o.exitCode, 0) << describe(o);
  const nlohmann::json review = nlohmann::json::parse(o.out);
  ASSERT_EQ(review["sessions"].size(), 2u);
  EXPECT_EQ(review["sessions"][0]["language"], "es");
  EXPECT_EQ(review["sessions"][0]["linesGivenUp"], 1);
  EXPECT_EQ(review["sessions"][1]["language"], "en");
  EXPECT_EQ(review["sessions"][1]["date"], "");
  EXPECT_EQ(review["sessions"][1]["pointsMoved"], 2);
  EXPECT_EQ(review["class"]["sessions"], 2);
  EXPECT_EQ(review["class"]["turns"], 15);
  EXPECT_EQ(review["class"]["signShare"], 0.5);
  EXPECT_EQ(review["class"]["predictionShare"], nullptr);
}

// The command line's own rows: a file that is no record and one it could
// not read have empty counts, one broken mid-way its own, in the table
// and the CSV alike.
TEST_F(ReviewCommand, AFileNotReplayedHasEmptyCountsInTheTableAndTheCsv) {
  write(folder / "short.keys", "uniform:0.5 # 2026-03-19\nSPACE SPACE SPACE\n2 1\n1 +\n");
  const struct {
    const char* file;
    const char* counts;  // the CSV's from keys to pointsMoved
    const char* error;   // the CSV's errorLine on
  } cases[] = {
      {"notes.keys", ",,,,,,,,,,,,", "1,Bring,key script line 1: token 'Bring': not a key name"},
      {"missing.keys", ",,,,,,,,,,,,", "0,,cannot read the key script"},
      {"short.keys", "5,0,0,0,0,0,0,0,0,0,0,0,0", "3,,key script line 3: uniform value list exhausted"},
  };
  std::vector<std::string> args = {"--review"};
  for (const auto& c : cases) args.push_back(at(c.file));
  const Outcome table = runVeldamor(args, folder);
  args.emplace_back("--csv");
  const Outcome csv = runVeldamor(args, folder);
  EXPECT_EQ(table.exitCode, 1) << describe(table);
  EXPECT_EQ(csv.exitCode, 1) << describe(csv);
  const std::vector<std::string> lines = this->lines(table.out);
  const std::vector<std::string> rows = this->lines(csv.out, "\r\n");
  ASSERT_EQ(lines.size(), std::size(cases) + 2) << table.out;
  ASSERT_EQ(rows.size(), std::size(cases) + 2) << csv.out;
  const std::size_t keysEnd = lines[0].find("keys") + 4;
  const std::size_t movedEnd = lines[0].find("moved") + 5;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.file);
    const bool replayed = std::string(c.counts)[0] != ',';
    const std::string date = replayed ? "2026-03-19" : "";
    const std::string language = replayed ? "ca" : "";
    EXPECT_EQ(rows[k + 1].rfind(at(c.file) + "," + language + "," + date + "," + c.counts + ",,,,,,", 0), 0u)
        << rows[k + 1];
    EXPECT_NE(rows[k + 1].find(std::string(",,,,,,") + c.error), std::string::npos) << rows[k + 1];
    // Between the date and the error, counts only for the session replayed.
    const std::string& line = lines[k + 1];
    ASSERT_GT(line.size(), movedEnd) << line;
    EXPECT_EQ(line[keysEnd - 1] != ' ', replayed) << line;
    EXPECT_EQ(line[movedEnd - 1] != ' ', replayed) << line;
    EXPECT_EQ(line.substr(keysEnd - 1, movedEnd - keysEnd + 1).find_first_not_of(' ') == std::string::npos, !replayed)
        << line;
  }
}

// Each session's last screen, byte for byte the headless run's final
// screen.png, under a name made from the file's; no picture for a file
// that never ran, none through a link.
TEST_F(ReviewCommand, ScreensAreTheHeadlessFinalScreensUnderSafeNames) {
  fs::create_directory(folder / "other");
  fs::copy_file(folder / "bernat.keys", folder / "other" / "ana.keys");
  fs::copy_file(folder / "carla.keys", folder / "we ird;$(name).keys");
  const fs::path screens = folder / "screens";
  const Outcome o = runVeldamor({"--review", at("ana.keys"), at("other/ana.keys"), at("we ird;$(name).keys"),
                                 at("notes.keys"), "--screens", screens.string()},
                                folder);
  EXPECT_EQ(o.exitCode, 1) << describe(o);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(screens)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ana-2.png", "ana.png", "we_ird___name_.png"}));
  const struct {
    const char* record;
    const char* picture;
  } cases[] = {{"ana.keys", "ana.png"}, {"other/ana.keys", "ana-2.png"}, {"we ird;$(name).keys", "we_ird___name_.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const fs::path dump = folder / (std::string("dump-") + c.picture);
    const Outcome run = runVeldamor({"--headless", "--keys", at(c.record), "--dump", dump.string()}, folder);
    ASSERT_EQ(run.exitCode, 0) << describe(run);
    EXPECT_EQ(readFile(screens / c.picture), readFile(dump / "final" / "screen.png"));
  }

  // A link where a picture goes is refused, and what it points to stays.
  write(folder / "precious.txt", "keep");
  fs::remove(screens / "ana.png");
  fs::create_symlink(folder / "precious.txt", screens / "ana.png");
  const Outcome linked = runVeldamor({"--review", at("ana.keys"), "--screens", screens.string()}, folder);
  EXPECT_EQ(linked.exitCode, 4) << describe(linked);
  EXPECT_NE(linked.err.find("symbolic link"), std::string::npos) << linked.err;
  EXPECT_EQ(readFile(folder / "precious.txt"), "keep");
  // So is a folder reached through a link.
  fs::create_directory_symlink(screens, folder / "via");
  const Outcome via = runVeldamor({"--review", at("ana.keys"), "--screens", at("via")}, folder);
  EXPECT_EQ(via.exitCode, 2) << describe(via);
  EXPECT_NE(via.err.find("symbolic link"), std::string::npos) << via.err;
}

// A record is read from a regular file only: a FIFO nobody writes, a
// device and a folder are refused in their rows, never waited on; the
// same file by another path or a link is one session, with a note.
TEST_F(ReviewCommand, OnlyRegularFilesAreReadAndEachFileOnce) {
  ASSERT_EQ(mkfifo(at("pipe.keys").c_str(), 0600), 0);
  fs::create_directory(folder / "a-folder");
  fs::create_symlink(folder / "ana.keys", folder / "link.keys");
  fs::create_hard_link(folder / "ana.keys", folder / "hard.keys");
  RunOptions fromAna;
  fromAna.from = folder / "bernat.keys";
  const Outcome o = runVeldamor({"--review", at("pipe.keys"), at("ana.keys"), "/dev/zero", at("a-folder"),
                                 at("link.keys"), (folder / "." / "ana.keys").string(), at("hard.keys"), "-", "--csv"},
                                folder, fromAna);
  EXPECT_EQ(o.exitCode, 1) << describe(o);
  const std::vector<std::string> rows = lines(o.out, "\r\n");
  ASSERT_EQ(rows.size(), 7u) << o.out;
  EXPECT_EQ(rows[1].rfind(at("pipe.keys") + ",,,", 0), 0u) << rows[1];
  EXPECT_TRUE(rows[1].ends_with(": it is not a regular file")) << rows[1];
  EXPECT_EQ(rows[2].rfind(at("ana.keys") + ",ca,2026-03-14 09:05:12,", 0), 0u) << rows[2];
  EXPECT_TRUE(rows[3].ends_with("cannot read the key script /dev/zero: it is not a regular file")) << rows[3];
  EXPECT_TRUE(rows[4].ends_with(": it is a folder")) << rows[4];
  // Standard input, a regular file here, is read as a record.
  EXPECT_EQ(rows[5].rfind("'-,es,2026-03-15 10:20:00,", 0), 0u) << rows[5];
  EXPECT_EQ(rows[6].rfind("class,,,", 0), 0u) << rows[6];
  EXPECT_TRUE(rows[6].ends_with(",3 of 5 sessions not reviewed")) << rows[6];
  for (const char* again : {"link.keys", "./ana.keys", "hard.keys"})
    EXPECT_NE(o.err.find("veldamor: " + at(again) + " is the same file as " + at("ana.keys") + ": reviewed once"),
              std::string::npos)
        << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 3) << o.err;
}

// A record within the driver's budget can still ask for minutes: the
// review's own budget per record stops it, in its row, with its counts up
// to there, and the others are reviewed. A record of exactly the budget is
// whole. Counted in keys and empty polls, never in time.
TEST_F(ReviewCommand, EachRecordIsBoundedByTheReviewsBudget) {
  write(folder / "storm.keys", "seed:1 SPACE*3 1 1 F1*100000000 F1*100000000\n");
  write(folder / "waits.keys", "seed:1 wait:100000000*9\n");
  write(folder / "exact.keys", "seed:1 SPACE*3 1 1 F1*995\n");
  const Outcome o = runVeldamor(
      {"--review", at("storm.keys"), at("ana.keys"), at("waits.keys"), at("exact.keys"), "--budget", "1000", "--json"},
      folder);
  EXPECT_EQ(o.exitCode, 1) << describe(o);
  const nlohmann::json review = nlohmann::json::parse(o.out);
  ASSERT_EQ(review["sessions"].size(), 4u);
  const nlohmann::json& storm = review["sessions"][0];
  EXPECT_EQ(storm["replayed"], true);
  EXPECT_EQ(storm["keys"], 1000);
  EXPECT_EQ(storm["activities"], 1);
  EXPECT_EQ(storm["error"]["line"], 1);
  EXPECT_EQ(storm["error"]["message"],
            "key script line 1: the review stops after 1000 keys and empty polls, its budget for one record");
  EXPECT_EQ(review["sessions"][1]["error"], nullptr);
  EXPECT_GT(review["sessions"][1]["keys"], 400);
  EXPECT_NE(review["sessions"][2]["error"], nullptr);
  EXPECT_EQ(review["sessions"][2]["keys"], 0);
  EXPECT_EQ(review["sessions"][3]["error"], nullptr);
  EXPECT_EQ(review["sessions"][3]["keys"], 1000);
  EXPECT_EQ(review["class"]["failed"], 2);
}

// A picture goes under no name of a file under review, so none is written
// over before it is read; and a picture that cannot be written (a full
// disk) costs no row: every row is printed, no picture is left cut short
// and the exit status says that pictures are missing.
TEST_F(ReviewCommand, PicturesNeverCostAnInputOrARow) {
  const fs::path screens = folder / "screens";
  fs::create_directory(screens);
  fs::copy_file(folder / "bernat.keys", screens / "ana.png");
  const Outcome o =
      runVeldamor({"--review", at("ana.keys"), at("screens/ana.png"), "--screens", screens.string()}, folder);
  EXPECT_EQ(o.exitCode, 0) << describe(o);
  EXPECT_EQ(readFile(screens / "ana.png"), readFile(folder / "bernat.keys"));
  EXPECT_TRUE(fs::exists(screens / "ana-2.png"));
  EXPECT_TRUE(fs::exists(screens / "ana-3.png"));
  EXPECT_EQ(lines(o.out).size(), 4u) << o.out;

  const fs::path full = folder / "full";
  RunOptions fullDisk;
  fullDisk.fileSize = 2048;  // below any picture, above the CSV
  const Outcome cut = runVeldamor(
      {"--review", at("ana.keys"), at("notes.keys"), at("bernat.keys"), "--screens", full.string(), "--csv"}, folder,
      fullDisk);
  EXPECT_EQ(cut.signal, 0) << describe(cut);
  EXPECT_EQ(cut.exitCode, 4) << describe(cut);
  const std::vector<std::string> rows = lines(cut.out, "\r\n");
  ASSERT_EQ(rows.size(), 5u) << cut.out;
  EXPECT_EQ(rows[3].rfind(at("bernat.keys") + ",es,", 0), 0u) << rows[3];
  EXPECT_EQ(rows[4].rfind("class,", 0), 0u) << rows[4];
  EXPECT_EQ(cut.err, "veldamor: cannot write " + full.string() + "/ana.png\nveldamor: cannot write " + full.string() +
                         "/bernat.png\n");
  EXPECT_TRUE(fs::is_empty(full));
}

// The picture of a session the program ended (F10, choice 0) is the
// screen the student last saw, not the cleared screen of the end: that of
// a dump: just before the key that ended it.
TEST_F(ReviewCommand, ThePictureOfAnEndedSessionIsTheLastScreenSeen) {
  const struct {
    const char* what;
    const char* ended;  // the record
    const char* seen;   // a script whose dump:seen is the screen before the end
  } cases[] = {
      {"F10 in the visualisation", "seed:1 SPACE*3 1 1 F1 F10", "seed:1 SPACE*3 1 1 F1 dump:seen"},
      {"choice 0", "seed:1 SPACE*3 0", "seed:1 SPACE*3 dump:seen"},
      {"F10 after the title ran out", "seed:1 wait:10100 F10", "seed:1 wait:10100 dump:seen"},
      {"F10 after a turn in exercise 2", "seed:1 SPACE*3 2 2 1 SPACE + F10", "seed:1 SPACE*3 2 2 1 SPACE + dump:seen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(folder / "ended.keys", c.ended);
    write(folder / "seen.keys", c.seen);
    fs::remove_all(folder / "screens");
    fs::remove_all(folder / "dump");
    fs::remove_all(folder / "end");
    const Outcome o = runVeldamor({"--review", at("ended.keys"), "--screens", at("screens")}, folder);
    ASSERT_EQ(o.exitCode, 0) << describe(o);
    const Outcome run = runVeldamor({"--headless", "--keys", at("seen.keys"), "--dump", at("dump")}, folder);
    ASSERT_EQ(run.exitCode, 0) << describe(run);
    EXPECT_EQ(readFile(folder / "screens" / "ended.png"), readFile(folder / "dump" / "seen" / "screen.png"));
    // Not the end's own screen, which a headless run's final dump shows.
    const Outcome end = runVeldamor({"--headless", "--keys", at("ended.keys"), "--dump", at("end")}, folder);
    ASSERT_EQ(end.exitCode, 0) << describe(end);
    EXPECT_NE(readFile(folder / "screens" / "ended.png"), readFile(folder / "end" / "final" / "screen.png"));
  }
}
