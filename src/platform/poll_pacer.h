#pragma once

#include <chrono>

// The time of a counted wait's empty polls (the title screen's) for a
// backend with a clock. The wait is set in polls of at least `poll` each,
// but waking once a poll would cost a wake-up every millisecond: the backend
// sleeps up to `longest` at once instead (input still wakes it), and the
// polls that follow pass without sleeping until their count has caught up
// with the time slept. So N polls still last at least N times `poll`, and
// at most one sleep longer. Input that ends the wait forgets the time slept
// ahead, and so does a pause between two polls longer than `longest`: the
// polls after it belong to another wait.
class PollPacer {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = std::chrono::microseconds;

  PollPacer(Duration poll, Duration longest) : poll_(poll), longest_(longest) {}

  // At an empty poll: how long to sleep, up to `limit` unless the poll needs
  // more; zero when the poll was slept already and passes at once.
  Duration sleepFor(Clock::time_point now, Duration limit);
  // The sleep ended, when its time was up or input came: how much longer
  // this poll must still last (only when input cut its own time short).
  Duration woke(Clock::time_point now);
  // Input that ends the wait came, or the program waits otherwise.
  void forget() { ahead_ = Duration::zero(); }

 private:
  Duration poll_;
  Duration longest_;
  Duration ahead_{};            // slept, and not yet spent by polls
  Clock::time_point asleep_{};  // the sleep's start
  Clock::time_point last_{};    // the last poll's end
};
