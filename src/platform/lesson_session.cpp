#include "platform/lesson_session.h"

#include <cmath>
#include <utility>

#include "platform/keyboard.h"
#include "platform/pointer.h"

namespace {

LessonSession* sessionInUse = nullptr;

// Keys typed far ahead of the program are lost, as the keyboard buffer
// loses them.
constexpr std::size_t heldCapacity = 64;

}  // namespace

void setLessonSession(LessonSession* session) { sessionInUse = session; }

LessonSession* lessonSession() { return sessionInUse; }

void LessonSession::play(std::string script, int paceMs) { player_.emplace(std::move(script), paceMs); }

void LessonSession::record(std::unique_ptr<SessionRecorder> recorder) { recorder_ = std::move(recorder); }

void LessonSession::setDumpWriter(std::function<void(const std::string&)> writer) { dumpWriter_ = std::move(writer); }

void LessonSession::offerKey(Key key) {
  if (!holdsKeys()) {
    pressKey(key);
    return;
  }
  // A key that no script can write would make the record replay otherwise.
  if (recorder_ && keyToken(key).empty()) return;
  if (playing()) stopPlaying();
  if (held_.size() < heldCapacity) held_.push_back(key);
}

void LessonSession::userActed() {
  if (playing()) stopPlaying();
}

void LessonSession::stopPlaying() {
  player_.reset();
  next_.reset();
  if (host_ != nullptr) host_->playingChanged(false);
}

void LessonSession::hand(Key key) {
  pressKey(key);
  if (recorder_) recorder_->keyTaken(key);
}

// Waits out the pause before the action due; false when the user took over
// meanwhile.
bool LessonSession::pauseBeforeAction(LessonHost& host) {
  for (double left = dueAt_ - host.nowMs(); left > 0; left = dueAt_ - host.nowMs()) {
    host.sleepUpTo(static_cast<int>(std::ceil(left)));
    if (!playing()) return false;
  }
  return true;
}

// One empty poll's worth of the lesson.
LessonSession::Played LessonSession::playStep(LessonHost& host) {
  for (;;) {
    if (!next_) {
      next_ = player_->next();
      dueAt_ = host.nowMs() + next_->pauseMs;
    }
    switch (next_->kind) {
      case LessonPlayer::Action::End:
        stopPlaying();
        return Played::ended;
      case LessonPlayer::Action::Dump:
        if (dumpWriter_) dumpWriter_(next_->name);
        next_.reset();
        continue;
      case LessonPlayer::Action::EmptyPoll:
        // A real empty poll: about a millisecond, as in a counted wait.
        host.sleepUpTo(1);
        if (!playing()) return Played::takenOver;
        next_.reset();
        return Played::step;
      case LessonPlayer::Action::Press:
        if (!pauseBeforeAction(host)) return Played::takenOver;
        hand(next_->key);
        next_.reset();
        return Played::step;
      case LessonPlayer::Action::Pointer: {
        if (!pauseBeforeAction(host)) return Played::takenOver;
        // As the headless driver gives it: the keys it stands for come at
        // this poll and the ones after.
        const LessonPlayer::Action& a = *next_;
        pointerPressed(a.x1, a.y1);
        if (a.drag) pointerMoved(a.x2, a.y2);
        pointerReleased(a.x2, a.y2);
        next_.reset();
        return Played::step;
      }
    }
  }
}

void LessonSession::waitForInput(Wait kind, LessonHost& host) {
  if (host_ != &host) {
    host_ = &host;
    if (playing()) host.playingChanged(true);
  }
  const Played played = playing() ? playStep(host) : Played::ended;
  if (played == Played::step) return;
  // A user who took over during a pause has acted at this poll already:
  // the key is held, or what the pointer stands for comes next.
  if (held_.empty() && played != Played::takenOver) host.waitNormally(kind);
  if (held_.empty()) return;
  const Key key = held_.front();
  held_.pop_front();
  hand(key);
}

void LessonSession::forgetHeldKeys() {
  // A pending F10 stays, as in the keyboard's own list.
  std::erase_if(held_, [](const Key& key) { return key != Key::extended(keycode::f10); });
}

void LessonSession::finish() {
  if (playing()) stopPlaying();
  if (recorder_) recorder_->finish();
}
