// Lessons and records below the program: the recorder's text, the tokens
// it writes, seed: and uniform: in a script, the paced player, and the
// input stage that holds the user's keys until the program waits, driven
// through the keyboard's own polls with a pointer that stands for keys.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input_stage.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/pointer.h"
#include "platform/script/key_script.h"
#include "platform/script/lesson_player.h"
#include "platform/script/session_recorder.h"
#include "platform/services.h"
#include "support/script_steps.h"

namespace {

const Key right = Key::extended(keycode::right);
const Key space = Key::character(' ');

// What the backend saw, in order: an empty poll of a kind, or a key.
struct Event {
  enum { Brief, Forever, Press } kind;
  Key key{};
};
Event brief() { return {Event::Brief}; }
Event forever() { return {Event::Forever}; }
Event press(Key k) { return {Event::Press, k}; }
std::vector<Event> times(int n, Event e) { return std::vector<Event>(static_cast<std::size_t>(n), e); }
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string record(const std::vector<Event>& events) {
  std::string settled;
  std::string open;
  SessionRecorder recorder(
      "seed:1",
      [&](std::string_view s, std::string_view o) {
        settled += s;
        open = o;
      },
      true);
  for (const Event& e : events) {
    if (e.kind == Event::Press)
      recorder.keyTaken(e.key);
    else
      recorder.emptyPoll(e.kind == Event::Brief ? Wait::Brief : Wait::Forever);
    // What a page saves at any moment is the record so far.
    EXPECT_EQ(settled + open + (open.empty() && settled.back() == '\n' ? "" : "\n"), recorder.text());
  }
  recorder.finish();
  EXPECT_EQ(settled, recorder.text());
  return recorder.text().substr(7);  // without the header line
}

TEST(SessionRecorder, WritesTheKeysAndTheEmptyPollsThatMatter) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"runs of a key", times(40, press(right)) + std::vector{press(space), press(space), press(Key::character('1'))},
       "RIGHT*40 SPACE SPACE 1\n"},
      {"counted polls before a key", times(300, brief()) + std::vector{press(space)}, "wait:300 SPACE\n"},
      {"a counted wait run out, then waits without limit",
       times(10000, brief()) + times(5, forever()) + std::vector{press(space)}, "wait:10000 SPACE\n"},
      {"only waits without limit", times(3, forever()) + std::vector{press(space)}, "SPACE\n"},
      {"waits without limit before a counted one count",
       times(2, forever()) + times(3, brief()) + std::vector{forever(), press(space)}, "wait:5 SPACE\n"},
      {"a wait splits a run", std::vector{press(right), brief(), press(right)}, "RIGHT wait:1 RIGHT\n"},
      {"counted polls at the end", std::vector{press(space)} + times(7, brief()), "SPACE wait:7\n"},
      {"# and \" go quoted, a character beyond ASCII in UTF-8; keys no script holds are left out",
       std::vector{press(Key::character('#')), press(Key::character(135)), press(Key::character(1)),
                   press(Key::character('"')), press(Key::character('"')), press(Key::character('"')),
                   press(Key::extended(keycode::f10))},
       "\"#\" \u00e7 \"\\\"\"*3 F10\n"},
      {"sixteen tokens a line",
       times(17, press(Key::character('1'))) + std::vector{press(space)} + times(16, press(Key::character('2'))) +
           std::vector{press(space)},
       "1*17 SPACE 2*16 SPACE\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(record(c.events), c.expected) << c.what;

  std::vector<Event> many;
  for (int i = 0; i < 17; ++i) many = many + std::vector{press(i % 2 ? space : right)};
  EXPECT_EQ(record(many),
            "RIGHT SPACE RIGHT SPACE RIGHT SPACE RIGHT SPACE RIGHT SPACE RIGHT SPACE RIGHT SPACE "
            "RIGHT SPACE\nRIGHT\n");
}

