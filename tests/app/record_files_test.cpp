// The files of a run through the real binary: --record never destroys
// what it was not asked to write, a record keeps every key taken whatever
// ends the run, no dump goes through a link, a name the program keeps for
// itself is no dump name, and errors stay one clean line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Runs the real program in a fresh temporary folder for each test and judges it by its exit code,
// its error output and the files it leaves behind. A test lays out its files with write, hands a
// command line to runVeldamor, then checks the outcome with expectOneLine, readFile and names.
// SetUp gives every test its own folder and script, so a test may overwrite the script without
// touching the others.
class RecordFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp puts the real name over the X's in place, so this has to be a writable array and not
    // a pointer to a literal.
    char name[] = "/tmp/veldamor-files-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    script = folder / "script.keys";
    // The first test compares the script with this same text after each case, so the two strings
    // must change together.
    write(script, "SPACE SPACE SPACE\n");
  }
  void TearDown() override {
    // A failed test keeps its folder for inspection. This also skips the removal when mkdtemp
    // itself failed and folder is still empty.
    if (!HasFailure()) fs::remove_all(folder);
  }

  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the program starts. An existing file is replaced, and a zero byte inside the text is written
  // like any other.
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  // The names in the folder, hidden ones included (a temporary record).
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(folder)) all.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting lets two listings be compared with ==.
    std::sort(all.begin(), all.end());
    return all;
  }

  // The newline count refuses both a message of two lines and one left without its line end. An
  // empty mention would match any output, so callers pass a real one.
  static void expectOneLine(const Outcome& o, int code, const std::string& mention, const std::string& what) {
    EXPECT_EQ(o.signal, 0) << what << ": " << describe(o);
    EXPECT_EQ(o.exitCode, code) << what << ": " << describe(o);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << what << ": " << describe(o);
    EXPECT_NE(o.err.find(mention), std::string::npos) << what << ": " << describe(o);
  }

  fs::path folder, script;
};

