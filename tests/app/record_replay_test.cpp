// Records of headless sessions and the example lessons, through the real
// binary: a record replays to the same final dump, its first line names
// the random source, and the lessons in lessons/ end where they say.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

// Drives the built binary as a child process and judges it by its exit code, its standard error
// and the files it leaves. The replay tests run a key script headless with a dump folder and a
// record file, then run the record alone and compare the two final dumps byte for byte. The lesson
// test parses the dumped state.json files instead and checks the sums on the screen against sums
// worked out here from the dumped cloud. Runs in one test share a single stderr file, so they must
// go one after another, and each needs its own dump folder for a comparison to mean anything.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, not as an error. Callers that must tell a
// missing file from an empty one have to check for it first, as expectSameDump does.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs veldamor; the exit code, standard error in err.
int run(const std::vector<std::string>& args, const fs::path& folder, std::string& err) {
  // Truncated by each run, so err holds the messages of the latest run only. When the spawn itself
  // fails, the function returns before reading it and err keeps its former value.
  const fs::path errFile = folder / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is at its end from the start, so a run cannot block waiting for a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string binary = VELDAMOR_BINARY;
  // posix_spawn takes pointers to mutable characters, so argv points into these copies. The vector
  // must be complete before the pointers are taken and must outlive the spawn; adding to it later
  // could move the strings.
  std::vector<std::string> copies = args;
  std::vector<char*> argv{binary.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  // The argument list has no length of its own: the null pointer ends it.
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // A signal arriving in the test process can interrupt the wait; only then is it repeated. The
  // child has to be finished before its standard error is read below, or the text could be cut
  // short.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  err = readFile(errFile);
  // A child killed by a signal has no exit code and gives -1, the same as a failed spawn, so a
  // crash never passes for one of the codes the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every file of two dump folders, the same bytes.
void expectSameDump(const fs::path& a, const fs::path& b, const std::string& where) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(a)) names.push_back(entry.path().filename().string());
  // An ASSERT leaves this helper only, not the test that called it. Without this check an empty
  // folder would compare as equal, as the loop below would have nothing to do.
  ASSERT_FALSE(names.empty()) << where << ": no dump in " << a;
  for (const std::string& name : names) {
    ASSERT_TRUE(fs::exists(b / name)) << where << ": " << b / name << " is missing";
    // Comparing inside EXPECT_TRUE keeps the bytes out of the failure message; EXPECT_EQ would
    // print both files, pictures included.
    EXPECT_TRUE(readFile(a / name) == readFile(b / name))
        << where << ": " << name << " differs between " << a << " and " << b;
  }
}

class RecordReplay : public TempFolderTest {
 protected:
  RecordReplay() : TempFolderTest("veldamor-record") {}
};

// The space at the end lets a script be appended directly: without it, "1 1" would join the last
// key and give SPACE1.
const std::string toOptions = "SPACE SPACE SPACE ";