// The reader takes no repeat above maxRepeat: a longer run, or a longer
// counted wait, is written as several that it takes.
TEST(SessionRecorder, ARunLongerThanARepeatIsWrittenAsSeveral) {
  const struct {
    std::vector<Event> events;
    const char* expected;
  } cases[] = {
      {times(7, press(right)), "RIGHT*3 RIGHT*3 RIGHT\n"},
      {times(8, press(right)), "RIGHT*3 RIGHT*3 RIGHT RIGHT\n"},
      {times(6, press(right)), "RIGHT*3 RIGHT*3\n"},
      {times(7, brief()) + std::vector{press(space)}, "wait:3 wait:3 wait:1 SPACE\n"},
  };
  for (const auto& c : cases) {
    std::string settled;
    SessionRecorder recorder(
        "", [&](std::string_view s, std::string_view) { settled += s; }, false, 3);
    for (const Event& e : c.events) {
      if (e.kind == Event::Press)
        recorder.keyTaken(e.key);
      else
        recorder.emptyPoll(Wait::Brief);
    }
    recorder.finish();
    EXPECT_EQ(settled, c.expected);
  }
  // By default the longest is what the reader takes.
  std::string error;
  EXPECT_TRUE(checkKeyScript("F5*" + std::to_string(maxRepeat) + " wait:" + std::to_string(maxRepeat), error)) << error;
  EXPECT_FALSE(checkKeyScript("F5*" + std::to_string(maxRepeat + 1), error));
}

TEST(SessionRecorder, EveryTokenItWritesReadsBackAsItsKey) {
  std::vector<Key> keys;
  for (int c = 1; c < 256; ++c) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  for (int code = 1; code < 256; ++code) keys.push_back(Key::extended(code));
  int written = 0;
  for (const Key& key : keys) {
    const std::string token = keyToken(key);
    if (token.empty()) continue;
    ++written;
    KeyScript script;
    std::string error;
    ASSERT_TRUE(parseKeyScript(token + "*3", script, error)) << token << ": " << error;
    ASSERT_EQ(script.steps.size(), 1u) << token;
    const ScriptStep& step = script.steps[0];
    if (step.kind == ScriptStep::Type) {
      // A quoted text of the one character.
      EXPECT_EQ(step.text, std::string(1, static_cast<char>(key.ch))) << token;
    } else {
      EXPECT_EQ(step.kind, ScriptStep::Press) << token;
      EXPECT_EQ(step.key, key) << token;
    }
    EXPECT_EQ(step.repeat, 3u) << token;
  }
  // The printable characters but the blank, the named keys and the 128
  // characters beyond ASCII.
  EXPECT_EQ(written, 94 + 27 + 128);
}

TEST(KeyScriptRandomSource, SeedAndUniformBeforeTheFirstKey) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(parseKeyScript("# a lesson\nseed:4294967295 wait:3 dump:a RIGHT", script, error)) << error;
  EXPECT_EQ(script.steps[0].kind, ScriptStep::Random);
  EXPECT_EQ(script.steps[0].seed, 4294967295u);
  EXPECT_TRUE(script.steps[0].text.empty());
  ASSERT_TRUE(parseKeyScript("uniform:0.5,0.25 SPACE", script, error)) << error;
  EXPECT_EQ(script.steps[0].kind, ScriptStep::Random);
  EXPECT_EQ(script.steps[0].text, "0.5,0.25");
  // It costs no key of the budget.
  EXPECT_EQ(stepCost(script.steps[0]), 0u);

  const std::vector<std::pair<std::string, std::string>> refused = {
      {"SPACE\nseed:1", "line 2: token 'seed:1'"},
      {"\"ab\" seed:1", "token 'seed:1'"},
      {"CLICK:1,1 uniform:0.5", "token 'uniform:0.5'"},
      {"seed:1 uniform:0.5", "token 'uniform:0.5'"},
      {"seed:1 seed:1", "line 1: token 'seed:1': the random source goes once"},
      {"seed:1*2", "line 1: token 'seed:1*2'"},
      {"seed:4294967296", "token 'seed:4294967296'"},
      {"seed:-1", "token 'seed:-1'"},
      {"seed:", "token 'seed:'"},
      {"uniform:", "token 'uniform:'"},
  };
  for (const auto& [text, where] : refused) {
    EXPECT_FALSE(parseKeyScript(text, script, error)) << text;
    EXPECT_NE(error.find(where), std::string::npos) << text << ": " << error;
  }
}

