/*
 * Pulls steps from the cursor until one ends a wait, passing dumps to the callback on the way. An
 * empty poll posts nothing but still returns true.
 */
#include "platform/script/script_delivery.h"

#include "platform/input_stage.h"

bool deliverNextStep(ScriptCursor& cursor, const std::function<void(const std::string& name)>& dump) {
  for (;;) {
    const ScriptCursor::Step& step = cursor.next();
    switch (step.kind) {
      case ScriptCursor::Step::Press:
        postKey(step.key);
        return true;
      case ScriptCursor::Step::EmptyPoll:
        return true;
      case ScriptCursor::Step::Pointer:
        postPointer(PointerAction::press, step.x1, step.y1);
        // The move comes before the release, so a drag arrives while still pressed.
        if (step.drag) postPointer(PointerAction::move, step.x2, step.y2);
        postPointer(PointerAction::release, step.x2, step.y2);
        return true;
      case ScriptCursor::Step::Dump:
        if (dump) dump(step.name);
        continue;
      case ScriptCursor::Step::End:
        return false;
    }
  }
}
