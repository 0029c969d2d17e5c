#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/key.h"
#include "platform/script/lesson_player.h"
#include "platform/script/session_recorder.h"

// What a real backend (the window, the browser) does for a lesson.
class LessonHost {
 public:
  virtual ~LessonHost() = default;
  // The backend's own wait; the user's keys go to LessonSession::offerKey.
  virtual void waitNormally(Wait kind) = 0;
  // Shows the screen and handles events for up to the time given, less when
  // an event comes.
  virtual void sleepUpTo(int milliseconds) = 0;
  virtual double nowMs() = 0;
  // The title says whether a lesson plays.
  virtual void playingChanged(bool playing) = 0;
};

// Playing a lesson and recording a session in a real backend. While either
// goes on, the user's keys are held and handed to the program only when it
// waits for one, one key per empty poll, as the headless driver hands its
// script's keys, so that a record replays exactly. A key the user presses
// while a lesson plays stops it; that key and the ones after are the user's.
class LessonSession {
 public:
  void play(std::string script, int paceMs);
  void record(std::unique_ptr<SessionRecorder> recorder);
  // Where the lesson's dump: steps go; without one they are skipped.
  void setDumpWriter(std::function<void(const std::string&)> writer);

  bool playing() const { return player_.has_value(); }
  SessionRecorder* recorder() const { return recorder_.get(); }

  // A key of the user: held while the session holds keys, else pressed.
  void offerKey(Key key);
  // The pointer was used: a lesson that plays stops.
  void userActed();
  // The backend's wait, while keys are held.
  bool holdsKeys() const { return playing() || recorder_ != nullptr || !held_.empty(); }
  void waitForInput(Wait kind, LessonHost& host);

  // The program empties its keyboard: the keys held for it go too, but F10.
  void forgetHeldKeys();

  // The program has ended: the record is complete.
  void finish();

 private:
  void stopPlaying();
  enum class Played { step, ended, takenOver };
  bool pauseBeforeAction(LessonHost& host);
  Played playStep(LessonHost& host);
  void hand(Key key);

  std::optional<LessonPlayer> player_;
  std::optional<LessonPlayer::Action> next_;
  double dueAt_ = 0;
  LessonHost* host_ = nullptr;
  std::unique_ptr<SessionRecorder> recorder_;
  std::function<void(const std::string&)> dumpWriter_;
  std::deque<Key> held_;
};

// The session of the run, if any (the backends look it up).
void setLessonSession(LessonSession* session);
LessonSession* lessonSession();
