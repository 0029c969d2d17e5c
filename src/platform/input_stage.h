#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/key.h"
#include "platform/pointer.h"

class LessonPlayer;
class SessionRecorder;

// One road for input. Every backend posts the events of its devices here
// (a key, a pointer's press, move or release, a request to close) and
// knows nothing of lessons, records or the session. The stage holds the
// user's keys and hands them to the program one at each empty poll, as a
// key script's keys come; plays a lesson at its pace until the user takes
// over; tells the recorder of every key the program takes and of every
// empty poll; and passes the pointer to its translation, whose keys come
// the same way.

// For the backends.
void postKey(Key key);
enum class PointerAction : std::uint8_t { press, move, release };
// Pixels of the 640 x 400 image. A press outside the image is no press; a
// move or a release outside it counts at the nearest pixel of the image.
void postPointer(PointerAction action, int x, int y, const PointerDevice& device = {});
void postClose();

// For the keyboard: the program waits for a key and has none. The next key
// due (the pointer's, a held one, the lesson's) is pressed, or the backend
// waits for one. False when the poll stays empty.
bool handOverAtEmptyPoll(Wait kind);
// F9 and F10 empty the keyboard: the keys held go too, but an F10, and what
// the pointer still had to give.
void forgetHeldInput();

// What the stage works with: the pointer's translation, a lesson that plays
// (with the writer of its dump: steps) and the recorder, each optional.
struct InputSetup {
  PointerListener* translation = nullptr;
  LessonPlayer* lesson = nullptr;
  std::function<void(const std::string&)> lessonDumps = {};
  SessionRecorder* recorder = nullptr;
};
void setInput(InputSetup setup);
bool lessonPlaying();
// The program can go no further (the display is gone): the record is
// completed with what the program took.
void completeRecord();

// The keys the program has taken since the run's input was set, whoever
// gave them (a key script, a lesson, the user, the pointer's translation):
// what a record of the session holds, so the count at any moment is the
// same in the session and in its record's replay. The steps of a session.
std::uint64_t keysTaken();
