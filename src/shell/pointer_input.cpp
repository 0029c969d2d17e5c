#include "shell/pointer_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "activities/fit_line_exercise.h"
#include "activities/pointer_view.h"
#include "graphics/cursors.h"
#include "graphics/plot_area.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screen_render.h"
#include "platform/screen_text.h"
#include "stats/point_cloud.h"

namespace {

constexpr int scale = imageScale;
// A point within this many graphics pixels of the click is the one meant.
constexpr int pointReach = 3;
// A finger's reach, in CSS pixels: a point or a target this near is meant.
constexpr float touchReach = 22;
// A press that moves this far (image pixels) is a drag, not a click: a
// finger is never quite still.
constexpr int dragDistance = 2 * scale;
// More keys than any walk of the cursor to one place needs.
constexpr int maxSteps = 1000;

struct Event {
  enum Kind { press, move, release } kind;
  int x, y;                   // image pixels
  PointerDevice device = {};  // of a press
};

bool takesCharacter(std::uint8_t c) {
  const KeyWait& wait = currentKeyWait();
  return wait.anyKey || wait.characters.find(static_cast<char>(c)) != std::string_view::npos;
}

// Whether the program takes the key where it waits now.
bool takes(const Key& key) {
  const KeyWait& wait = currentKeyWait();
  if (key.kind == Key::Char) return takesCharacter(key.ch);
  // A function key is taken by its armed trap.
  if (key.code >= keycode::f1 && key.code <= keycode::f10) return keyArmed(key.code - keycode::f1 + 1);
  if (key.code == keycode::home) return wait.home || wait.anyKey;
  if (key.code == keycode::end) return wait.end || wait.anyKey;
  return wait.anyKey;
}

// A place on the screen that stands for a key.
struct Target {
  int left, top, right, bottom;  // image pixels, right and bottom exclusive
  Key key;
  bool namesKey = false;  // a line that names one key: the mouse on it gives that key or nothing
};

// What the screen offers the pointer now, in reading order, as the screens
// published it where they drew it. An answer takes its whole line while
// the answers stand on lines of their own, else its characters.
std::vector<Target> screenTargets() {
  std::vector<Target> targets;
  const bool answering = pointerView().answersOnLines;
  for (const ClickTarget& t : clickTargets()) {
    const bool wholeLine = t.kind == ClickTarget::Kind::answer && answering;
    const int left = wholeLine ? t.lineLeft : t.left;
    const int right = wholeLine ? t.lineRight : t.right;
    if (right <= left) continue;
    targets.push_back({left, t.top, right, t.bottom, t.key, t.kind == ClickTarget::Kind::namesKey});
  }
  return targets;
}

// The target the mouse is on: the first whose area holds the pixel.
const Target* targetAt(const std::vector<Target>& targets, int x, int y) {
  for (const Target& t : targets)
    if (x >= t.left && x < t.right && y >= t.top && y < t.bottom) return &t;
  return nullptr;
}

// From image pixel (x, y) to the nearest pixel of an area, in image pixels.
float distanceTo(int x, int y, int left, int top, int right, int bottom) {
  const int dx = std::max({left - x, 0, x - (right - 1)});
  const int dy = std::max({top - y, 0, y - (bottom - 1)});
  return std::hypot(static_cast<float>(dx), static_cast<float>(dy));
}

// The next arrow from a position towards a target, across first.
std::optional<Key> arrowTowards(CursorPosition from, CursorPosition to) {
  if (from.x < to.x) return Key::extended(keycode::right);
  if (from.x > to.x) return Key::extended(keycode::left);
  if (from.y < to.y) return Key::extended(keycode::down);
  if (from.y > to.y) return Key::extended(keycode::up);
  return std::nullopt;
}

// The point within reach of the graphics pixel that the cursor can take
// with HOME, as the cursor position that does; the nearest one, and of
// coinciding points the first.
std::optional<CursorPosition> pointNear(int gx, int gy) {
  int best = 0;
  float bestDistance = 0;
  for (int i = 1; i <= cloud.n; ++i) {
    // HOME captures a point only where the cursor's hot spot stands on it.
    if (!positionOnPoint(cloud.x[i], cloud.y[i])) continue;
    const float dx = cloud.x[i] - static_cast<float>(gx);
    const float dy = screenY(cloud.y[i]) - static_cast<float>(gy);
    const float d = dx * dx + dy * dy;
    if (d > static_cast<float>(pointReach * pointReach)) continue;
    if (best == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  if (best == 0) return std::nullopt;
  return positionOnPoint(cloud.x[best], cloud.y[best]);
}

// The point the cursor can take with HOME nearest to image pixel (x, y),
// within reach (image pixels) of the 2 x 2 pixels it stands on; of
// coinciding points the first. Its index, or 0.
int pointWithin(int x, int y, float reach, float& distance) {
  int best = 0;
  for (int i = 1; i <= cloud.n; ++i) {
    if (!positionOnPoint(cloud.x[i], cloud.y[i])) continue;
    const int left = scale * static_cast<int>(cloud.x[i]);
    const int top = scale * (plotBaseline - static_cast<int>(cloud.y[i]));
    const float d = distanceTo(x, y, left, top, left + scale, top + scale);
    if (d <= reach && (best == 0 || d < distance)) {
      best = i;
      distance = d;
    }
  }
  return best;
}

// The direction of image pixel (x, y) from the middle of the mean point's
// pixel, 2 x 2 pixels of the image (anticlockwise on the screen is
// positive); none right there.
std::optional<double> angleAt(int x, int y) {
  const double dx = x - (scale * static_cast<double>(stats.meanX) + 1);
  const double dy = (scale * (static_cast<double>(plotBaseline) - stats.meanY) + 1) - y;
  if (dx == 0 && dy == 0) return std::nullopt;
  return std::atan2(dy, dx);
}

class PointerInput final : public PointerListener {
 public:
  void pressed(int x, int y, const PointerDevice& device) override { events_.push_back({Event::press, x, y, device}); }
  void moved(int x, int y) override {
    // Only the latest place of a move matters.
    if (!events_.empty() && events_.back().kind == Event::move) {
      events_.back() = {Event::move, x, y};
      return;
    }
    events_.push_back({Event::move, x, y});
  }
  void released(int x, int y) override { events_.push_back({Event::release, x, y}); }

  bool nextKey(Key& key) override {
    if (events_.empty() && !single_ && gesture_.kind == Kind::none) return false;  // every empty poll asks
    for (int guard = 0; guard < 64; ++guard) {
      if (give(key)) return true;
      if (events_.empty()) return false;
      const Event event = events_.front();
      events_.pop_front();
      apply(event);
    }
    return false;
  }

  void forget() override {
    events_.clear();
    gesture_ = Gesture{};
    single_.reset();
  }

 private:
  enum class Kind { none, cursor, turning };

  struct Gesture {
    Kind kind = Kind::none;
    bool released = false;
    bool dragged = false;
    int pressX = 0, pressY = 0;
    int x = 0, y = 0;                       // where the pointer is, image pixels
    CursorTask task = CursorTask::none;     // what the cursor did at the press
    std::optional<CursorPosition> capture;  // the point to take with HOME
    bool captured = false;                  // HOME given
    std::optional<double> startAngle;       // none: pressed on the mean point
    int turned = 0;                         // "+" less "-" given
    int wanted = 0;
    int steps = 0;  // cursor keys given towards the present place
  };

  void apply(const Event& event) {
    switch (event.kind) {
      case Event::press:
        press(event.x, event.y, event.device);
        break;
      case Event::move:
        follow(event.x, event.y);
        break;
      case Event::release:
        follow(event.x, event.y);
        gesture_.released = true;
        if (gesture_.kind == Kind::none) gesture_ = Gesture{};
        break;
    }
  }

  void follow(int x, int y) {
    gesture_.x = x;
    gesture_.y = y;
    gesture_.steps = 0;  // a long drag is many walks
    if (std::abs(x - gesture_.pressX) > dragDistance || std::abs(y - gesture_.pressY) > dragDistance)
      gesture_.dragged = true;
    if (gesture_.kind != Kind::turning || !gesture_.startAngle) return;
    if (const std::optional<double> angle = angleAt(x, y)) {
      // The signed smallest angle turned since the press.
      double turn = *angle - *gesture_.startAngle;
      while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
      while (turn <= -std::numbers::pi) turn += 2 * std::numbers::pi;
      gesture_.wanted = static_cast<int>(std::trunc(turn / turningStep));
    }
  }

  void press(int x, int y, const PointerDevice& device) {
    gesture_ = Gesture{};
    gesture_.pressX = gesture_.x = x;
    gesture_.pressY = gesture_.y = y;
    const std::vector<Target> targets = screenTargets();
    if (device.kind != PointerKind::mouse && device.cssPerImagePixel > 0 &&
        touch(x, y, touchReach / device.cssPerImagePixel, targets))
      return;
    click(x, y, targets);
  }

  // A finger or a pen: the nearest of what the wait takes within reach
  // (image pixels), a target or a point to capture. False if none is.
  bool touch(int x, int y, float reach, const std::vector<Target>& targets) {
    const Target* nearest = nullptr;
    float distance = 0;
    for (const Target& t : targets) {
      if (!takes(t.key)) continue;
      const float d = distanceTo(x, y, t.left, t.top, t.right, t.bottom);
      if (d <= reach && (nearest == nullptr || d < distance)) {
        nearest = &t;
        distance = d;
      }
    }
    const PointerView& view = pointerView();
    if (machine.mode == ScreenMode::Graphics && view.task == CursorTask::looking && view.position != nullptr) {
      float pointDistance = 0;
      const int point = pointWithin(x, y, reach, pointDistance);
      if (point != 0 && (nearest == nullptr || pointDistance < distance)) {
        gesture_.kind = Kind::cursor;
        gesture_.task = view.task;
        gesture_.capture = positionOnPoint(cloud.x[point], cloud.y[point]);
        return true;
      }
    }
    if (nearest == nullptr) return false;
    single_ = nearest->key;
    return true;
  }

  // The mouse, and a finger beyond reach of everything: what lies exactly
  // under it.
  void click(int x, int y, const std::vector<Target>& targets) {
    const Target* hit = targetAt(targets, x, y);
    if (hit != nullptr && takes(hit->key)) {
      single_ = hit->key;
      return;
    }
    if (machine.mode == ScreenMode::Text) {
      if (currentKeyWait().anyKey) single_ = Key::character(keycode::space);
      return;
    }
    if (hit != nullptr && hit->namesKey) return;
    const int gx = x / scale;
    const int gy = y / scale;
    const bool plot = onPlot(gx, gy);
    const PointerView& view = pointerView();
    if (plot && view.task != CursorTask::none && view.position != nullptr) {
      gesture_.kind = Kind::cursor;
      gesture_.task = view.task;
      if (view.task == CursorTask::looking) gesture_.capture = pointNear(gx, gy);
      return;
    }
    if (plot && view.lineTurning && takesCharacter('+')) {
      gesture_.kind = Kind::turning;
      gesture_.startAngle = angleAt(x, y);
      return;
    }
    if (currentKeyWait().anyKey || takesCharacter(' ')) single_ = Key::character(keycode::space);
  }

  bool give(Key& key) {
    if (single_) {
      key = *single_;
      single_.reset();
      return true;
    }
    // A move or the release of the gesture under way counts at once: the
    // cursor heads for where the pointer is now.
    while (!events_.empty() && events_.front().kind != Event::press && gesture_.kind != Kind::none) {
      apply(events_.front());
      events_.pop_front();
    }
    if (gesture_.kind == Kind::cursor) return giveCursorKey(key);
    if (gesture_.kind == Kind::turning) return giveTurningKey(key);
    return false;
  }

  void finish() { gesture_ = Gesture{}; }

  bool giveCursorKey(Key& key) {
    const PointerView& view = pointerView();
    if (view.position == nullptr || ++gesture_.steps > maxSteps) {
      finish();
      return false;
    }
    const CursorPosition at = *view.position;
    if (gesture_.capture && !gesture_.captured) {
      if (view.task != CursorTask::looking) {
        finish();
        return false;
      }
      if (const auto arrow = arrowTowards(at, *gesture_.capture)) {
        key = *arrow;
        return true;
      }
      gesture_.captured = true;
      key = Key::extended(keycode::home);
      return true;
    }
    // The task the cursor has now must be the one this gesture drives: the
    // one at the press, or carrying once the point was captured.
    const CursorTask expected = gesture_.captured ? CursorTask::carrying : gesture_.task;
    if (view.task != expected) {
      finish();
      return false;
    }
    // A click on a point only captures it; a drag carries it on.
    if (gesture_.captured && !gesture_.dragged) {
      if (gesture_.released) finish();
      return false;
    }
    if (const auto arrow = arrowTowards(at, positionWithHotSpotAt(gesture_.x / scale, gesture_.y / scale))) {
      key = *arrow;
      return true;
    }
    if (!gesture_.released) return false;
    finish();
    if (view.task == CursorTask::looking) return false;
    key = Key::extended(keycode::end);
    return true;
  }

  bool giveTurningKey(Key& key) {
    if (!pointerView().lineTurning || !takesCharacter('+')) {
      finish();
      return false;
    }
    if (gesture_.wanted > gesture_.turned) {
      ++gesture_.turned;
      key = Key::character('+');
      return true;
    }
    if (gesture_.wanted < gesture_.turned) {
      --gesture_.turned;
      key = Key::character('-');
      return true;
    }
    if (gesture_.released) finish();
    return false;
  }

  std::deque<Event> events_;
  Gesture gesture_;
  std::optional<Key> single_;
};

PointerInput translation;

}  // namespace

PointerListener& pointerInput() { return translation; }
