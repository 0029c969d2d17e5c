// Random key scripts of every kind of token, run in this process as
// `veldamor --headless` runs them: recording changes nothing, and the
// record replays to the same final machine (checkRecordReplay). A quoted
// text holding a byte no text may hold is refused instead, in one line
// that names its line.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "soak/soak_random.h"
#include "support/record_replay.h"

namespace {

struct RandomScript {
  std::string text;
  std::uint64_t longestRun = maxRepeat;  // the recorder's
  int refusedLine = 0;                   // where a text holds a byte no text may hold
};

const char* const namedKeys[] = {"F1",   "F2",  "F3",   "F4",    "F5",  "F6",    "F7",   "F8",    "F9",
                                 "F11",  "F12", "HOME", "END",   "UP",  "DOWN",  "LEFT", "RIGHT", "PGUP",
                                 "PGDN", "INS", "DEL",  "ENTER", "ESC", "SPACE", "BKSP", "TAB"};

// What the activities and the question for N take, the most.
const char* const activityKeys[] = {"RIGHT", "LEFT",  "UP",   "DOWN", "RIGHT", "UP", "HOME", "END", "END",
                                    "F1",    "F2",    "F3",   "F4",   "+",     "-",  "=",    "s",   "n",
                                    "SPACE", "ENTER", "BKSP", "1",    "2",     "3",  "4",    "5"};

// From the options menu to each activity (and, for a user-built cloud, its
// points placed).
const char* const menuPaths[] = {"1 1",
                                 "1 2",
                                 "1 3 1",
                                 "1 3 2",
                                 "1 3 5",
                                 "1 4 3 ENTER RIGHT*10 END UP*20 END LEFT*5 DOWN*40 END",
                                 "1 4 2 ENTER END END",
                                 "2 1 1",
                                 "2 1 2 SPACE",
                                 "2 1 3",
                                 "2 3 5 1",
                                 "2 3 2 2 SPACE",
                                 "2 4 \"3\" ENTER END RIGHT*20 END UP*7 END 3",
                                 "1 4 \"12\" ENTER"};

// Pixels of the screen image where the pointer stands for a key: the labels
// of F1 to F4 and F9, option lines, points of the three-point cloud, (s/n).
const char* const hotSpots[] = {"430,95",  "430,155", "430,215", "430,325", "430,345", "200,168",
                                "120,168", "200,200", "240,180", "160,220", "554,385", "538,385",
                                "450,165", "450,105", "9,9",     "120,264", "320,200"};

// Bytes a quoted text may not hold: control bytes, NUL, DEL, bytes from
// 128 up, a character beyond ASCII in UTF-8.
const std::string forbidden[] = {"\x01", std::string(1, '\0'), "\t",  "\x1b", "\x7f", "\x80",
                                 "\xff", "\xc3\xa7",           "\xc3"};

class ScriptWriter {
 public:
  explicit ScriptWriter(std::uint64_t seed) : random{seed} {}

  RandomScript write() {
    const std::uint64_t runs[] = {1, 2, 3, 7, 50, 1000};
    if (!random.chance(400)) script.longestRun = runs[random.below(6)];
    // The random source, before the first key; a wait or a dump may go first.
    if (random.chance(100)) put("wait:" + std::to_string(1 + random.below(5)));
    if (random.chance(50)) put(dumpName());
    if (random.chance(300))
      put("seed:" + std::to_string(random.next() & 0xFFFFFFFFu));
    else if (random.chance(150))
      put(uniformList());
    switch (random.below(6)) {
      case 0:
        put("SPACE");
        put("SPACE");
        put("SPACE");
        break;
      case 1:
        put("wait:" + std::to_string(10000 + random.below(2001)));
        put("SPACE");
        put("SPACE");
        break;
      case 2:
        put("CLICK:" + std::string(hotSpots[random.below(static_cast<int>(std::size(hotSpots)))]));
        put("\xc3\xa7");
        put("\"a\"");
        break;
      case 3:
        break;
      default:
        put("SPACE*3");
        break;
    }
    const int phases = 1 + random.below(6);
    for (int phase = 0; phase < phases; ++phase) {
      if (!random.chance(150)) putWords(menuPaths[random.below(static_cast<int>(std::size(menuPaths)))]);
      const int tokens = 3 + random.below(38);
      for (int k = 0; k < tokens; ++k) putAny();
      if (random.chance(800)) put("F9");
    }
    if (random.chance(60)) badText();
    return script;
  }

 private:
  // A token after a blank, a line end or a comment.
  void put(const std::string& token) {
    if (!script.text.empty()) {
      const int r = random.below(100);
      if (r < 80) {
        script.text += ' ';
      } else if (r < 88) {
        script.text += '\n';
        ++line;
      } else if (r < 91) {
        script.text += "\t";
      } else if (r < 93) {
        script.text += "\r\n";
        ++line;
      } else {
        script.text += "  # a comment: \"F1\" \xc3\xa7 *3 \x01 wait:5\n";
        ++line;
      }
    }
    script.text += token;
  }

  void putWords(const std::string& words) {
    std::size_t start = 0;
    while (start < words.size()) {
      std::size_t end = words.find(' ', start);
      if (end == std::string::npos) end = words.size();
      put(words.substr(start, end - start));
      start = end + 1;
    }
  }

  std::string count(int most) { return std::to_string(random.below(most + 1)); }

  std::string repeated(const std::string& token) {
    return random.chance(150)
               ? token + "*" + std::to_string(random.chance(200) ? 10 + random.below(291) : random.below(6))
               : token;
  }

  std::string asciiCharacter() {
    // Not # (a comment) nor " (a text): they go quoted.
    char c = '#';
    while (c == '#' || c == '"') c = static_cast<char>(33 + random.below(94));
    return std::string(1, c);
  }

