#include "platform/script/lesson_player.h"

#include <utility>

LessonPlayer::LessonPlayer(std::string script, int paceMs) : reader_(std::move(script)), paceMs_(paceMs) {}

LessonPlayer::Action LessonPlayer::next() {
  Action action;
  for (;;) {
    if (!haveStep_) {
      std::string error;
      if (!reader_.next(step_, error)) return action;  // End
      haveStep_ = true;
      done_ = 0;
    }
    const bool more = done_ < stepCost(step_);
    action.pauseMs = done_ == 0 ? paceMs_ : repeatMs;
    switch (step_.kind) {
      case ScriptStep::Random:
        break;
      case ScriptStep::Dump:
        haveStep_ = false;
        action.kind = Action::Dump;
        action.name = step_.text;
        action.pauseMs = 0;
        return action;
      case ScriptStep::Wait:
        if (!more) break;
        ++done_;
        action.kind = Action::EmptyPoll;
        action.pauseMs = 0;
        return action;
      case ScriptStep::Press:
        if (!more) break;
        ++done_;
        action.kind = Action::Press;
        action.key = step_.key;
        return action;
      case ScriptStep::Type:
        if (!more) break;
        action.kind = Action::Press;
        action.key = Key::character(static_cast<std::uint8_t>(step_.text[done_ % step_.text.size()]));
        ++done_;
        return action;
      case ScriptStep::Pointer:
        if (!more) break;
        ++done_;
        action.kind = Action::Pointer;
        action.x1 = step_.x1;
        action.y1 = step_.y1;
        action.x2 = step_.x2;
        action.y2 = step_.y2;
        action.drag = step_.drag;
        return action;
    }
    haveStep_ = false;
  }
}
