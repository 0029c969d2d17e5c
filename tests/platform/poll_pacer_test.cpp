#include "platform/poll_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Duration = PollPacer::Duration;
using Clock = PollPacer::Clock;

constexpr Duration poll = 1000us;
constexpr Duration longest = 100000us;
constexpr Duration noLimit = 1000000us;

// A counted wait of some polls on a clock moved by hand: each sleep lasts
// what it was asked, or `inputAfter` when input cuts it short (zero: never).
struct Waited {
  Duration elapsed{};
  int sleeps = 0;
};
Waited countedWait(PollPacer& pacer, Clock::time_point& now, int polls, Duration inputAfter = Duration::zero()) {
  Waited run;
  const Clock::time_point start = now;
  for (int k = 0; k < polls; ++k) {
    const Duration sleep = pacer.sleepFor(now, noLimit);
    if (sleep == Duration::zero()) continue;
    ++run.sleeps;
    now += inputAfter > Duration::zero() && inputAfter < sleep ? inputAfter : sleep;
    now += pacer.woke(now);
  }
  run.elapsed = std::chrono::duration_cast<Duration>(now - start);
  return run;
}

TEST(PollPacer, TenThousandPollsLastTheirTimeWithAHundredSleeps) {
  PollPacer pacer(poll, longest);
  Clock::time_point now{};
  const Waited run = countedWait(pacer, now, 10000);
  EXPECT_GE(run.elapsed, 10000 * poll);
  EXPECT_LT(run.elapsed, 10000 * poll + longest);
  EXPECT_EQ(run.sleeps, 100);
}

// Input that does not end the wait (the pointer moving) wakes every sleep
// early: each poll still lasts its millisecond, the time slept counts.
TEST(PollPacer, PollsCutShortByInputStillLastTheirTime) {
  for (const Duration inputAfter : {300us, 1000us, 2500us, 40000us}) {
    PollPacer pacer(poll, longest);
    Clock::time_point now{};
    const Waited run = countedWait(pacer, now, 5000, inputAfter);
    EXPECT_GE(run.elapsed, 5000 * poll) << inputAfter.count();
    EXPECT_LT(run.elapsed, 5000 * poll + inputAfter + poll) << inputAfter.count();
  }
}

TEST(PollPacer, SleepsNoLongerThanTheLimitUnlessThePollNeedsIt) {
  PollPacer pacer(poll, longest);
  Clock::time_point now{};
  EXPECT_EQ(pacer.sleepFor(now, 30000us), 30000us);
  now += 30000us;
  EXPECT_EQ(pacer.woke(now), Duration::zero());
  for (int k = 0; k < 29; ++k) EXPECT_EQ(pacer.sleepFor(now, noLimit), Duration::zero()) << k;
  // Something timed is due at once: the poll still sleeps its own time.
  EXPECT_EQ(pacer.sleepFor(now, Duration::zero()), poll);
}

// The time slept ahead belongs to the wait it was slept in: a key that ends
// it, or a pause between polls, and the next poll sleeps again.
TEST(PollPacer, TimeSleptAheadIsForgottenByAKeyOrAPause) {
  for (const bool key : {true, false}) {
    PollPacer pacer(poll, longest);
    Clock::time_point now{};
    now += pacer.sleepFor(now, noLimit);
    pacer.woke(now);
    ASSERT_EQ(pacer.sleepFor(now, noLimit), Duration::zero());
    if (key)
      pacer.forget();
    else
      now += longest + 1us;
    EXPECT_EQ(pacer.sleepFor(now, noLimit), longest) << key;
  }
}

}  // namespace
