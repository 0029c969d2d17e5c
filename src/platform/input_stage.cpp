#include "platform/input_stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/key_press.h"
#include "platform/screen_render.h"
#include "platform/script/lesson_player.h"
#include "platform/script/session_recorder.h"

namespace {

// Keys typed far ahead of the program are lost, as the keyboard buffer
// loses them.
constexpr std::size_t heldCapacity = 64;

// The user's keys waiting for the program, oldest first.
class HeldKeys {
 public:
  bool empty() const { return count_ == 0; }
  void push(Key key) {
    if (count_ < keys_.size()) keys_[(first_ + count_++) % keys_.size()] = key;
  }
  Key pop() {
    const Key key = keys_[first_];
    first_ = (first_ + 1) % keys_.size();
    --count_;
    return key;
  }
  // Keeps only the keys that pass.
  template <typename Keep>
  void keepOnly(Keep keep) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count_; ++k) {
      const Key key = keys_[(first_ + k) % keys_.size()];
      if (keep(key)) keys_[(first_ + kept++) % keys_.size()] = key;
    }
    count_ = kept;
  }

 private:
  std::array<Key, heldCapacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

struct Stage {
  InputSetup setup;
  HeldKeys held;
  bool pointerDown = false;                  // a press inside the image, not yet released
  std::optional<LessonPlayer::Action> next;  // the lesson's action due
  double dueAt = 0;
  bool handed = false;      // a key was handed at this poll
  std::uint64_t taken = 0;  // keys handed to the program
};

Stage stage;

void stopLesson() {
  if (stage.setup.lesson == nullptr) return;
  stage.setup.lesson = nullptr;
  stage.next.reset();
  currentBackend().lessonPlaying(false);
}

// The pointer's events into its translation, whoever moved it.
void forwardPointer(PointerAction action, int x, int y, const PointerDevice& device) {
  PointerListener* translation = stage.setup.translation;
  if (translation == nullptr) return;
  switch (action) {
    case PointerAction::press:
      if (x < 0 || y < 0 || x >= renderWidth || y >= renderHeight) return;
      // A second press without a release (a lost event) ends the first.
      if (stage.pointerDown) translation->released(x, y);
      stage.pointerDown = true;
      translation->pressed(x, y, device);
      return;
    case PointerAction::move:
      if (stage.pointerDown) translation->moved(std::clamp(x, 0, renderWidth - 1), std::clamp(y, 0, renderHeight - 1));
      return;
    case PointerAction::release:
      if (!stage.pointerDown) return;
      stage.pointerDown = false;
      translation->released(std::clamp(x, 0, renderWidth - 1), std::clamp(y, 0, renderHeight - 1));
      return;
  }
}

// The program takes a key: pressed as a key of the keyboard, and recorded.
void hand(Key key) {
  ++stage.taken;
  pressKey(key);
  if (stage.setup.recorder != nullptr) stage.setup.recorder->keyTaken(key);
  stage.handed = true;
}

bool handPointerKey() {
  Key key;
  if (stage.setup.translation == nullptr || !stage.setup.translation->nextKey(key)) return false;
  hand(key);
  return true;
}

// Waits out the pause before the lesson's action due; false when the user
// took over meanwhile.
bool pauseBeforeAction() {
  Backend& backend = currentBackend();
  for (double left = stage.dueAt - backend.nowMs(); left > 0; left = stage.dueAt - backend.nowMs()) {
    backend.sleepUpTo(static_cast<int>(std::ceil(left)));
    if (!lessonPlaying()) return false;
  }
  return true;
}

enum class Played { step, ended, takenOver };

// One empty poll's worth of the lesson.
Played playStep() {
  for (;;) {
    if (!stage.next) {
      stage.next = stage.setup.lesson->next();
      stage.dueAt = currentBackend().nowMs() + stage.next->pauseMs;
    }
    const LessonPlayer::Action action = *stage.next;
    switch (action.kind) {
      case LessonPlayer::Action::End:
        stopLesson();
        return Played::ended;
      case LessonPlayer::Action::Dump:
        if (stage.setup.lessonDumps) stage.setup.lessonDumps(action.name);
        stage.next.reset();
        continue;
      case LessonPlayer::Action::EmptyPoll:
        // A real empty poll, as in a counted wait.
        currentBackend().waitForInput(Wait::Brief);
        if (!lessonPlaying()) return Played::takenOver;
        stage.next.reset();
        return Played::step;
      case LessonPlayer::Action::Press:
        if (!pauseBeforeAction()) return Played::takenOver;
        stage.next.reset();
        hand(action.key);
        return Played::step;
      case LessonPlayer::Action::Pointer:
        if (!pauseBeforeAction()) return Played::takenOver;
        stage.next.reset();
        // As a key script gives it: the keys it stands for come at this
        // poll and the ones after.
        forwardPointer(PointerAction::press, action.x1, action.y1, {});
        if (action.drag) forwardPointer(PointerAction::move, action.x2, action.y2, {});
        forwardPointer(PointerAction::release, action.x2, action.y2, {});
        return Played::step;
    }
  }
}

}  // namespace

void postKey(Key key) {
  // A key that no script can write is no key of the program: a record
  // replays what the program took, and it would be missing there.
  if (keyToken(key).empty()) return;
  // A key of the user stops a lesson; it and the ones after are the user's.
  stopLesson();
  stage.held.push(key);
}

void postPointer(PointerAction action, int x, int y, const PointerDevice& device) {
  if (action == PointerAction::press) stopLesson();
  forwardPointer(action, x, y, device);
}

// Closing ends the run: a lesson stops then, not once its pause is over.
void postClose() {
  stopLesson();
  requestClose();
}

bool handOverAtEmptyPoll(Wait kind) {
  stage.handed = false;
  if (handPointerKey()) return true;
  const Played played = stage.setup.lesson != nullptr ? playStep() : Played::ended;
  if (stage.handed) return true;
  if (played != Played::step) {
    // A user who took over during a pause has acted at this poll already:
    // the key is held, or what the pointer stands for comes next.
    if (stage.held.empty() && played != Played::takenOver) currentBackend().waitForInput(kind);
    if (!stage.held.empty()) {
      hand(stage.held.pop());
      return true;
    }
  }
  if (handPointerKey()) return true;
  if (stage.setup.recorder != nullptr) stage.setup.recorder->emptyPoll(kind);
  return false;
}

void forgetHeldInput() {
  // A pending F10 stays, as in the keyboard's own list.
  stage.held.keepOnly([](const Key& key) { return key == Key::extended(keycode::f10); });
  if (stage.setup.translation != nullptr) stage.setup.translation->forget();
}

void setInput(InputSetup setup) {
  // A lesson still playing when a run ends has stopped.
  stopLesson();
  stage = Stage{};
  stage.setup = std::move(setup);
  // What the pointer had to give belongs to an earlier run.
  if (stage.setup.translation != nullptr) stage.setup.translation->forget();
  if (stage.setup.lesson != nullptr) currentBackend().lessonPlaying(true);
}

bool lessonPlaying() { return stage.setup.lesson != nullptr; }

std::uint64_t keysTaken() { return stage.taken; }

void completeRecord() {
  if (stage.setup.recorder != nullptr) stage.setup.recorder->finish();
}