  std::string beyondAscii() {
    std::string utf8;
    appendUtf8(utf8, cp437ToUnicode(static_cast<std::uint8_t>(128 + random.below(128))));
    return utf8;
  }

  std::string quotedText() {
    std::string text = "\"";
    const int length = random.below(13);
    for (int k = 0; k < length; ++k) {
      const char c = static_cast<char>(32 + random.below(95));
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
    if (random.chance(200)) text += "*" + count(random.chance(100) ? 50 : 5);
    return text;
  }

  std::string pixel(int width) { return std::to_string(random.below(width)); }

  std::string dumpName() { return "dump:d" + std::to_string(++dumps); }

  std::string uniformList() {
    // Sometimes too few for the clouds the script asks for: the run ends
    // when they run out, the same way in the replay.
    const int values = random.chance(300) ? 1 + random.below(12) : 150 + random.below(251);
    std::string list = "uniform:";
    for (int k = 0; k < values; ++k) {
      if (k > 0) list += ',';
      const int kind = random.below(4);
      if (kind == 0) {
        list += "0";
      } else if (kind == 1) {
        list += "0." + std::to_string(random.below(1000000000));
      } else {
        const float value = static_cast<float>(random.next() >> 40) / 16777216.0f;
        char number[32];
        std::snprintf(number, sizeof number, kind == 2 ? "%.9g" : "%.3e", static_cast<double>(value));
        // Kept clear of 1 (which %.3e may round to) and of the smallest floats.
        list += value < 1e-6f || value > 0.999f ? "0.5" : number;
      }
    }
    return list;
  }

  // A run of one key above the longest the recorder writes, in one token
  // or two.
  void longRun() {
    const std::string key = activityKeys[random.below(static_cast<int>(std::size(activityKeys)))];
    const std::uint64_t most = script.longestRun <= 1000 ? script.longestRun : 150;
    const std::uint64_t length = most + 1 + random.next() % (most / 2 + 1);
    if (random.chance(500)) {
      const std::uint64_t first = 1 + random.next() % (length - 1);
      put(key + "*" + std::to_string(first));
      put(key + "*" + std::to_string(length - first));
    } else {
      put(key + "*" + std::to_string(length));
    }
  }

  void putAny() {
    const int r = random.below(1000);
    if (r < 540) return put(repeated(activityKeys[random.below(static_cast<int>(std::size(activityKeys)))]));
    if (r < 620) return put(repeated(namedKeys[random.below(static_cast<int>(std::size(namedKeys)))]));
    if (r < 680) return put(repeated(asciiCharacter()));
    if (r < 740) return put(repeated(beyondAscii()));
    if (r < 800) return put(quotedText());
    if (r < 850) {
      const int kind = random.below(10);
      return put("wait:" + (kind < 7 ? count(5) : kind < 9 ? count(200) : std::to_string(10000 + random.below(2001))));
    }
    if (r < 900) {
      const std::string at = random.chance(500) ? hotSpots[random.below(static_cast<int>(std::size(hotSpots)))]
                                                : pixel(640) + "," + pixel(400);
      return put("CLICK:" + at + (random.chance(100) ? "*" + count(3) : ""));
    }
    if (r < 930) return put("DRAG:" + pixel(640) + "," + pixel(400) + "," + pixel(640) + "," + pixel(400));
    if (r < 980) return put(dumpName());
    if (r < 990) return longRun();
    if (r < 992) return put("F10");
    return put(repeated("F9"));
  }

  // A quoted text with one byte no text may hold, at the end of the script.
  void badText() {
    put("\"");
    script.refusedLine = line;
    const std::string& bad = forbidden[random.below(static_cast<int>(std::size(forbidden)))];
    script.text += (random.chance(500) ? "ab" + bad : bad + "1") + "\"";
    if (random.chance(300)) script.text += "*2";
  }

  soak::SplitMix random;
  RandomScript script;
  int line = 1;
  int dumps = 0;
};

// Three hundred scripts in blocks, so that ctest runs the blocks side by side.
class RandomRecordReplay : public testing::TestWithParam<int> {};

TEST_P(RandomRecordReplay, RecordingChangesNothingAndTheRecordReplays) {
  constexpr int scriptsPerBlock = 30;
  int held = 0;
  for (int k = 0; k < scriptsPerBlock; ++k) {
    const std::uint64_t seed = static_cast<std::uint64_t>(GetParam()) * scriptsPerBlock + k;
    const RandomScript script = ScriptWriter(seed).write();
    RecordReplayOptions options;
    options.longestRun = script.longestRun;
    const RecordReplayResult result = checkRecordReplay(script.text, options);
    SCOPED_TRACE("script seed " + std::to_string(seed) + ", longest run " + std::to_string(script.longestRun));
    if (script.refusedLine > 0) {
      EXPECT_EQ(result.outcome, RecordReplayResult::Refused) << recordReplayReport(script.text, result);
      EXPECT_NE(result.error.find("key script line " + std::to_string(script.refusedLine) + ": token '\""),
                std::string::npos)
          << result.error;
      EXPECT_NE(result.error.find("a quoted text holds only printable ASCII"), std::string::npos) << result.error;
      continue;
    }
    EXPECT_EQ(result.outcome, RecordReplayResult::Held)
        << (result.outcome == RecordReplayResult::Refused ? "refused: " + result.error + "\n" : "")
        << recordReplayReport(script.text, result);
    held += result.outcome == RecordReplayResult::Held;
  }
  // Most scripts run: the writer writes what the reader takes.
  EXPECT_GE(held, scriptsPerBlock * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Scripts, RandomRecordReplay, testing::Range(0, 10));

}  // namespace
