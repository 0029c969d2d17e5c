// Lessons and records below the program: the recorder's text, the tokens
// it writes, seed: and uniform: in a script, the paced player, and the
// session that holds the user's keys until the program waits.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/key_script.h"
#include "platform/keyboard.h"
#include "platform/lesson_player.h"
#include "platform/lesson_session.h"
#include "platform/machine.h"
#include "platform/session_recorder.h"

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
  SessionRecorder recorder("seed:1", [&](std::string_view s, std::string_view o) {
    settled += s;
    open = o;
  });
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
      {"# goes quoted; keys no script holds are left out",
       std::vector{press(Key::character('#')), press(Key::character(135)), press(Key::character('"')),
                   press(Key::extended(keycode::f10))},
       "\"#\" F10\n"},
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
    EXPECT_EQ(script.steps[0].keys, std::vector<Key>{key}) << token;
    EXPECT_EQ(script.steps[0].repeat, 3u) << token;
  }
  // The printable characters but the double quote and the blank, and the
  // named keys.
  EXPECT_EQ(written, 93 + 27);
}

TEST(KeyScriptRandomSource, SeedAndUniformBeforeTheFirstKey) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(parseKeyScript("# a lesson\nseed:4294967295 wait:3 dump:a RIGHT", script, error)) << error;
  EXPECT_EQ(script.steps[0].kind, ScriptStep::Random);
  EXPECT_EQ(script.steps[0].seed, 4294967295u);
  EXPECT_TRUE(script.steps[0].name.empty());
  ASSERT_TRUE(parseKeyScript("uniform:0.5,0.25 SPACE", script, error)) << error;
  EXPECT_EQ(script.steps[0].kind, ScriptStep::Random);
  EXPECT_EQ(script.steps[0].name, "0.5,0.25");

  const std::vector<std::pair<std::string, std::string>> refused = {
      {"SPACE\nseed:1", "line 2: token 'seed:1'"},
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
  LessonPlayer player("seed:3 SPACE wait:2 dump:d RIGHT*3 \"ab\"", 400);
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
      {A::End, {}, 0},
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    const A a = player.next();
    EXPECT_EQ(a.kind, want[i].kind) << "action " << i;
    if (a.kind == A::Press) {
      EXPECT_EQ(a.key, want[i].key) << "action " << i;
      EXPECT_EQ(a.pauseMs, want[i].pause) << "action " << i;
    }
    if (a.kind == A::Dump) {
      EXPECT_EQ(a.name, "d");
    }
  }
}

// A backend on a clock of its own: the user's keys come at given times.
class FakeHost : public LessonHost {
 public:
  explicit FakeHost(LessonSession& s) : session(s) {}
  void waitNormally(Wait kind) override {
    log += kind == Wait::Brief ? "b" : "f";
    advance(kind == Wait::Brief ? 1 : 1000);
  }
  void sleepUpTo(int ms) override { advance(ms); }
  double nowMs() override { return now; }
  void playingChanged(bool playing) override { log += playing ? "[play]" : "[stop]"; }

  // The user presses key at time t.
  void userKey(double t, Key key) { pending.push_back({t, key}); }

  LessonSession& session;
  std::string log;
  double now = 0;

 private:
  void advance(int ms) {
    const double until = now + ms;
    while (!pending.empty() && pending.front().first <= until) {
      now = pending.front().first;
      const Key key = pending.front().second;
      pending.erase(pending.begin());
      session.offerKey(key);
      return;  // an event ends the wait
    }
    now = until;
  }
  std::vector<std::pair<double, Key>> pending;
};

// Waits as the program would and notes what each wait handed over.
std::string waits(LessonSession& session, FakeHost& host, int count, Wait kind = Wait::Forever) {
  std::string got;
  for (int i = 0; i < count; ++i) {
    session.waitForInput(kind, host);
    if (machine.keyBuffer.empty()) {
      got += ".";
      continue;
    }
    const Key key = machine.keyBuffer.front();
    machine.keyBuffer.clear();
    got += key.kind == Key::Char ? std::string(1, static_cast<char>(key.ch)) : "<" + std::to_string(key.code) + ">";
    got += "@" + std::to_string(static_cast<int>(host.now)) + " ";
  }
  return got;
}

class LessonSessionTest : public testing::Test {
 protected:
  void SetUp() override { resetMachine(); }
  void TearDown() override { resetMachine(); }
};

TEST_F(LessonSessionTest, PlaysAtItsPaceAndGoesOnAsUsualAtTheEnd) {
  LessonSession session;
  session.play("a wait:2 \"bc\" dump:x d", 400);
  std::vector<std::string> dumps;
  session.setDumpWriter([&](const std::string& name) { dumps.push_back(name); });
  FakeHost host(session);
  EXPECT_EQ(waits(session, host, 7), "a@400 ..b@802 c@842 d@1242 .");
  EXPECT_EQ(dumps, std::vector<std::string>{"x"});
  EXPECT_EQ(host.log, "[play][stop]f");
  EXPECT_FALSE(session.holdsKeys());
}

TEST_F(LessonSessionTest, AKeyOfTheUserStopsTheLessonAndActs) {
  LessonSession session;
  session.play("a b c", 400);
  FakeHost host(session);
  host.userKey(500, Key::character('z'));
  host.userKey(501, Key::character('y'));
  // The lesson's a, then z when the user pressed it, then the user's y;
  // b and c never come.
  EXPECT_EQ(waits(session, host, 4), "a@400 z@500 y@501 .");
  EXPECT_EQ(host.log, "[play][stop]ff");
}

TEST_F(LessonSessionTest, WhileRecordingKeysWaitForTheProgramOneAPoll) {
  LessonSession session;
  std::string text;
  session.record(std::make_unique<SessionRecorder>("seed:9", [&](std::string_view s, std::string_view) { text += s; }));
  FakeHost host(session);
  // Typed while the program draws: held, not pressed.
  session.offerKey(Key::character('1'));
  session.offerKey(Key::character('2'));
  session.offerKey(Key::character(135));  // no script holds it: never reaches the program
  EXPECT_TRUE(machine.keyBuffer.empty());
  EXPECT_EQ(waits(session, host, 2, Wait::Brief), "1@0 2@0 ");
  EXPECT_EQ(waits(session, host, 3, Wait::Brief), "...");
  host.userKey(host.now + 0.5, space);
  EXPECT_EQ(waits(session, host, 1, Wait::Brief), " @3 ");
  // Keys held when the program empties its keyboard (F9, F10) are gone
  // too, as if they had been in its buffer; the record never has them.
  setLessonSession(&session);
  session.offerKey(Key::character('7'));
  flushKeyboard();
  setLessonSession(nullptr);
  EXPECT_EQ(waits(session, host, 1), ".");
  session.finish();
  EXPECT_EQ(text, "seed:9\n1 2 wait:3 SPACE\n");
}

}  // namespace
