/*
 * Runs a key script through the whole program in this process, without a window, and lets a test
 * read the machine it leaves. A run checks the script, resets the state, chooses the random source
 * and then goes on until the program returns or the script ends. The reading functions take no
 * result: they look at the shared machine, so they show the latest run and must be called before
 * the next one.
 */
#include "support/scenario.h"

#include <cstdlib>
#include <fstream>
#include <functional>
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

// The hook is called before the base class waits, so it sees the machine as the program left it
// when asking for input, and is called even for a wait that ends by throwing.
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

// With VELDAMOR_SCRIPT_CORPUS set to a folder, every script a test runs is
// kept there (NAME.keys, and NAME.args with the random source it ran
// with), for scripts/compare-dumps to replay on two binaries.
void keepInCorpus(const std::string& script, const ScenarioOptions& options) {
  const char* folder = std::getenv("VELDAMOR_SCRIPT_CORPUS");
  // The kept arguments hold only the random source, so a run with its own pointer is left out.
  if (folder == nullptr || *folder == '\0' || options.pointer != nullptr) return;
  std::string args;
  if (options.uniform.empty()) {
    args = "--seed " + std::to_string(options.seed);
  } else {
    args = "--uniform ";
    for (std::size_t k = 0; k < options.uniform.size(); ++k) {
      std::ostringstream value;
      // Nine significant digits bring a float back exactly; the stream's default of six would not.
      value.precision(9);
      value << options.uniform[k];
      args += (k > 0 ? "," : "") + value.str();
    }
  }
  // The name comes from script and arguments together: the same script with another seed gets its
  // own pair of files, and a repeated run overwrites its pair.
  const std::string name = std::string(folder) + "/" + std::to_string(std::hash<std::string>{}(script + '\0' + args));
  std::ofstream(name + ".keys", std::ios::binary) << script;
  std::ofstream(name + ".args", std::ios::binary) << args << "\n";
}

}  // namespace

ScenarioResult runScenario(const std::string& script, const ScenarioOptions& options) {
  ScenarioResult result;
  // As the driver runs: the script checked whole, then read step by step.
  if (!checkKeyScript(script, result.error)) {
    // Returns before the reset, so the machine still holds whatever the previous run left.
    result.scriptError = true;
    return result;
  }
  keepInCorpus(script, options);
  resetProgramState();
  RandomSource source;
  source.seed = options.seed;
  if (!options.uniform.empty()) source.values = options.uniform;
  chooseRandomSource(source);
  DumpFolder dumps(reportProgramState, outcomesJson);
  if (!options.dumpFolder.empty() && !dumps.open(options.dumpFolder, true, result.error)) {
    result.scriptError = true;
    return result;
  }
  WatchedBackend backend(KeyScriptReader(script), options.dumpFolder.empty() ? nullptr : &dumps, options.atEveryWait);
  {
    // The services point to the local backend; this block ends their scope while the backend still
    // exists.
    const ServicesScope services(
        {.backend = &backend,
         .input = {.translation = options.pointer != nullptr ? options.pointer : &pointerInput()},
         .close = quitProgram});
    try {
      runProgram();
    } catch (const ScriptEnded&) {
    }
  }
  result.ended = machine.ended;
  return result;
}

std::string screenText() { return textDump(); }

// Rows count from 1: for row 3 the loop reads three lines and keeps the last. Row 0 reads none and
// gives an empty text.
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

// Row and column count from 1, and the text stops at the right edge. The length counts cells, not
// bytes: a character outside ASCII takes several bytes in the result.
std::string textAt(int row, int column, std::size_t length) {
  std::string out;
  for (std::size_t k = 0; k < length && column - 1 + static_cast<int>(k) < textColumns; ++k)
    appendUtf8(out, cp437ToUnicode(machine.cells[row - 1][column - 1 + k].ch));
  return out;
}
