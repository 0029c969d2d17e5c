#pragma once

#include <cstdint>
#include <string>

#include "platform/script/key_script.h"
#include "platform/key.h"

// Steps through a lesson (a key script) at a pace people can follow: a
// pause before each key or pointer action, the keys of a repeat or a
// quoted text at about 25 a second, wait:N as N empty polls. The script
// must have been checked.
class LessonPlayer {
 public:
  struct Action {
    enum Kind { Press, Pointer, EmptyPoll, Dump, End };
    Kind kind = End;
    Key key;           // Press
    int pauseMs = 0;   // Press, Pointer: how long to show the screen before it
    std::string name;  // Dump
    // Pointer: pressed at (x1, y1), released at (x2, y2); moved there if a drag.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool drag = false;
  };

  LessonPlayer(std::string script, int paceMs);
  Action next();

  static constexpr int repeatMs = 40;

 private:
  KeyScriptReader reader_;
  int paceMs_;
  ScriptStep step_;
  bool haveStep_ = false;
  std::uint64_t done_ = 0;  // keys, polls or pointer actions of the step already given
};
