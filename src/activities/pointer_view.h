#pragma once

#include "graphics/cursors.h"

// What the activities show the pointer's translation (shell/pointer_input),
// beside the keys a wait takes (KeyWait): where a cursor is and what it
// does, and how the answers stand. Publishing changes none of their steps.

enum class CursorTask {
  none,
  placing,   // a point of a user-built cloud: arrows and END
  looking,   // a point to move: arrows and HOME
  carrying,  // the captured point: arrows and END
};

struct PointerView {
  CursorTask task = CursorTask::none;
  const CursorPosition* position = nullptr;  // the activity's own, while it waits
  bool answersOnLines = false;               // each answer of the wait on a line of its own
  bool lineTurning = false;                  // "+" and "-" turn a line through the mean point
};

const PointerView& pointerView();

// Publishes a view for as long as it lives.
class ShownToPointer {
 public:
  explicit ShownToPointer(const PointerView& view);
  ~ShownToPointer();
  ShownToPointer(const ShownToPointer&) = delete;
  ShownToPointer& operator=(const ShownToPointer&) = delete;

 private:
  PointerView previous_;
};
