/*
 * Turns a script into actions, one per call: the current step stays in step_ between calls, and
 * done_ counts what it has given until it is used up.
 */
#include "platform/lesson_player.h"

#include <utility>

LessonPlayer::LessonPlayer(std::string script, int paceMs) : reader_(std::move(script)), paceMs_(paceMs) {}

LessonPlayer::Action LessonPlayer::next() {
  Action action;
  for (;;) {
    if (!haveStep_) {
      std::string error;
      // Ends the lesson whatever error holds; the text is dropped.
      if (!reader_.next(step_, error)) return action;  // End
      haveStep_ = true;
      done_ = 0;
    }
    switch (step_.kind) {
      case ScriptStep::Random:
        haveStep_ = false;
        continue;
      case ScriptStep::Dump:
        haveStep_ = false;
        action.kind = Action::Dump;
        action.name = step_.name;
        return action;
      case ScriptStep::Wait:
        if (done_ < step_.repeat) {
          ++done_;
          action.kind = Action::EmptyPoll;
          return action;
        }
        haveStep_ = false;
        continue;
      case ScriptStep::Press: {
        // Two keys repeated 3 times make 6 presses: the first waits paceMs_, the other five
        // repeatMs. Without keys the total is 0, so the modulo is never reached.
        const std::uint64_t total = step_.repeat * step_.keys.size();
        if (done_ < total) {
          action.kind = Action::Press;
          action.key = step_.keys[done_ % step_.keys.size()];
          action.pauseMs = done_ == 0 ? paceMs_ : repeatMs;
          ++done_;
          return action;
        }
        haveStep_ = false;
        continue;
      }
    }
  }
}
