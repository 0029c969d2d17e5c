// Browser entry: the page passes its ?seed=N, ?uniform=LIST and ?pace=MS
// as the command line's --seed, --uniform and --pace; its ?play= is a
// lesson that plays at once. The page always keeps the record of the
// session, so that its button can save it.

#include <ctime>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/session_setup.h"
#include "platform/headless/key_script.h"
#include "platform/keyboard.h"
#include "platform/lesson_session.h"
#include "platform/session_recorder.h"
#include "platform/web/web_backend.h"
#include "shell/program.h"
#include "stats/uniform_random.h"

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    showWebFailure(error);
    return 2;
  }
  const std::string lesson = pageLesson();
  RandomSource fromLesson;
  if (!lesson.empty() && (!checkKeyScript(lesson, error) || !scriptRandomSource(lesson, fromLesson, error))) {
    showWebFailure("?play=: " + error);
    return 2;
  }
  settleRandomSource(options.random, fromLesson, true);
  chooseRandomSource(options.random);
  setCloseHandler(quitProgram);

  LessonSession session;
  if (!lesson.empty()) session.play(lesson, options.paceMs);
  session.record(std::make_unique<SessionRecorder>(recordHeader(options.random, std::time(nullptr)), showRecordOnPage));
  setLessonSession(&session);
  WebBackend backend;
  setBackend(&backend);
  try {
    runProgram();
  } catch (const UniformExhausted& e) {
    showWebFailure(e.what());
  }
  session.finish();
  backend.finish();
  setBackend(nullptr);
  setLessonSession(nullptr);
  return 0;
}
