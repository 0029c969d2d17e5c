#pragma once

#include <string>

#include "platform/script/script_cursor.h"

// Steps through a lesson (a key script) at a pace people can follow: a
// pause before each key or pointer action, the keys of a repeat or a
// quoted text at about 25 a second, wait:N as N empty polls. The script
// must have been checked.
class LessonPlayer {
 public:
  struct Action : ScriptCursor::Step {
    int pauseMs = 0;  // Press, Pointer: how long to show the screen before it
  };

  LessonPlayer(std::string script, int paceMs) : cursor_(KeyScriptReader(std::move(script))), paceMs_(paceMs) {}
  Action next();

  static constexpr int repeatMs = 40;

 private:
  ScriptCursor cursor_;
  int paceMs_;
};
