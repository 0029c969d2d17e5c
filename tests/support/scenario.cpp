/*
 * Runs the program on a headless backend fed by a key script, and reads the screen and state
 * afterwards. runScenario checks the script, resets the global state, picks the random source and
 * installs the services before the program starts. The readers below look at that same global
 * machine, so they show the latest run.
 */
#include "support/scenario.h"

#include <sstream>
#include <utility>

#include "app/review.h"
#include "app/state_report.h"
#include "platform/cp437.h"
#include "platform/files/dump.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/script/key_script.h"
#include "platform/services.h"
#include "platform/utf8.h"
#include "shell/pointer_input.h"
#include "shell/program.h"

namespace {

// Calls the test's hook before the base class handles the wait, so the hook sees the screen as the
// program left it.
class WatchedBackend : public HeadlessBackend {
 public:
  WatchedBackend(KeyScriptReader reader, const DumpFolder* folder, std::function<void()> watch)
      : HeadlessBackend(std::move(reader), folder), watch_(std::move(watch)) {}
  void waitForInput(Wait kind) override {
    if (watch_) watch_();
    HeadlessBackend::waitForInput(kind);
  }

 private:
  std::function<void()> watch_;
};

}  // namespace

ScenarioResult runScenario(const std::string& script, const ScenarioOptions& options) {
  ScenarioResult result;
  // As the driver runs: the script checked whole, then read step by step.
  if (!checkKeyScript(script, result.error)) {
    result.scriptError = true;
    return result;
  }
  // Cleared before a run, not after it, since the test still inspects what the last one left.
  resetProgramState();
  RandomSource source;
  source.seed = options.seed;
  if (!options.uniform.empty()) source.values = options.uniform;
  chooseRandomSource(source);
  DumpFolder dumps(reportProgramState, outcomesJson);
  // A dump folder that cannot be opened is reported as a script error too, and the program does
  // not run.
  if (!options.dumpFolder.empty() && !dumps.open(options.dumpFolder, true, result.error)) {
    result.scriptError = true;
    return result;
  }
  WatchedBackend backend(KeyScriptReader(script), options.dumpFolder.empty() ? nullptr : &dumps, options.atEveryWait);
  {
    // Declared after the backend and in its own block, so the services go before the backend they
    // point to.
    const ServicesScope services(
        {.backend = &backend,
         .input = {.translation = options.pointer != nullptr ? options.pointer : &pointerInput()},
         .close = quitProgram});
    // A script that runs out before the program ends arrives as ScriptEnded, a normal finish here.
    try {
      runProgram();
    } catch (const ScriptEnded&) {
    }
  }
  result.ended = machine.ended;
  return result;
}

std::string screenText() { return textDump(); }

std::string screenRow(int row) {
  std::istringstream lines(textDump());
  std::string line;
  for (int r = 1; r <= row && std::getline(lines, line); ++r) {
  }
  return line;
}

std::string screenColours(int row) {
  std::istringstream lines(coloursDump());
  std::string line;
  for (int r = 1; r <= row && std::getline(lines, line); ++r) {
  }
  return line;
}

int pixel(int x, int y) { return machine.pixels[y][x]; }

nlohmann::json currentState() { return machineState(reportProgramState); }

// Row and column count from 1. The text stops at the right edge: with 80 columns, column 79 and
// length 5 give two characters.
std::string textAt(int row, int column, std::size_t length) {
  std::string out;
  for (std::size_t k = 0; k < length && column - 1 + static_cast<int>(k) < textColumns; ++k)
    appendUtf8(out, cp437ToUnicode(machine.cells[row - 1][column - 1 + k].ch));
  return out;
}
