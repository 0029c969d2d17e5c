/*
 * Unrolls each script token into single steps, keeping the token in step_ and the number already
 * given in done_ between calls. A counted token is dropped only when a later call finds done_ at
 * its stepCost; the loop then reads the next one. Tokens that give no step are passed over in the
 * same loop.
 */
#include "platform/script/script_cursor.h"

const ScriptCursor::Step& ScriptCursor::next() {
  Step& out = out_;
  for (;;) {
    if (!haveStep_) {
      std::string error;
      if (!reader_.next(step_, error)) {
        out.kind = Step::End;
        return out;
      }
      haveStep_ = true;
      done_ = 0;
    }
    const bool more = done_ < stepCost(step_);
    out.first = done_ == 0;
    switch (step_.kind) {
      case ScriptStep::Random:  // taken before the program started
      case ScriptStep::Language:
      case ScriptStep::Extensions:
      case ScriptStep::Data:
        break;
      case ScriptStep::Dump:
        haveStep_ = false;
        out.kind = Step::Dump;
        out.name = step_.text;
        return out;
      case ScriptStep::Wait:
        if (!more) break;
        ++done_;
        out.kind = Step::EmptyPoll;
        return out;
      case ScriptStep::Press:
        if (!more) break;
        ++done_;
        out.kind = Step::Press;
        out.key = step_.key;
        return out;
      case ScriptStep::Type:
        if (!more) break;
        out.kind = Step::Press;
        // The modulo starts the text over: with "ab" and a cost of 4, done_ 0 to 3 gives a, b, a,
        // b.
        out.key = Key::character(static_cast<std::uint8_t>(step_.text[done_ % step_.text.size()]));
        ++done_;
        return out;
      case ScriptStep::Pointer:
        if (!more) break;
        ++done_;
        out.kind = Step::Pointer;
        out.x1 = step_.x1;
        out.y1 = step_.y1;
        out.x2 = step_.x2;
        out.y2 = step_.y2;
        out.drag = step_.drag;
        return out;
    }
    haveStep_ = false;
  }
}