TEST_F(RecordFiles, TheRecordNeverDestroysWhatItWasNotAskedToWrite) {
  const std::string kept = "SPACE SPACE SPACE\n";
  const fs::path data = folder / "t.csv";
  const std::string teachersData = "x,y\n1,2\n3,5\n";
  const struct {
    const char* what;
    // A function and not a ready list, because the loop empties the folder before each case: links
    // or data made earlier would be gone by the time of the run.
    std::function<std::vector<std::string>()> args;  // sets up and gives the command line
    const char* mention;
  } cases[] = {
      {"the headless script",
       [&] {
         return std::vector<std::string>{"--headless", "--keys", script, "--record", script};
       },
       "it is the key script"},
      {"the lesson of the window",
       [&] {
         return std::vector<std::string>{"--play", script, "--record", script};
       },
       "it is the key script"},
      {"the script by another path",
       [&] {
         fs::create_directory(folder / "sub");
         // The two paths differ as text and meet only once ".." is resolved, so a comparison of
         // strings would miss this. The folder sub must exist for the path to resolve at all.
         return std::vector<std::string>{"--headless", "--keys", script, "--record",
                                         (folder / "sub" / ".." / "script.keys").string()};
       },
       "it is the key script"},
      {"a hard link to the script",
       [&] {
         // A hard link resolves to its own name, so only the identity of the file, not its path,
         // shows that it is the script.
         fs::create_hard_link(script, folder / "hard.keys");
         return std::vector<std::string>{"--headless", "--keys", script, "--record", (folder / "hard.keys").string()};
       },
       "it is the key script"},
      {"the script read from standard input",
       [&] {
         // No argument names the script as input here; it arrives through options.from, and the
         // record must still be recognised as that file.
         return std::vector<std::string>{"--headless", "--keys", "-", "--record", script};
       },
       "it is the key script"},
      {"a link to the script",
       [&] {
         fs::create_symlink(script, folder / "link.keys");
         return std::vector<std::string>{"--headless", "--keys", script, "--record", (folder / "link.keys").string()};
       },
       "it is a symbolic link"},
      {"a dangling link",
       [&] {
         // The target does not exist, so a check that follows the link would find nothing there.
         // Had the run written through it, nowhere.keys would show up in the later listing.
         fs::create_symlink(folder / "nowhere.keys", folder / "dangling.keys");
         return std::vector<std::string>{"--headless", "--keys", script, "--record",
                                         (folder / "dangling.keys").string()};
       },
       "it is a symbolic link"},
      {"a file inside the dump folder",
       [&] {
         return std::vector<std::string>{"--headless",
                                         "--keys",
                                         script,
                                         "--dump",
                                         (folder / "o5").string(),
                                         "--record",
                                         (folder / "o5" / "final" / "state.json").string()};
       },
       "inside the dump folder"},
      {"the dump folder itself",
       [&] {
         return std::vector<std::string>{
             "--headless", "--keys", script, "--dump", (folder / "o6").string(), "--record", (folder / "o6").string()};
       },
       "inside the dump folder"},
      {"a folder",
       [&] {
         return std::vector<std::string>{"--headless", "--keys", script, "--record", folder.string()};
       },
       "it is a folder"},
      {"the teacher's data file",
       [&] {
         write(data, teachersData);
         return std::vector<std::string>{"--headless", "--keys", script, "--data", data, "--record", data};
       },
       "it is the data file the run reads"},
      {"the data file by a hard link, the script carrying data of its own",
       [&] {
         write(data, teachersData);
         // The doubled backslash leaves \x0A as four characters in the script. The data file is
         // refused as a record even though the script has its own data.
         write(folder / "with-data.keys", "data:\"1,2\\x0A3,4\" SPACE");
         fs::create_hard_link(data, folder / "hard.csv");
         return std::vector<std::string>{"--headless", "--keys",   (folder / "with-data.keys").string(), "--data",
                                         data,         "--record", (folder / "hard.csv").string()};
       },
       "it is the data file the run reads"},
      {"the data file of the window",
       [&] {
         write(data, teachersData);
         return std::vector<std::string>{"--data", data, "--record", data};
       },
       "it is the data file the run reads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the last case left, as making a link fails when its name is taken. remove_all
    // deletes a link itself and not its target, so the script survives.
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path() != script) fs::remove_all(entry.path());
    RunOptions options;
    options.from = script;
    const std::vector<std::string> args = c.args();
    // Listed after args() has made the case's files and before the run; in the other order the
    // setup would count as the program's work.
    const std::vector<std::string> before = names();
    const Outcome o = runVeldamor(args, folder, options);
    expectOneLine(o, 2, c.mention, c.what);
    EXPECT_EQ(readFile(script), kept);
    if (fs::exists(data)) {
      EXPECT_EQ(readFile(data), teachersData);
    }
    // Nothing made: no dump folder, no temporary record; the link as it was.
    std::vector<std::string> after = names();
    // These three names are dropped from both lists, so output captured in the folder is not taken
    // for something the program made.
    std::erase_if(after, [](const std::string& n) { return n == "stdin" || n == "stdout" || n == "stderr"; });
    std::vector<std::string> was = before;
    std::erase_if(was, [](const std::string& n) { return n == "stdin" || n == "stdout" || n == "stderr"; });
    EXPECT_EQ(after, was);
  }
}

TEST_F(RecordFiles, ARunThatNeverStartsLeavesTheRecordPathAsItWas) {
  const fs::path record = folder / "session.keys";
  RunOptions noDisplay;
  noDisplay.withoutDisplay = true;
  const struct {
    const char* what;
    std::vector<std::string> args;
    RunOptions options;
    int code;
  } cases[] = {
      {"the window without a display", {"--record", record.string()}, noDisplay, 1},
      {"a dump folder that cannot be made",
       {"--headless", "--keys", script.string(), "--dump", "/proc/veldamor-dump", "--record", record.string()},
       {},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, so damage done by one cannot hide in the next.
    write(record, "the last lesson\n");
    const Outcome o = runVeldamor(c.args, folder, c.options);
    EXPECT_EQ(o.exitCode, c.code) << describe(o);
    EXPECT_EQ(readFile(record), "the last lesson\n");
    // A temporary record would carry the record's name between dots; names() lists hidden files,
    // so a leftover is seen.
    for (const std::string& name : names()) EXPECT_EQ(name.find(".session.keys."), std::string::npos) << name;
  }
  // A run that starts replaces it with its own record.
  const Outcome o = runVeldamor({"--headless", "--keys", script, "--record", record, "--seed", "3"}, folder);
  EXPECT_EQ(o.exitCode, 0) << describe(o);
  EXPECT_EQ(readFile(record).substr(0, 7), "seed:3 ");
}

// A run cut short by a signal keeps every key it took, the run of a key
// that was still growing written out; headless it exits 128 + the signal
// and writes no final dump.
TEST_F(RecordFiles, ASignalEndsAHeadlessRunWithItsRecordComplete) {
  // The huge repeats keep the run busy until the signal lands. A run that finished first would
  // exit 0 and fail the check below.
  write(script, "seed:1 SPACE*3 1 4 F5*100000000 F5*100000000\n");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path record = folder / "session.keys", dump = folder / "dump";
    fs::remove_all(dump);
    // The signal is sent once the record exists, so a record left by the previous signal would set
    // it off too early.
    fs::remove(record);
    RunOptions options;
    options.signal = signal;
    options.signalOnceExists = record;
    const Outcome o =
        runVeldamor({"--headless", "--keys", script, "--dump", dump, "--record", record}, folder, options);
    EXPECT_EQ(o.signal, 0) << describe(o);
    // For example 130 for SIGINT, which is signal 2, and 143 for SIGTERM, which is 15.
    EXPECT_EQ(o.exitCode, 128 + signal) << describe(o);
    EXPECT_FALSE(fs::exists(dump / "final")) << "a final dump of a run cut short";
    const std::string text = readFile(record);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << text;
    // The text stops at the star because the count after it depends on when the signal arrived.
    EXPECT_NE(text.find("SPACE*3 1 4 F5*"), std::string::npos) << text;
    // The record replays.
    const Outcome replay = runVeldamor({"--headless", "--keys", record, "--dump", folder / "replay"}, folder);
    EXPECT_EQ(replay.exitCode, 0) << describe(replay);
    fs::remove_all(folder / "replay");
  }
}

