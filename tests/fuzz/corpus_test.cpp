/*
 * Checks the reading of fuzz bytes as keys, then runs the stored inputs of both fuzzers as
 * ordinary tests. The byte table is compared with key scripts that spell the same steps. Corpus
 * files go whole into fuzzInputFails, while scripts go to checkRecordReplay. Both corpora are read
 * from the source tree at run time, so a file added there is tested without a change here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_script.h"

namespace {

SoakSteps decode(const std::string& text) {
  return stepsOfFuzzInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(FuzzInput, ReadsAsTheKeysAStudentTypes) {
  // Both sides end as SoakSteps, so a row says that the bytes and the script mean the same steps.
  // In the last row '2' is byte 50 and '(' is F9, giving F9@50, and byte 1 before '!' gives F1@1.
  // Bytes from 128 up are code page 437, where 0x82 is é.
  const struct {
    std::string bytes;
    std::string script;
  } cases[] = {
      {"   11!@#$", "SPACE*3 1 1 F1 F2 F3 F4"},
      {"%^&*(){}", "F5 F6 F7 F8 F9 F10 F11 F12"},
      {"HEUDLR", "HOME END UP DOWN LEFT RIGHT"},
      {"KBXTPQIZ", "ENTER BKSP ESC TAB PGUP PGDN INS DEL"},
      {"+-=snSN.07", "+ - = s n S N . 0 7"},
      {"`~", "wait:10000 wait:1"},
      {"1\n2\r\t3", "1 2 3"},
      {"\x82\xe1\xff", "é ß \u00a0"},
      {"1|2(|\x01!", "1 F9@50 F1@1"},
  };
  for (const auto& c : cases) {
    SoakSteps expected;
    std::string error;
    ASSERT_TRUE(stepsOfKeyScript(c.script, expected, error)) << error;
    EXPECT_EQ(decode(c.bytes), expected) << c.bytes;
  }
}

// The corpus runs clean through the fuzz target's checks, in every build.
TEST(FuzzCorpus, EveryInputRunsCleanThroughTheFuzzTarget) {
  const std::filesystem::path corpus = std::filesystem::path(VELDAMOR_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    SCOPED_TRACE(entry.path().filename().string());
    std::string report;
    EXPECT_FALSE(fuzzInputFails(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), report)) << report;
    ++inputs;
  }
  // A nearly empty folder would otherwise pass with little tested.
  EXPECT_GE(inputs, 10);
}

// The script fuzzer's corpus (tests/fuzz/script-corpus), with the lessons
// and the benchmark's scripts that bench/fuzz adds to it: each is accepted,
// within the fuzzer's budget, and its record replays, in every build.
TEST(FuzzScriptCorpus, EveryScriptRunsAndItsRecordReplays) {
  const std::filesystem::path root = VELDAMOR_SOURCE_DIR;
  // The flag keeps files other than .keys out of folders that are not purely a corpus; in the
  // corpus itself a file counts whatever its name.
  for (const auto& [folder, onlyScripts] : {std::pair{root / "tests" / "fuzz" / "script-corpus", false},
                                            std::pair{root / "lessons", true}, std::pair{root / "bench", true}}) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (!onlyScripts || entry.path().extension() == ".keys") files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << folder;
    for (const std::filesystem::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      const std::string script = bytes.str();
      // What fuzzScriptFails checks, with the outcome told apart.
      const RecordReplayResult result = checkRecordReplay(script, fuzzScriptOptions);
      // Only Held passes. fuzzScriptFails would also let through a script that is refused or too
      // long, and such a file would stay in the corpus testing nothing.
      EXPECT_EQ(result.outcome, RecordReplayResult::Held)
          << file << ": "
          << (result.outcome == RecordReplayResult::Failed    ? recordReplayReport(script, result)
              : result.outcome == RecordReplayResult::TooLong ? "over the fuzzer's budget"
                                                              : "refused: " + result.error);
    }
  }
}

}  // namespace
