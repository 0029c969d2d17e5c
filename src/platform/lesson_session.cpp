#include "platform/lesson_session.h"

#include <cmath>
#include <utility>

#include "platform/keyboard.h"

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

// One empty poll's worth of the lesson; true when it used the poll.
bool LessonSession::playStep(Wait kind, LessonHost& host) {
  for (;;) {
    if (!next_) {
      next_ = player_->next();
      dueAt_ = host.nowMs() + next_->pauseMs;
    }
    switch (next_->kind) {
      case LessonPlayer::Action::End:
        stopPlaying();
        return false;
      case LessonPlayer::Action::Dump:
        if (dumpWriter_) dumpWriter_(next_->name);
        next_.reset();
        continue;
      case LessonPlayer::Action::EmptyPoll:
        // A real empty poll: about a millisecond, as in a counted wait.
        host.sleepUpTo(1);
        if (!playing()) return false;
        next_.reset();
        if (recorder_) recorder_->emptyPoll(kind);
        return true;
      case LessonPlayer::Action::Press:
        for (double left = dueAt_ - host.nowMs(); left > 0; left = dueAt_ - host.nowMs()) {
          host.sleepUpTo(static_cast<int>(std::ceil(left)));
          if (!playing()) return false;
        }
        hand(next_->key);
        next_.reset();
        return true;
    }
  }
}

void LessonSession::waitForInput(Wait kind, LessonHost& host) {
  if (host_ != &host) {
    host_ = &host;
    if (playing()) host.playingChanged(true);
  }
  if (playing() && playStep(kind, host)) return;
  if (held_.empty()) host.waitNormally(kind);
  if (held_.empty()) {
    if (recorder_) recorder_->emptyPoll(kind);
    return;
  }
  const Key key = held_.front();
  held_.pop_front();
  hand(key);
}

void LessonSession::finish() {
  if (recorder_) recorder_->finish();
}
