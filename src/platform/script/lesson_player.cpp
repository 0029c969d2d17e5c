/*
 * Copies the cursor's step and adds a pause, which stays 0 for polls, dumps and the end.
 */
#include "platform/script/lesson_player.h"

#include <utility>

LessonPlayer::Action LessonPlayer::next() {
  Action action;
  static_cast<ScriptCursor::Step&>(action) = cursor_.next();
  if (action.kind == Action::Press || action.kind == Action::Pointer)
    action.pauseMs = action.first ? paceMs_ : repeatMs;
  return action;
}
