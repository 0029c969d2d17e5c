// Browser entry: the page passes its ?seed=N and ?uniform=LIST as the
// command line's --seed and --uniform. After the end the page offers to
// start again: the same options, every program-wide state as at power-on.

#include <exception>
#include <new>
#include <string>

#include "app/options.h"
#include "platform/keyboard.h"
#include "platform/web/web_backend.h"
#include "platform/pointer.h"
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
    // UniformExhausted among them.
    showWebFailure(e.what());
  }
  return false;
}

}  // namespace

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
    const bool ran = runInPage();
    backend.finish();
    setBackend(nullptr);
    // After a failure no run could go further.
    if (!ran) return 0;
    waitForWebRestart();
  }
}
