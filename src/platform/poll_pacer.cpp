/*
 * Banks the time a sleep runs past its poll and pays later polls from it; after a nonzero
 * sleepFor, woke settles the account.
 */
#include "platform/poll_pacer.h"

#include <algorithm>

PollPacer::Duration PollPacer::sleepFor(Clock::time_point now, Duration limit) {
  if (now - last_ > longest_) ahead_ = Duration::zero();
  if (ahead_ >= poll_) {
    ahead_ -= poll_;
    last_ = now;
    return Duration::zero();
  }
  asleep_ = now;
  return std::max(std::min(longest_, limit), poll_ - ahead_);
}

PollPacer::Duration PollPacer::woke(Clock::time_point now) {
  const Duration slept = std::chrono::duration_cast<Duration>(now - asleep_);
  const Duration available = ahead_ + std::max(slept, Duration::zero());
  if (available < poll_) {
    ahead_ = Duration::zero();
    // Set ahead of now, so the remainder still to wait isn't counted as a pause.
    last_ = now + (poll_ - available);
    return poll_ - available;
  }
  // With 1 ms polls, a 10 ms sleep leaves 9 ms: nine polls pass at once.
  ahead_ = available - poll_;
  last_ = now;
  return Duration::zero();
}
