// Bad input to the real binary: each case gets one line on standard error
// and a non-zero exit, never a crash, and leaves no dump folder behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// The options of a run as these tests give them.
struct Input {
  std::string text;     // standard input, unless
  fs::path from;        // standard input opened from this path, or
  bool closed = false;  // no standard input at all
};

Outcome runVeldamor(const std::vector<std::string>& args, const fs::path& folder, const Input& input = {},
                    rlim_t addressSpace = 0, rlim_t fileSize = 0) {
  RunOptions options;
  options.input = input.text;
  options.from = input.from;
  options.closed = input.closed;
  options.addressSpace = addressSpace;
  options.fileSize = fileSize;
  return ::runVeldamor(args, folder, options);
}

class DriverInput : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/veldamor-driver-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    script = folder / "script.keys";
    dump = folder / "dump";
    regularFile = folder / "regular";
    std::ofstream(regularFile) << "not a folder\n";
  }
  void TearDown() override { fs::remove_all(folder); }

  void writeScript(const std::string& text) { std::ofstream(script, std::ios::binary) << text; }

  // One line on standard error, a non-zero exit, no signal.
  static void expectRefused(const Outcome& o, const std::string& what) {
    EXPECT_EQ(o.signal, 0) << what << ": " << describe(o);
    EXPECT_NE(o.exitCode, 0) << what << ": " << describe(o);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << what << ": expected one line, " << describe(o);
    EXPECT_TRUE(!o.err.empty() && o.err.back() == '\n') << what << ": " << describe(o);
  }

  fs::path folder, script, dump, regularFile;
};

TEST_F(DriverInput, MalformedScriptsAreRefusedBeforeTheProgramStarts) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"unknown key name", "SPACE SPACE FOO"},
      {"unclosed quote", "SPACE \"abc"},
      {"text after the closing quote", "\"ab\"c"},
      {"repeat count not a number", "SPACE*x"},
      {"repeat count too large", "SPACE*100000001"},
      {"repeat count of thirteen digits", "SPACE*1000000000000"},
      {"wait count not a number", "wait:-1"},
      {"dump name with a path", "dump:../outside"},
      {"dump name empty", "dump:"},
      {"control bytes", "SPACE \x01\x02 SPACE"},
      {"one control byte", "SPACE \x01 SPACE"},
      {"one DEL byte", "SPACE \x7f"},
      {"one byte that is not UTF-8", "SPACE \xff"},
      {"one NUL byte", std::string("SPACE \0 SPACE", 13)},
      {"the reserved dump name", "SPACE dump:final"},
      {"a repeated dump", "SPACE dump:a*5"},
      {"ten million billion empty polls", "wait:100000000*100000000"},
      {"a typed text repeated past the budget", "\"0123456789a\"*100000000"},
      {"bytes that are not UTF-8", "\xff\xfe\xfd"},
      {"a NUL byte inside a token", std::string("SP\0CE", 5)},
      {"a megabyte without a blank", std::string(1 << 20, 'x')},
  };
  for (const auto& c : cases) {
    writeScript(c.text);
    const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump}, folder);
    expectRefused(o, c.what);
    EXPECT_FALSE(fs::exists(dump)) << c.what << ": a dump folder was left";
    fs::remove_all(dump);
  }
}

TEST_F(DriverInput, BadOptionsAreRefused) {
  writeScript("SPACE");
  const std::string s = script, d = dump;
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"unknown option", {"--headless", "--bogus", "--dump", d}},
      {"short unknown option", {"-x"}},
      {"stray argument", {"--headless", "stray", "--dump", d}},
      {"--keys without a value", {"--headless", "--dump", d, "--keys"}},
      {"--dump without a value", {"--headless", "--keys", s, "--dump"}},
      {"--seed not a number", {"--headless", "--keys", s, "--dump", d, "--seed", "abc"}},
      {"--seed negative", {"--headless", "--keys", s, "--dump", d, "--seed", "-1"}},
      {"--seed too large", {"--headless", "--keys", s, "--dump", d, "--seed", "4294967296"}},
      {"--seed empty", {"--headless", "--keys", s, "--dump", d, "--seed", ""}},
      {"--keys without --headless", {"--keys", s, "--dump", d}},
      {"--dump without --headless", {"--dump", d}},
  };
  for (const auto& c : cases) {
    const Outcome o = runVeldamor(c.args, folder);
    expectRefused(o, c.what);
    EXPECT_FALSE(fs::exists(dump)) << c.what << ": a dump folder was left";
    fs::remove_all(dump);
  }
}

TEST_F(DriverInput, UniformValuesOutsideTheUnitIntervalOrNotNumbersAreRefused) {
  writeScript("SPACE SPACE SPACE 1 1");
  for (const char* list : {"1", "1.0", "-0.1", "0.99999999", "abc", "0.5,abc", "nan", "inf", "-inf", "", "0.5,,0.2",
                           "0.5,", ",0.5", "0.5 0.2", "1e400", "0.5;0.2", "0,5"}) {
    const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump, "--uniform", list}, folder);
    expectRefused(o, std::string("--uniform '") + list + "'");
    EXPECT_FALSE(fs::exists(dump)) << "--uniform '" << list << "': a dump folder was left";
    fs::remove_all(dump);
  }
}

