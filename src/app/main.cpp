// Program entry: the window by default, or a headless run driven by a key
// script that writes dumps of the screen and state.

#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "app/options.h"
#include "app/state_report.h"
#include "platform/headless/dump.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/headless/script_file.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/pointer_input.h"
#include "shell/program.h"
#include "stats/uniform_random.h"
#ifdef VELDAMOR_HAVE_WINDOW
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

int fail(const std::string& message, int code = 2) {
  std::cerr << "veldamor: " << message << "\n";
  return code;
}

int runHeadless(const Options& options) {
  std::string text;
  const std::string folder = options.dump.value_or("");
  std::string error;
  if (options.keys && !readScript(*options.keys, text, error)) return fail(error);
  if (!checkHeadlessScript(text, folder, error)) return fail(error);
  if (options.dump && !prepareDumpFolder(folder, error)) return fail(error);
  HeadlessBackend backend(KeyScriptReader(std::move(text)), folder);
  setBackend(&backend);
  int code = 0;
  try {
    runProgram();
  } catch (const ScriptEnded&) {
  } catch (const UniformExhausted& e) {
    code = fail(e.what(), 3);
  } catch (const DumpFailed& e) {
    setBackend(nullptr);
    return fail(e.what(), 4);
  }
  setBackend(nullptr);
  try {
    backend.writeFinalDump();
  } catch (const DumpFailed& e) {
    code = fail(e.what(), 4);
  }
  return code;
}

int runWindow() {
#ifdef VELDAMOR_HAVE_WINDOW
  std::string error;
  std::unique_ptr<Backend> backend = makeSdlBackend(error);
  if (!backend) return fail(error + "; use --headless to run without a window", 1);
  setBackend(backend.get());
  int code = 0;
  try {
    runProgram();
  } catch (const UniformExhausted& e) {
    code = fail(e.what(), 3);
  }
  setBackend(nullptr);
  return code;
#else
  return fail("this build has no window; use --headless", 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever fails, from reading the script to the last dump, ends in one
  // line and a non-zero exit, never in an abort.
  try {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    if (options.help) {
      std::cout << usageText;
      return 0;
    }
    if (options.version) {
      std::cout << versionText;
      return 0;
    }
    chooseRandomSource(options.random);
    setCloseHandler(quitProgram);
    setPointerListener(&pointerInput());
    setProgramStateReporter(reportProgramState);
    return options.headless ? runHeadless(options) : runWindow();
  } catch (const std::bad_alloc&) {
    setBackend(nullptr);
    return fail("out of memory", 5);
  } catch (const std::exception& e) {
    setBackend(nullptr);
    return fail(e.what(), 5);
  }
}