TEST_F(RecordReplay, ARecordedSessionReplaysToTheSameScreenAndState) {
  struct Case {
    const char* what;
    // Either empty or an option followed by its value: the checks on the record's first line read
    // random[0] and random[1].
    std::vector<std::string> random;  // the command line's random source
    std::string script;
  };
  // The position in this list numbers the files, from 0. The checks after the loop open record1
  // (the wait that runs out) and record8 (the clicks) by number, so a case put in before them
  // shifts those names.
  const std::vector<Case> cases = {
      {"a pause on the title screen", {"--seed", "3"}, "wait:300 SPACE SPACE SPACE 1 1 F1 F3 F2"},
      {"the title screen's wait runs out", {"--seed", "4"}, "wait:12000 SPACE SPACE 1 2 F1"},
      {"keys typed ahead while an activity idles, F9 in the middle",
       {"--seed", "5"},
       toOptions + "1 1 F4 RIGHT*5 HOME 7 8 F9 2 2 2 + + - HOME SPACE"},
      {"moving a point, the question answered",
       {"--seed", "1"},
       toOptions + "1 3 2 F4 RIGHT*12 DOWN*3 HOME RIGHT*58 UP*73 END s"},
      {"a user-built cloud, a refused count", {"--seed", "6"}, toOptions + "1 4 1 ENTER 3 ENTER RIGHT*10 END"},
      {"the random source from a list",
       {"--uniform", "0.5,0.25,0.75,0.125,0.3,0.6,0.9,0.1,0.45,0.35,0.65,0.85"},
       toOptions + "1 4 3 ENTER"},
      {"no source given: the record gets a seed", {}, toOptions + "1 1 F2"},
      {"the program ends", {"--seed", "2"}, toOptions + "1 1 F10"},
      {"clicks and a drag: three points placed, F1 and F4 by their labels, a point dragged",
       {"--seed", "1"},
       "CLICK:10,10 CLICK:630,390 CLICK:320,200 CLICK:200,168 CLICK:120,264 \"3\" ENTER "
       "CLICK:200,200 CLICK:240,180 CLICK:160,220 CLICK:430,95 CLICK:430,325 DRAG:160,220,200,300"},
      {"texts with a quote and a hash", {"--seed", "3"}, toOptions + "1 4 \"\\\"#2\" ENTER"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string n = std::to_string(index++);
    const fs::path script = write("script" + n, c.script);
    const fs::path record = folder / ("record" + n + ".keys");
    std::vector<std::string> args = {
        "--headless", "--keys", script.string(), "--dump", (folder / ("a" + n)).string(), "--record", record.string()};
    args.insert(args.end(), c.random.begin(), c.random.end());
    std::string err;
    ASSERT_EQ(run(args, folder, err), 0) << c.what << ": " << err;
    const std::string text = readFile(record);
    // With no line break in the record, find gives npos and the whole text counts as the first
    // line.
    const std::string first = text.substr(0, text.find('\n'));
    const std::string source = first.substr(0, first.find(' '));
    // With no source given the seed cannot be known beforehand, so only its form is checked:
    // "seed:" is five characters, and at least one more must follow, digits to the end.
    if (c.random.empty())
      EXPECT_TRUE(source.size() > 5 && source.rfind("seed:", 0) == 0 &&
                  source.find_first_not_of("0123456789", 5) == std::string::npos)
          << first;
    else if (c.random[0] == "--seed")
      EXPECT_EQ(source, "seed:" + c.random[1]) << c.what;
    else
      EXPECT_EQ(source, "uniform:" + c.random[1]) << c.what;
    // " lang:ca  # Veldamor session recorded on YYYY-MM-DD HH:MM:SS": the
    // language it ran in, so that it replays in it.
    EXPECT_EQ(first.substr(source.size(), 8), " lang:ca") << first;
    // substr throws when its start lies past the end. Limiting the start to the line's length
    // turns a line that is too short into an ordinary failed check with the line printed.
    const std::string comment = first.substr(std::min(first.size(), source.size() + 8));
    const std::string stamp =
        comment.substr(std::min(comment.size(), std::string("  # Veldamor session recorded on ").size()));
    // What stands before the stamp is the comment's fixed beginning, or the whole comment if that
    // is shorter, in which case the two differ and the check fails.
    EXPECT_EQ(comment.substr(0, comment.size() - stamp.size()), "  # Veldamor session recorded on ") << first;
    // The time differs from run to run, so only the length and the separators are checked. The
    // length comes first because the indexes up to 16 are valid only once it holds.
    EXPECT_TRUE(stamp.size() == 19 && stamp[4] == '-' && stamp[7] == '-' && stamp[10] == ' ' && stamp[13] == ':' &&
                stamp[16] == ':')
        << first;

    // The record alone, with no random source on the command line.
    ASSERT_EQ(run({"--headless", "--keys", record.string(), "--dump", (folder / ("b" + n)).string()}, folder, err), 0)
        << c.what << ": " << err << "\nrecord:\n"
        << text;
    expectSameDump(folder / ("a" + n) / "final", folder / ("b" + n) / "final", c.what);
  }
  // The script asks for wait:12000 and the record must hold the 10000 that the title screen really
  // waited. The space after the number keeps a longer one, such as wait:100000, from matching.
  EXPECT_NE(readFile(folder / "record1.keys").find("wait:10000 "), std::string::npos)
      << "the title screen's whole wait: " << readFile(folder / "record1.keys");
  // The pointer's actions are in the record as the keys they stood for.
  const std::string pointer = readFile(folder / "record8.keys");
  EXPECT_EQ(pointer.find("CLICK"), std::string::npos) << pointer;
  EXPECT_EQ(pointer.find("DRAG"), std::string::npos) << pointer;
  // The script has five clicks before the typed 3 and ENTER; the record has SPACE three times,
  // then 1 and 4, in their place.
  EXPECT_NE(pointer.find("SPACE*3 1 4 3 ENTER END"), std::string::npos) << pointer;
  EXPECT_NE(pointer.find(" F1 F4 "), std::string::npos) << pointer;
  EXPECT_NE(pointer.find("HOME"), std::string::npos) << pointer;
}

TEST_F(RecordReplay, TheCommandLineSourceWinsOverTheScripts) {
  const fs::path withSeed = write("with-seed", "seed:77 " + toOptions + "1 1");
  const fs::path without = write("without", toOptions + "1 1");
  std::string err;
  ASSERT_EQ(run({"--headless", "--keys", withSeed.string(), "--dump", (folder / "script").string()}, folder, err), 0);
  ASSERT_EQ(run({"--headless", "--keys", without.string(), "--seed", "77", "--dump", (folder / "line").string()},
                folder, err),
            0);
  ASSERT_EQ(run({"--headless", "--keys", withSeed.string(), "--seed", "78", "--dump", (folder / "over").string()},
                folder, err),
            0);
  ASSERT_EQ(run({"--headless", "--keys", without.string(), "--seed", "78", "--dump", (folder / "line78").string()},
                folder, err),
            0);
  expectSameDump(folder / "script/final", folder / "line/final", "seed:77 as --seed 77");
  expectSameDump(folder / "over/final", folder / "line78/final", "--seed 78 over seed:77");
  // Without this the two comparisons above would also pass if the seed had no effect at all.
  EXPECT_NE(readFile(folder / "script/final/state.json"), readFile(folder / "over/final/state.json"));

  // The replay test runs a list that has 0.5 in it, so the 2 is the value refused here.
  const fs::path bad = write("bad", "uniform:0.5,2 SPACE");
  EXPECT_EQ(run({"--headless", "--keys", bad.string()}, folder, err), 2);
  EXPECT_NE(err.find("uniform"), std::string::npos) << err;
}

TEST_F(RecordReplay, ARecordThatCannotBeWrittenIsOneLineAtStartUp) {
  const fs::path script = write("s", "SPACE");
  std::string err;
  // Two ways to fail: a file below folders that do not exist, and a path that is itself a folder.
  for (const fs::path& target : {folder / "no" / "such" / "x.keys", folder}) {
    EXPECT_EQ(run({"--headless", "--keys", script.string(), "--record", target.string()}, folder, err), 2) << target;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot write the record file"), std::string::npos) << err;
  }
}

#if !defined(__SANITIZE_ADDRESS__)  // 10^8 keys take minutes there; RandomRecordReplay checks the split in-process
// One key pressed more often in a row than the largest repeat the reader
// takes (100000000): the record writes the run as repeats it takes.
TEST_F(RecordReplay, ARunLongerThanTheLargestRepeatReplays) {
  // Each repeat is within the limit, but the two runs of F5 follow each other and make 99999000 +
  // 2000 = 100001000 presses. The record has to split that sum anew, into 100000000 and 1000, and
  // not copy the script's own two parts.
  const fs::path script = write("long", toOptions + "1 4 F5*99999000 F5*2000 3 ENTER");
  const fs::path record = folder / "long.keys";
  std::string err;
  ASSERT_EQ(run({"--headless", "--seed", "1", "--keys", script.string(), "--dump", (folder / "a").string(), "--record",
                 record.string()},
                folder, err),
            0)
      << err;
  const std::string text = readFile(record);
  EXPECT_NE(text.find("SPACE*3 1 4 F5*100000000 F5*1000 3 ENTER"), std::string::npos) << text;
  ASSERT_EQ(run({"--headless", "--keys", record.string(), "--dump", (folder / "b").string()}, folder, err), 0)
      << err << "\nrecord:\n"
      << text;
  expectSameDump(folder / "a" / "final", folder / "b" / "final", "a run above the largest repeat");
}
#endif

nlohmann::json finalState(const fs::path& dump) { return nlohmann::json::parse(readFile(dump / "final/state.json")); }

nlohmann::json stateOf(const fs::path& lessonDump, const std::string& step) {
  // If the lesson made no dump of this name, the file reads as empty and parse throws, which fails
  // the test.
  return nlohmann::json::parse(readFile(lessonDump / step / "state.json"));
}

// The least sum of squared residuals of a dump's cloud, worked out in whole
// numbers and one division, in the program's format (one decimal).
std::string leastSumText(const nlohmann::json& state) {
  // The coordinates must be whole numbers, as llround would change others, and at least two x must
  // differ, or b is 0 and the quotient has no value.
  const nlohmann::json& cloud = state["cloud"];
  const long long n = cloud["n"].get<long long>();
  long long sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
  for (long long i = 0; i < n; ++i) {
    const long long x = std::llround(cloud["x"][i].get<double>());
    const long long y = std::llround(cloud["y"][i].get<double>());
    sx += x, sy += y, sxx += x * x, sxy += x * y, syy += y * y;
  }
  // These are n times the centred sums of xx, xy and yy, so the least sum is (b*c - a*a) / (n*b).
  // For (0,0), (1,1), (2,1): b = 15 - 9 = 6, a = 9 - 6 = 3, c = 6 - 4 = 2, giving (12 - 9) / 18 =
  // 0.1667, written "0.2".
  const long long b = n * sxx - sx * sx, a = n * sxy - sx * sy, c = n * syy - sy * sy;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(b * c - a * a) / static_cast<double>(n * b));
  return text;
}

