// Browser entry: the page passes its ?seed=N and ?uniform=LIST as the
// command line's --seed and --uniform. After the end the page offers to
// start again: the same options, every program-wide state as at power-on.

#include <string>

#include "app/options.h"
#include "platform/keyboard.h"
#include "platform/web/web_backend.h"
#include "platform/pointer.h"
#include "shell/pointer_input.h"
#include "shell/program.h"
#include "stats/uniform_random.h"

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    showWebFailure(error);
    return 2;
  }
  chooseRandomSource(options.random);
  setCloseHandler(quitProgram);
  setPointerListener(&pointerInput());
  for (;;) {
    resetProgramState();
    WebBackend backend;
    setBackend(&backend);
    try {
      runProgram();
    } catch (const UniformExhausted& e) {
      // The listed values are all drawn: no run could go further.
      showWebFailure(e.what());
      backend.finish();
      setBackend(nullptr);
      return 0;
    }
    backend.finish();
    setBackend(nullptr);
    waitForWebRestart();
  }
}