TEST(LessonPlayer, PausesBeforeEachKeyAndRepeatsAtTwentyFiveASecond) {
  LessonPlayer player("seed:3 SPACE wait:2 dump:d RIGHT*3 \"ab\" CLICK:5,6 DRAG:1,2,3,4*2", 400);
  using A = LessonPlayer::Action;
  struct Want {
    A::Kind kind;
    Key key;
    int pause;
  };
  const std::vector<Want> want = {
      {A::Press, space, 400},
      {A::EmptyPoll, {}, 0},
      {A::EmptyPoll, {}, 0},
      {A::Dump, {}, 0},
      {A::Press, right, 400},
      {A::Press, right, 40},
      {A::Press, right, 40},
      {A::Press, Key::character('a'), 400},
      {A::Press, Key::character('b'), 40},
      {A::Pointer, {}, 400},
      {A::Pointer, {}, 400},
      {A::Pointer, {}, 40},
      {A::End, {}, 0},
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    const A a = player.next();
    EXPECT_EQ(a.kind, want[i].kind) << "action " << i;
    if (a.kind == A::Press) {
      EXPECT_EQ(a.key, want[i].key) << "action " << i;
    }
    if (a.kind == A::Press || a.kind == A::Pointer) {
      EXPECT_EQ(a.pauseMs, want[i].pause) << "action " << i;
    }
    if (a.kind == A::Pointer) {
      const bool click = i == 9;
      EXPECT_EQ(a.drag, !click) << "action " << i;
      EXPECT_EQ(std::vector({a.x1, a.y1, a.x2, a.y2}), click ? std::vector({5, 6, 5, 6}) : std::vector({1, 2, 3, 4}))
          << "action " << i;
    }
    if (a.kind == A::Dump) {
      EXPECT_EQ(a.name, "d");
    }
  }
}

// A backend on a clock of its own: the user's keys, pointer presses and
// closings of the window come at given times, posted to the input stage as
// a real backend posts them.
class FakeHost : public Backend {
 public:
  void pumpEvents() override {}
  void waitForInput(Wait kind) override {
    log += kind == Wait::Brief ? "b" : "f";
    advance(kind == Wait::Brief ? 1 : 1000);
  }
  void beep() override {}
  void sleepUpTo(int ms) override { advance(ms); }
  double nowMs() override { return now; }
  void lessonPlaying(bool playing) override { log += playing ? "[play]" : "[stop]"; }

  // The user presses key at time t.
  void userKey(double t, Key key) { pending.push_back({t, key}); }
  // The user clicks at time t (on a pixel the test's pointer knows).
  void userClick(double t) { pending.push_back({t, std::nullopt}); }
  // The user closes the window at time t.
  void userClose(double t) { pending.push_back({t, Key::extended(0)}); }

  std::string log;
  double now = 0;

 private:
  void advance(int ms) {
    const double until = now + ms;
    while (!pending.empty() && pending.front().first <= until) {
      now = pending.front().first;
      const std::optional<Key> key = pending.front().second;
      pending.erase(pending.begin());
      if (key && *key == Key::extended(0)) {
        postClose();
      } else if (key) {
        postKey(*key);
      } else {
        postPointer(PointerAction::press, 600, 300);
        postPointer(PointerAction::release, 600, 300);
      }
      return;  // an event ends the wait
    }
    now = until;
  }
  std::vector<std::pair<double, std::optional<Key>>> pending;
};

