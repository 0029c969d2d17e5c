// Browser entry: the page passes its ?seed=N, ?uniform=LIST and ?pace=MS
// as the command line's --seed, --uniform and --pace; its ?play= is a
// lesson that plays at once. The page always keeps the record of the
// session, so that its button can save it. After the end the page offers
// to start again: the same options, every program-wide state as at
// power-on, and a new record.

#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "app/options.h"
#include "app/session_setup.h"
#include "platform/headless/key_script.h"
#include "platform/keyboard.h"
#include "platform/lesson_session.h"
#include "platform/pointer.h"
#include "platform/session_recorder.h"
#include "platform/web/web_backend.h"
#include "shell/pointer_input.h"
#include "shell/program.h"

namespace {

// One run of the program; false if it failed, as the page's box then says.
bool runInPage() {
  try {
    runProgram();
    return true;
  } catch (const std::bad_alloc&) {
    showWebFailure("out of memory");
  } catch (const std::exception& e) {
    // UniformExhausted and a lesson's DumpFailed among them.
    showWebFailure(e.what());
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  const std::string lesson = pageLesson();
  if (!lesson.empty()) options.play = "?play=";
  if (!parseOptions(argc, argv, options, error)) {
    showWebFailure(error);
    return 2;
  }
  RandomSource fromLesson;
  if (!lesson.empty() && (!checkKeyScript(lesson, error) || !scriptRandomSource(lesson, fromLesson, error))) {
    showWebFailure("?play=: " + error);
    return 2;
  }
  setCloseHandler(quitProgram);
  setPointerListener(&pointerInput());
  for (bool first = true;; first = false) {
    resetProgramState();
    // A record needs a known source: without one from the page or the
    // lesson, each run gets a seed of its own.
    RandomSource random = options.random;
    settleRandomSource(random, fromLesson, true);
    chooseRandomSource(random);
    LessonSession session;
    // The lesson plays once; a run started again is the user's own.
    if (first && !lesson.empty()) session.play(lesson, options.paceMs);
    session.record(
        std::make_unique<SessionRecorder>(recordHeader(random, std::time(nullptr)), showRecordOnPage, true));
    setLessonSession(&session);
    setSessionRecorder(session.recorder());
    WebBackend backend;
    setBackend(&backend);
    const bool ran = runInPage();
    setSessionRecorder(nullptr);
    session.finish();
    backend.finish();
    setBackend(nullptr);
    setLessonSession(nullptr);
    // After a failure no run could go further.
    if (!ran) return 0;
    waitForWebRestart();
  }
}