TEST_F(DriverInput, ScriptsThatCannotBeReadAreRefused) {
  const struct {
    const char* what;
    fs::path path;
  } cases[] = {
      {"missing file", folder / "missing.keys"},
      {"a folder", folder},
      {"a path under a regular file", regularFile / "script.keys"},
      {"an empty path", ""},
  };
  for (const auto& c : cases) {
    const Outcome o = runVeldamor({"--headless", "--keys", c.path, "--dump", dump}, folder);
    expectRefused(o, c.what);
    EXPECT_FALSE(fs::exists(dump)) << c.what << ": a dump folder was left";
    fs::remove_all(dump);
  }
  // "--keys -" when standard input cannot be read.
  const struct {
    const char* what;
    Input input;
  } inputs[] = {
      {"standard input a folder", {"", folder, false}},
      {"standard input closed", {"", "", true}},
  };
  for (const auto& c : inputs) {
    const Outcome o = runVeldamor({"--headless", "--keys", "-", "--dump", dump}, folder, c.input);
    expectRefused(o, c.what);
    EXPECT_FALSE(fs::exists(dump)) << c.what << ": a dump folder was left";
    fs::remove_all(dump);
  }
}

TEST_F(DriverInput, DumpFoldersThatCannotBeWrittenAreRefusedBeforeTheProgramStarts) {
  writeScript("SPACE dump:first SPACE");
  const struct {
    const char* what;
    fs::path path;
  } cases[] = {
      {"a path under a regular file", regularFile / "dump"},
      {"a regular file", regularFile},
      {"a folder the system refuses", "/proc/veldamor-dump"},
      {"an empty path", ""},
  };
  for (const auto& c : cases) {
    const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", c.path}, folder);
    expectRefused(o, c.what);
  }
  EXPECT_EQ(readFile(regularFile), "not a folder\n");
}

// Failures that show only while the program runs still end in one line
// and a non-zero exit, so that the dumps written so far are not taken for
// a whole run.
TEST_F(DriverInput, FailuresDuringTheRunEndInOneLineAndANonZeroExit) {
  {
    SCOPED_TRACE("the listed uniform values run out");
    writeScript("SPACE SPACE SPACE 1 1 F10");
    const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump, "--uniform", "0.5,0.25"}, folder);
    expectRefused(o, "uniform values run out");
  }
  fs::remove_all(dump);
  {
    SCOPED_TRACE("a dump name taken by a regular file");
    fs::create_directories(dump);
    std::ofstream(dump / "taken") << "x";
    writeScript("SPACE dump:taken SPACE");
    const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump}, folder);
    expectRefused(o, "dump name taken by a file");
  }
  fs::remove_all(dump);
  {
    // A full disk: a write past a small file-size limit fails as it would.
    SCOPED_TRACE("a full disk");
    writeScript("SPACE");
    const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump}, folder, {}, 0, 1024);
    expectRefused(o, "disk full");
    EXPECT_EQ(o.exitCode, 4) << describe(o);
  }
}

// No symbolic link at or below the dump folder is followed: a dump never
// writes nor deletes anything outside it.
TEST_F(DriverInput, SymbolicLinksInTheDumpFolderAreRefusedBeforeTheRun) {
  const fs::path elsewhere = folder / "elsewhere";
  auto plantElsewhere = [&] {
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    for (const char* name : {"text.txt", "colours.txt", "pixels.pgm", "screen.png", "state.json"})
      std::ofstream(elsewhere / name) << "kept\n";
  };
  auto elsewhereUntouched = [&](const std::string& what) {
    for (const char* name : {"text.txt", "colours.txt", "pixels.pgm", "screen.png", "state.json"})
      EXPECT_EQ(readFile(elsewhere / name), "kept\n") << what << ": " << name;
  };
  const struct {
    const char* what;
    const char* script;
    std::function<void()> plant;
  } cases[] = {
      {"the dump folder a link", "SPACE 1 1 dump:shot SPACE", [&] { fs::create_directory_symlink(elsewhere, dump); }},
      {"a dump name a link", "SPACE 1 1 dump:shot SPACE",
       [&] {
         fs::create_directories(dump);
         fs::create_directory_symlink(elsewhere, dump / "shot");
       }},
      {"final a link", "SPACE 1 1 SPACE",
       [&] {
         fs::create_directories(dump);
         fs::create_directory_symlink(elsewhere, dump / "final");
       }},
      {"a dump file a link", "SPACE 1 1 dump:shot SPACE",
       [&] {
         fs::create_directories(dump / "shot");
         fs::create_symlink(elsewhere / "pixels.pgm", dump / "shot" / "pixels.pgm");
       }},
      {"a dump name a regular file", "SPACE 1 1 dump:shot SPACE",
       [&] {
         fs::create_directories(dump);
         std::ofstream(dump / "shot") << "x";
       }},
  };
  for (const auto& c : cases) {
    plantElsewhere();
    if (fs::is_symlink(dump)) fs::remove(dump);
    fs::remove_all(dump);
    c.plant();
    writeScript(c.script);
    const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump}, folder);
    expectRefused(o, c.what);
    EXPECT_FALSE(fs::exists(dump / "final" / "state.json") && !fs::is_symlink(dump / "final"))
        << c.what << ": the run was not refused before it started";
    elsewhereUntouched(c.what);
  }
  if (fs::is_symlink(dump)) fs::remove(dump);
}