// The text drawn on the graphics screen that follows the text `label`.
std::string textAfter(const nlohmann::json& state, const std::string& label) {
  const nlohmann::json& texts = state["screenText"];
  // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
  // list.
  for (size_t i = 0; i + 1 < texts.size(); ++i)
    if (texts[i] == label) return texts[i + 1].get<std::string>();
  return "(no text after " + label + ")";
}

// The number that a text drawn on the graphics screen gives after `label`
// ("Suma vostra:  5729.0"), as written; empty when no text begins so.
std::string numberAfter(const nlohmann::json& state, const std::string& label) {
  for (const nlohmann::json& text : state["screenText"]) {
    const std::string s = text.get<std::string>();
    // rfind from position 0 matches only at the beginning. In "Suma vostra:  5729.0" the label is
    // 12 bytes long, the search for a non-space starts there, skips two spaces and returns
    // "5729.0".
    if (s.rfind(label, 0) == 0) return s.substr(s.find_first_not_of(' ', label.size()));
  }
  return "";
}

TEST_F(RecordReplay, TheExampleLessonsEndWhereTheySay) {
  const fs::path lessons = fs::path(VELDAMOR_SOURCE_DIR) / "lessons";
  std::string err;
  for (const char* name : {"mean-point-and-line", "moving-a-point", "residuals", "least-squares-fit", "anscombe"}) {
    const fs::path dump = folder / name;
    ASSERT_EQ(run({"--headless", "--keys", (lessons / (std::string(name) + ".keys")).string(), "--dump", dump.string()},
                  folder, err),
              0)
        << name << ": " << err;
    // The lesson's last dump is where it leaves the program.
    expectSameDump(dump / "end", dump / "final", name);
  }
  const nlohmann::json mean = finalState(folder / "mean-point-and-line");
  EXPECT_EQ(mean["toggles"]["meanShown"], 1);
  EXPECT_EQ(mean["toggles"]["lineShown"], 1);
  // The lesson ends with hardly any correlation, whereas its earlier dump "r", read next, has a
  // strong one.
  EXPECT_LT(std::abs(mean["stats"]["r"].get<float>()), 0.1f);
  const nlohmann::json line = nlohmann::json::parse(readFile(folder / "mean-point-and-line/r/state.json"));
  EXPECT_GT(line["stats"]["r"].get<float>(), 0.9f);

  const nlohmann::json before = nlohmann::json::parse(readFile(folder / "moving-a-point/before/state.json"));
  const nlohmann::json moved = finalState(folder / "moving-a-point");
  EXPECT_LT(std::abs(moved["stats"]["r"].get<float>()), std::abs(before["stats"]["r"].get<float>()));

  // residuals: F5 puts the least sum in its box; the move's comparison gives
  // the old and the new sum, and F5 after it the new one.
  const fs::path residuals = folder / "residuals";
  // With no sum drawn, the text that follows the F5 label is the next label, F4's. The check
  // therefore depends on the order in which the screen's texts are drawn.
  EXPECT_EQ(textAfter(stateOf(residuals, "line"), "F5 residus"), "F4  moure punts") << "no sum before F5";
  const nlohmann::json shown = stateOf(residuals, "residuals");
  EXPECT_EQ(textAfter(shown, "F5 residus"), leastSumText(shown));
  const nlohmann::json compared = stateOf(residuals, "compared");
  // The old sum is compared with the cloud dumped before the move, the new one with the cloud
  // dumped after it.
  EXPECT_EQ(numberAfter(compared, "Antiga suma:"), leastSumText(shown));
  EXPECT_EQ(numberAfter(compared, "Actual suma:"), leastSumText(compared));
  EXPECT_GT(std::stof(numberAfter(compared, "Actual suma:")), std::stof(leastSumText(shown)))
      << "the point carried far from the line makes the sum grow";
  const nlohmann::json after = finalState(residuals);
  EXPECT_EQ(after["toggles"]["lineShown"], 1);
  EXPECT_EQ(textAfter(after, "F5 residus"), leastSumText(compared));

  // least-squares-fit: the student's sum falls turn by turn to the nearest
  // reachable one, never below the least, and grows past the best slope.
  const fs::path fit = folder / "least-squares-fit";
  std::vector<float> sums;
  // The order of these names fixes the indexes into sums used below: 0 start, 1 halfway, 2
  // nearest, 3 past, 4 residuals.
  for (const char* step : {"start", "halfway", "nearest", "past", "residuals"}) {
    const nlohmann::json state = stateOf(fit, step);
    EXPECT_EQ(numberAfter(state, "Suma mínima:"), leastSumText(state)) << step;
    const std::string student = numberAfter(state, "Suma vostra:");
    // stof throws on an empty string, so a missing sum has to stop the test here with a message
    // that names the step.
    ASSERT_FALSE(student.empty()) << step << ": no student's sum on the screen";
    sums.push_back(std::stof(student));
    EXPECT_GE(sums.back(), std::stof(leastSumText(state))) << step;
  }
  EXPECT_GT(sums[0], sums[1]);
  EXPECT_GT(sums[1], sums[2]);
  EXPECT_GT(sums[3], sums[2]) << "past the best slope the sum grows again";
  // Exact equality of floats is sound here, since both are read from printed text and the same
  // digits give the same value.
  EXPECT_EQ(sums[4], sums[2]) << "one turn back is the nearest line again";
  const nlohmann::json judged = finalState(fit);
  const nlohmann::json& judgement = judged["screenText"];
  EXPECT_TRUE(std::find(judgement.begin(), judgement.end(), "Correcte.") != judgement.end()) << judgement;

  // anscombe: four sets of eleven points, four different clouds, r on the
  // plot within the grid's rounding of the data's own 0.816.
  const fs::path anscombe = folder / "anscombe";
  EXPECT_NE(readFile(anscombe / "description/text.txt").find("0.816"), std::string::npos);
  std::vector<nlohmann::json> clouds;
  // The fourth set has no dump named after it: "end" shows it.
  for (const char* step : {"set1", "set2", "set3", "end"}) {
    const nlohmann::json state = stateOf(anscombe, step);
    EXPECT_EQ(state["cloud"]["n"], 11) << step;
    EXPECT_EQ(state["toggles"]["lineShown"], 1) << step;
    EXPECT_NEAR(state["stats"]["r"].get<float>(), 0.816f, 0.002f) << step;
    EXPECT_EQ(textAfter(state, "F2 coef.correlació").substr(0, 4), "0.81") << step;
    // Each cloud is compared with those before it and added only afterwards, so the four sets make
    // six pairs and none is compared with itself.
    for (const nlohmann::json& other : clouds) EXPECT_NE(state["cloud"], other) << step << ": the same cloud twice";
    clouds.push_back(state["cloud"]);
  }
}

}  // namespace
