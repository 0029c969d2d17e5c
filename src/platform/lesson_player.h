#pragma once

#include <string>

#include "platform/headless/key_script.h"
#include "platform/key.h"

// Steps through a lesson (a key script) at a pace people can follow: a
// pause before each key, the keys of a repeat or a quoted text at about 25
// a second, wait:N as N empty polls. The script must have been checked.
class LessonPlayer {
 public:
  struct Action {
    enum Kind { Press, EmptyPoll, Dump, End };
    Kind kind = End;
    Key key;
    int pauseMs = 0;   // Press: how long to show the screen before the key
    std::string name;  // Dump
  };

  LessonPlayer(std::string script, int paceMs);
  Action next();

  static constexpr int repeatMs = 40;

 private:
  KeyScriptReader reader_;
  int paceMs_;
  ScriptStep step_;
  bool haveStep_ = false;
  std::uint64_t done_ = 0;  // keys or polls of the step already given
};