// Runs into the same folder reuse its dump folders; a graphics dump over a
// text one removes the text files of that dump alone.
TEST_F(DriverInput, RunsIntoTheSameFolderReuseRealDumpFolders) {
  writeScript("SPACE*3 dump:shot");
  Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump, "--seed", "1"}, folder);
  ASSERT_EQ(o.exitCode, 0) << describe(o);
  EXPECT_TRUE(fs::exists(dump / "shot" / "text.txt"));
  std::ofstream(dump / "shot" / "notes.txt") << "mine\n";
  writeScript("SPACE*3 1 1 dump:shot");
  o = runVeldamor({"--headless", "--keys", script, "--dump", dump, "--seed", "1"}, folder);
  ASSERT_EQ(o.exitCode, 0) << describe(o);
  EXPECT_TRUE(fs::exists(dump / "shot" / "pixels.pgm"));
  EXPECT_FALSE(fs::exists(dump / "shot" / "text.txt"));
  EXPECT_FALSE(fs::exists(dump / "shot" / "colours.txt"));
  EXPECT_EQ(readFile(dump / "shot" / "notes.txt"), "mine\n");
}

// Reading a script runs inside the same handler as the run: memory running
// out while the script is read is one line too.
#if !defined(__SANITIZE_ADDRESS__)  // AddressSanitizer reserves more address space than the limit
TEST_F(DriverInput, MemoryRunningOutWhileTheScriptIsReadIsOneLine) {
  std::string text;
  text.reserve(63u << 20);
  while (text.size() + 6 <= (63u << 20)) text += "SPACE ";
  writeScript(text);
  const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump}, folder, {}, rlim_t{96} << 20);
  ASSERT_EQ(o.signal, 0) << describe(o);
  expectRefused(o, "out of memory while reading");
  EXPECT_NE(o.err.find("out of memory"), std::string::npos) << o.err;
}
#endif

// The well-formed runs around the refused ones: the same binary accepts a
// script from standard input and writes a complete final dump.
TEST_F(DriverInput, WellFormedRunsEndCleanlyWithACompleteDump) {
  const Outcome help = runVeldamor({"--help"}, folder);
  EXPECT_EQ(help.exitCode, 0) << describe(help);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);

  const Outcome run = runVeldamor({"--headless", "--keys", "-", "--dump", dump, "--seed", "4294967295"}, folder,
                                  {"SPACE*3 1 1 F1 F2 F3 F9 F10", "", false});
  EXPECT_EQ(run.exitCode, 0) << describe(run);
  EXPECT_TRUE(run.err.empty()) << run.err;
  for (const char* name : {"screen.png", "text.txt", "colours.txt", "state.json"})
    EXPECT_TRUE(fs::exists(dump / "final" / name)) << name;
  EXPECT_NE(readFile(dump / "final" / "state.json").find("\"ended\": true"), std::string::npos);
}

// Fifty megabytes of SPACE are a valid script. It must run, or be refused
// with one line, within a gigabyte of address space: never abort.
#if !defined(__SANITIZE_ADDRESS__)  // AddressSanitizer reserves more address space than the limit
TEST_F(DriverInput, AHugeScriptRunsOrIsRefusedWithinAGigabyte) {
  std::string text;
  text.reserve(50u << 20);
  while (text.size() + 6 <= (50u << 20)) text += "SPACE ";
  writeScript(text);
  const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump}, folder, {}, rlim_t{1} << 30);
  ASSERT_EQ(o.signal, 0) << describe(o);
  if (o.exitCode == 0) {
    EXPECT_TRUE(fs::exists(dump / "final" / "state.json"));
  } else {
    expectRefused(o, "huge script");
  }
}
#endif

// A script that never ends (a device) is refused once it passes the limit,
// within a gigabyte of address space.
#if !defined(__SANITIZE_ADDRESS__)  // AddressSanitizer reserves more address space than the limit
TEST_F(DriverInput, AnEndlessScriptIsRefusedWithinAGigabyte) {
  const Outcome o = runVeldamor({"--headless", "--keys", "/dev/zero", "--dump", dump}, folder, {}, rlim_t{1} << 30);
  ASSERT_EQ(o.signal, 0) << describe(o);
  expectRefused(o, "endless script");
  EXPECT_FALSE(fs::exists(dump));
}
#endif

TEST_F(DriverInput, AScriptLargerThanTheLimitIsRefused) {
  std::string text(65u << 20, ' ');
  writeScript(text);
  const Outcome o = runVeldamor({"--headless", "--keys", script, "--dump", dump}, folder);
  expectRefused(o, "script over 64 MiB");
  EXPECT_FALSE(fs::exists(dump));
}

}  // namespace