// Stands for keys as the program's pointer does, one a poll: a click at
// (X, Y) gives the digit X / 100, then the digit Y / 100; a drag's move
// adds '+'. It notes what it was given.
class DigitPointer final : public PointerListener {
 public:
  void pressed(int x, int y, const PointerDevice&) override {
    log += "press " + std::to_string(x) + "," + std::to_string(y) + " ";
    keys.push_back(Key::character(static_cast<std::uint8_t>('0' + x / 100)));
    keys.push_back(Key::character(static_cast<std::uint8_t>('0' + y / 100)));
  }
  void moved(int, int) override { keys.push_back(Key::character('+')); }
  void released(int, int) override {}
  bool nextKey(Key& key) override {
    if (keys.empty()) return false;
    key = keys.front();
    keys.erase(keys.begin());
    return true;
  }
  void forget() override { keys.clear(); }

  std::string log;
  std::vector<Key> keys;
};

// Polls as the program would and notes what each poll took.
std::string waits(FakeHost& host, int count, Wait kind = Wait::Forever) {
  std::string got;
  for (int i = 0; i < count; ++i) {
    const Key key = pollKey(kind);
    if (key.none()) {
      got += ".";
      continue;
    }
    got += key.kind == Key::Char ? std::string(1, static_cast<char>(key.ch)) : "<" + std::to_string(key.code) + ">";
    got += "@" + std::to_string(static_cast<int>(host.now)) + " ";
  }
  return got;
}

// The input stage below the keyboard's own polls: a lesson, a record, the
// user's keys and pointer.
class InputStageTest : public testing::Test {
 protected:
  void SetUp() override { resetMachine(); }
  void TearDown() override {
    services.reset();
    resetMachine();
  }
  // The stage with a lesson (when given) and the record of the session, as
  // its file would hold it (when asked for).
  void start(const char* lesson = nullptr, std::string* text = nullptr) {
    if (lesson != nullptr) player.emplace(lesson, 400);
    if (text != nullptr) recorder.emplace("seed:9", [text](std::string_view s, std::string_view) { *text += s; });
    services.emplace(Services{.backend = &host,
                              .input = {.translation = &pointer,
                                        .lesson = player ? &*player : nullptr,
                                        .lessonDumps = [this](const std::string& name) { dumps.push_back(name); },
                                        .recorder = recorder ? &*recorder : nullptr}});
  }
  void finish() {
    if (recorder) recorder->finish();
  }

  FakeHost host;
  DigitPointer pointer;
  std::optional<LessonPlayer> player;
  std::optional<SessionRecorder> recorder;
  std::vector<std::string> dumps;
  std::optional<ServicesScope> services;
};

TEST_F(InputStageTest, PlaysAtItsPaceAndGoesOnAsUsualAtTheEnd) {
  start("a wait:2 \"bc\" dump:x d");
  EXPECT_EQ(waits(host, 7), "a@400 ..b@802 c@842 d@1242 .");
  EXPECT_EQ(dumps, std::vector<std::string>{"x"});
  // wait:2 as two empty polls of a counted wait.
  EXPECT_EQ(host.log, "[play]bb[stop]f");
  EXPECT_FALSE(lessonPlaying());
}

TEST_F(InputStageTest, AKeyOfTheUserStopsTheLessonAndActs) {
  start("a b c");
  host.userKey(500, Key::character('z'));
  host.userKey(501, Key::character('y'));
  // The lesson's a, then z when the user pressed it, then the user's y;
  // b and c never come.
  EXPECT_EQ(waits(host, 4), "a@400 z@500 y@501 .");
  EXPECT_EQ(host.log, "[play][stop]ff");
}