TEST_F(RecordFiles, NoDumpGoesThroughALink) {
  const fs::path elsewhere = folder / "elsewhere";
  fs::create_directory(elsewhere);
  fs::create_directory_symlink(elsewhere, folder / "lnk");
  // A trailing "/" or "/." makes the system follow the link, so a look at the path as given sees a
  // plain folder. In "lnk/sub" the link is a parent and not the last part.
  for (const std::string& path :
       {std::string("lnk/"), std::string("lnk/."), std::string("lnk/sub"), std::string("lnk")}) {
    SCOPED_TRACE(path);
    const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", (folder / path).string()}, folder);
    expectOneLine(o, 2, "symbolic link", path);
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
}

TEST_F(RecordFiles, NamesTheProgramKeepsAreNoDumpNames) {
  const fs::path dump = folder / "dump";
  // The write probe's old name is a dump like any other, run after run.
  write(script, "SPACE dump:.veldamor-write-test\n");
  // The second run finds the first one's dump in place and must still succeed.
  for (int run = 0; run < 2; ++run) {
    const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump}, folder);
    EXPECT_EQ(o.exitCode, 0) << describe(o);
    EXPECT_TRUE(fs::exists(dump / ".veldamor-write-test" / "state.json"));
  }
  // One name twice would replace the first dump.
  write(script, "SPACE dump:a\nSPACE dump:a\n");
  const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", folder / "twice"}, folder);
  expectOneLine(o, 2, "key script line 2: token 'dump:a': a dump name is used once", "twice");
  // The first dump:a is valid by itself, so a missing folder shows that the whole script was
  // refused before any dump was made.
  EXPECT_FALSE(fs::exists(folder / "twice"));
}

TEST_F(RecordFiles, ErrorLinesShowOnlyWhatATerminalMayBeGiven) {
  // The script is a std::string because one row holds a zero byte: its length of 14 counts the
  // twelve characters before the zero, the zero and the x, where a plain literal would end at
  // twelve.
  const struct {
    std::string script;
    const char* mention;
  } cases[] = {
      {"# a lesson\nuniform:\x1b[2J\n", "key script line 2: token 'uniform:\\x1b[2J': uniform list item 1"},
      {std::string("uniform:0.5,\0x", 14), "key script line 1: token 'uniform:0.5,\\x00x'"},
      {"uniform:1e-40,0.5 SPACE", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mention);
    write(script, c.script);
    const Outcome o = runVeldamor({"--headless", "--keys", script}, folder);
    // An empty mention marks a script that must be accepted: 1e-40 is tiny but still a valid
    // value.
    if (*c.mention == '\0') {
      EXPECT_EQ(o.exitCode, 0) << describe(o);
      continue;
    }
    expectOneLine(o, 2, c.mention, c.script);
    // Escape is 0x1b, below 0x20, so it may appear only spelled out as \x1b. Where char is signed,
    // bytes from 0x80 up are negative and fail here too.
    for (const char byte : o.err) EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7f)) << o.err;
  }
}

}  // namespace
