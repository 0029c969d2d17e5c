#pragma once

#include <cstdint>
#include <string>

#include "platform/key.h"
#include "platform/script/key_script.h"

// A key script as the steps a run takes, one at a time: a key, an empty
// poll, a pointer action, a dump, the end. The headless driver takes them
// as they come; a lesson puts a pause before each (LessonPlayer). The
// script must have been checked.
class ScriptCursor {
 public:
  struct Step {
    enum Kind : std::uint8_t { Press, EmptyPoll, Pointer, Dump, End };
    Kind kind = End;
    Key key;             // Press
    bool first = false;  // Press, Pointer: the first of its token (not the later keys of a repeat or a text)
    std::string name;    // Dump
    // Pointer: pressed at (x1, y1), released at (x2, y2); moved there if a drag.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool drag = false;
  };

  explicit ScriptCursor(KeyScriptReader reader) : reader_(std::move(reader)) {}
  // Valid until the next call.
  const Step& next();
  // The line of the token the last step came from.
  int line() const { return step_.line; }

 private:
  KeyScriptReader reader_;
  Step out_;
  ScriptStep step_;
  bool haveStep_ = false;
  std::uint64_t done_ = 0;  // keys, polls or pointer actions of the token already given
};
