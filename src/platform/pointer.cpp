#include "platform/pointer.h"

#include <algorithm>

#include "platform/screen_render.h"

namespace {

PointerListener* listener = nullptr;
bool pressed = false;  // a press inside the image, not yet released

int clampX(int x) { return std::clamp(x, 0, renderWidth - 1); }
int clampY(int y) { return std::clamp(y, 0, renderHeight - 1); }

}  // namespace

void setPointerListener(PointerListener* l) {
  listener = l;
  pressed = false;
}

void pointerPressed(int x, int y, const PointerDevice& device) {
  if (listener == nullptr || x < 0 || y < 0 || x >= renderWidth || y >= renderHeight) return;
  // A second press without a release (a lost event) ends the first.
  if (pressed) listener->released(x, y);
  pressed = true;
  listener->pressed(x, y, device);
}

void pointerMoved(int x, int y) {
  if (listener != nullptr && pressed) listener->moved(clampX(x), clampY(y));
}

void pointerReleased(int x, int y) {
  if (listener == nullptr || !pressed) return;
  pressed = false;
  listener->released(clampX(x), clampY(y));
}

bool nextPointerKey(Key& key) { return listener != nullptr && listener->nextKey(key); }

void forgetPointerInput() {
  if (listener != nullptr) listener->forget();
}
