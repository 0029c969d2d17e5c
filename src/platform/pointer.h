#pragma once

#include "platform/key.h"

// Mouse, touch and pen, in pixels of the 640 x 400 screen image. A backend
// posts the presses, moves and releases of the one pointer it follows to
// the input stage; the program's translation turns them into the keys they
// stand for, which reach the program one at a time as it waits for a key
// (an empty poll), never through the keyboard buffer.

enum class PointerKind { mouse, touch, pen };

// What made a press. A finger's reach is set in the page's CSS pixels, so
// it needs their size: where none is known (the window, a key script) a
// press keeps the mouse's rules whatever made it.
struct PointerDevice {
  PointerKind kind = PointerKind::mouse;
  float cssPerImagePixel = 0;  // CSS pixels per pixel of the image; 0: unknown
};

class PointerListener {
 public:
  virtual ~PointerListener() = default;
  virtual void pressed(int x, int y, const PointerDevice& device) = 0;
  virtual void moved(int x, int y) = 0;
  virtual void released(int x, int y) = 0;
  // At an empty poll: the next key the pointer stands for, if one is due.
  virtual bool nextKey(Key& key) = 0;
  // Drops what the pointer still had to give (F9 and F10 flush the keys).
  virtual void forget() = 0;
};