// Closing the window ends the run when it comes, even in the middle of a
// lesson's pause (a minute at the longest pace), which it stops.
TEST_F(InputStageTest, AClosingDuringALessonsPauseActsAtOnce) {
  static FakeHost* closing;
  static double closedAt;
  closing = &host;
  closedAt = -1;
  player.emplace("a b", 60000);
  services.emplace(Services{.backend = &host, .input = {.lesson = &*player}, .close = [] { closedAt = closing->now; }});
  host.userClose(500);
  EXPECT_EQ(waits(host, 1), ".");
  EXPECT_EQ(closedAt, 500);
  EXPECT_FALSE(lessonPlaying());
  EXPECT_EQ(host.log, "[play][stop]");
}

TEST_F(InputStageTest, PlaysPointerActionsAsThePointerAtItsPace) {
  std::string text;
  start("a CLICK:120,340 DRAG:200,100,300,200 b", &text);
  // Each action after its pause; the keys it stands for come at once, one
  // a poll, as in a headless run.
  EXPECT_EQ(waits(host, 8), "a@400 1@800 3@800 2@1200 1@1200 +@1200 b@1600 .");
  EXPECT_EQ(pointer.log, "press 120,340 press 200,100 ");
  finish();
  // The record holds the keys the pointer stood for.
  EXPECT_EQ(text, "seed:9\na 1 3 2 1 + b\n");
}

TEST_F(InputStageTest, ThePointerOfTheUserStopsTheLessonAndIsRecordedAsItsKeys) {
  std::string text;
  start("a b c", &text);
  host.userClick(500);
  // What the click stands for comes at the poll where it came, at once.
  EXPECT_EQ(waits(host, 4), "a@400 6@500 3@500 .");
  EXPECT_EQ(host.log, "[play][stop]f");
  finish();
  EXPECT_EQ(text, "seed:9\na 6 3\n");
}

// Recorded or not, the user's keys wait for the program, one a poll: what
// the program does with them never depends on the record.
TEST_F(InputStageTest, KeysWaitForTheProgramOneAPollWhetherRecordedOrNot) {
  for (const bool recorded : {true, false}) {
    SCOPED_TRACE(recorded ? "recorded" : "not recorded");
    TearDown();
    SetUp();
    recorder.reset();
    host = FakeHost{};
    std::string text;
    start(nullptr, recorded ? &text : nullptr);
    // Typed while the program draws: held, not pressed.
    postKey(Key::character('1'));
    postKey(Key::character('2'));
    postKey(Key::character(1));  // no script holds it: no key of the program
    EXPECT_TRUE(machine.keyBuffer.empty());
    EXPECT_EQ(waits(host, 2, Wait::Brief), "1@0 2@0 ");
    EXPECT_EQ(waits(host, 3, Wait::Brief), "...");
    host.userKey(host.now + 0.5, space);
    EXPECT_EQ(waits(host, 1, Wait::Brief), " @3 ");
    // Keys held when the program empties its keyboard (F9, F10) are gone
    // too, as if they had been in its buffer, but F10, which the keyboard
    // keeps too; the record never has the others.
    postKey(Key::character('7'));
    postKey(Key::extended(keycode::f10));
    postKey(Key::character('8'));
    flushKeyboard();
    EXPECT_EQ(waits(host, 2), "<68>@3 .");
    finish();
    if (recorded) {
      EXPECT_EQ(text, "seed:9\n1 2 wait:3 SPACE F10\n");
    }
  }
}

TEST_F(InputStageTest, AWaitThatTakesThePointersKeyIsNoEmptyPoll) {
  std::string text;
  start(nullptr, &text);
  // Counted polls, then a click while the program waits: the poll at which
  // the click came gave its first key, so two empty polls went before it.
  host.userClick(2.5);
  EXPECT_EQ(waits(host, 5, Wait::Brief), "..6@2 3@2 .");
  finish();
  EXPECT_EQ(text, "seed:9\nwait:2 6 3 wait:1\n");
}

}  // namespace
