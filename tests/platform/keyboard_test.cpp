/*
 * Presses keys and checks whether each one runs an armed handler or comes out of the key poll. A
 * press of an armed function key waits until a poll point, and pollKey is one itself, so handlers
 * run from inside the polls. The handlers write their names to a shared log, which shows both
 * whether and in what order they ran. The last tests install a backend that supplies keys while
 * the program waits.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/services.h"

namespace {

// The handlers are plain functions with nowhere to carry state, so they log here. SetUp must empty
// it, or one test's calls would show in the next.
std::vector<std::string> calls;

void onF1() { calls.push_back("F1"); }
void onF3() { calls.push_back("F3"); }
void onF8() { calls.push_back("F8"); }

// F1's handler presses F3 and F9 and reaches a poll point before it ends.
void onF1PressingOthers() {
  // F3 waits until this handler has ended, while F8 runs inside its pollPoint. With both armed the
  // log reads F1 begins, F8, F1 ends, F3.
  calls.push_back("F1 begins");
  pressKey(Key::extended(functionKeyCode(3)));
  pressKey(Key::extended(functionKeyCode(8)));
  pollPoint();
  calls.push_back("F1 ends");
}

class Traps : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMachine();
    calls.clear();
  }
};

TEST_F(Traps, ArmedKeyIsConsumedAndItsHandlerRunsAtThePollPoint) {
  armKey(1, onF1);
  pressKey(Key::extended(functionKeyCode(1)));
  EXPECT_TRUE(calls.empty()) << "nothing runs before a poll point";
  EXPECT_TRUE(pollKey().none()) << "the press never reaches the key poll";
  EXPECT_EQ(calls, std::vector<std::string>{"F1"});
}

TEST_F(Traps, DisarmedKeyReachesThePollAsItsExtendedCodeAndKeepsItsHandler) {
  armKey(1, onF1);
  disarmKey(1);
  pressKey(Key::extended(functionKeyCode(1)));
  EXPECT_EQ(pollKey(), Key::extended(59));
  EXPECT_TRUE(calls.empty());
  // With no handler given, armKey brings back the one kept since before the disarming.
  armKey(1);
  EXPECT_EQ(machine.traps.at(1).handler, &onF1);
  pressKey(Key::extended(functionKeyCode(1)));
  pollPoint();
  EXPECT_EQ(calls, std::vector<std::string>{"F1"});
}

TEST_F(Traps, KeyDisarmedBetweenPressAndPollPointGoesToTheBuffer) {
  armKey(3, onF3);
  pressKey(Key::extended(functionKeyCode(3)));
  machine.traps[3].armed = false;  // as a handler running first would do
  // Handler or buffer is decided at the poll, not at the press: F3 was armed when pressed, yet
  // comes out as 61, which is 58 + 3.
  EXPECT_EQ(pollKey(), Key::extended(61));
  EXPECT_TRUE(calls.empty());
}

TEST_F(Traps, ActivityKeyPressedDuringAnotherHandlerRunsAfterItButF8AtOnce) {
  armKey(1, onF1PressingOthers);
  armKey(3, onF3);
  armKey(8, onF8);
  pressKey(Key::extended(functionKeyCode(1)));
  pollPoint();
  EXPECT_EQ(calls, (std::vector<std::string>{"F1 begins", "F8", "F1 ends", "F3"}));
}

TEST_F(Traps, OrdinaryKeysAndUntrappedFunctionKeysGoToTheBufferInOrder) {
  armKey(1, onF1);
  pressKey(Key::character('a'));
  pressKey(Key::extended(functionKeyCode(5)));
  pressKey(Key::extended(keycode::home));
  EXPECT_EQ(pollKey(), Key::character('a'));
  EXPECT_EQ(pollKey(), Key::extended(63));
  EXPECT_EQ(pollKey(), Key::extended(keycode::home));
  EXPECT_TRUE(pollKey().none());
}

TEST_F(Traps, TheBufferHoldsFifteenPressesAndLosesTheRest) {
  for (int i = 0; i < 40; ++i) pressKey(Key::character(static_cast<std::uint8_t>('a' + i % 26)));
  int got = 0;
  while (!pollKey().none()) ++got;
  EXPECT_EQ(got, 15);
}

TEST_F(Traps, PollShieldHoldsHandlersBack) {
  armKey(1, onF1);
  pressKey(Key::extended(functionKeyCode(1)));
  {
    // The shield lasts for its scope. The press stays pending meanwhile and runs at the first poll
    // point after the closing brace.
    PollShield shield;
    pollPoint();
    EXPECT_TRUE(calls.empty());
  }
  pollPoint();
  EXPECT_EQ(calls, std::vector<std::string>{"F1"});
}

TEST_F(Traps, FlushForgetsWaitingKeysAndTraps) {
  armKey(1, onF1);
  pressKey(Key::character('1'));
  pressKey(Key::extended(functionKeyCode(1)));
  flushKeyboard();
  EXPECT_TRUE(pollKey().none());
  EXPECT_TRUE(calls.empty());
}

void onF9() { calls.push_back("F9"); }
void onF10() { calls.push_back("F10"); }

TEST_F(Traps, FlushKeepsAPendingF10) {
  armKey(9, onF9);
  armKey(10, onF10);
  armKey(1, onF1);
  pressKey(Key::extended(functionKeyCode(1)));
  pressKey(Key::extended(functionKeyCode(10)));
  pressKey(Key::character('1'));
  pressKey(Key::extended(functionKeyCode(9)));
  // F1, F9 and the character are forgotten; F10, pressed between them, still runs at the poll that
  // follows.
  flushKeyboard();
  EXPECT_TRUE(pollKey().none());
  EXPECT_EQ(calls, std::vector<std::string>{"F10"});
}

// Feeds its keys one at each wait.
class FeedingBackend : public Backend {
 public:
  explicit FeedingBackend(std::vector<Key> keys) : keys_(std::move(keys)) {}
  void pumpEvents() override {}
  void waitForInput(Wait) override {
    ++waits;
    if (next_ < keys_.size()) pressKey(keys_[next_++]);
  }
  void beep() override {}
  int waits = 0;

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

TEST_F(Traps, PollUntilOneOfIgnoresEveryOtherKeyAndLeavesTheRest) {
  // An extended key whose code is an accepted character's is not that
  // character; neither is a disarmed function key.
  FeedingBackend backend({Key::character('x'), Key::extended('1'), Key::extended(functionKeyCode(2)),
                          Key::character('3'), Key::character(13), Key::character('2'), Key::character('1')});
  const ServicesScope services({.backend = &backend});
  EXPECT_EQ(pollUntilOneOf("12"), '2');
  // '2' is the sixth key and each wait feeds one. The last '1' has not been fed yet, so the second
  // call gets it.
  EXPECT_EQ(backend.waits, 6);
  EXPECT_EQ(pollUntilOneOf("12"), '1');
  EXPECT_TRUE(machine.keyBuffer.empty());
}

TEST_F(Traps, PollUntilOneOfRunsTheTrapsWhileItWaits) {
  armKey(8, onF8);
  FeedingBackend backend({Key::extended(functionKeyCode(8)), Key::character('5')});
  const ServicesScope services({.backend = &backend});
  EXPECT_EQ(pollUntilOneOf("5"), '5');
  EXPECT_EQ(calls, std::vector<std::string>{"F8"});
}

}  // namespace
