// Browser entry: the page passes its ?seed=N and ?uniform=LIST as the
// command line's --seed and --uniform.

#include <exception>
#include <new>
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
  WebBackend backend;
  setBackend(&backend);
  try {
    runProgram();
  } catch (const std::bad_alloc&) {
    showWebFailure("out of memory");
  } catch (const std::exception& e) {
    // UniformExhausted among them: every failure shows in the page's box.
    showWebFailure(e.what());
  }
  backend.finish();
  setBackend(nullptr);
  return 0;
}
