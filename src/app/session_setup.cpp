#include "app/session_setup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/script/key_script.h"
#include "stats/uniform_random.h"

bool scriptRandomSource(const std::string& script, RandomSource& source, std::string& error) {
  KeyScriptReader reader = KeyScriptReader::over(script);
  ScriptStep step;
  std::string why;
  // The reader allows the token only once, before the first key or pointer
  // action.
  while (reader.next(step, why)) {
    if (step.kind == ScriptStep::Press || step.kind == ScriptStep::Type || step.kind == ScriptStep::Pointer) break;
    if (step.kind != ScriptStep::Random) continue;
    if (step.text.empty()) {
      source.seed = step.seed;
      return true;
    }
    std::vector<float> values;
    if (!parseUniformList(step.text, values, why)) {
      error = scriptError(step.line, "uniform:" + step.text, why);
      return false;
    }
    source.values = std::move(values);
    return true;
  }
  return true;
}

void settleRandomSource(RandomSource& fromCommandLine, const RandomSource& fromScript, bool recording) {
  if (fromCommandLine.seed || fromCommandLine.values) return;
  if (fromScript.seed || fromScript.values) {
    fromCommandLine = fromScript;
    return;
  }
  if (recording) fromCommandLine.seed = timeOfDaySeed();
}

std::string recordHeader(const RandomSource& source, std::time_t when) {
  std::string first;
  if (source.values) {
    first = "uniform:";
    for (std::size_t i = 0; i < source.values->size(); ++i) {
      // The fewest digits that read back as the same float (nine always do).
      const float value = (*source.values)[i];
      char number[32];
      for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(number, sizeof number, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(number, nullptr) == value) break;
      }
      if (i > 0) first += ',';
      first += number;
    }
  } else {
    first = "seed:" + std::to_string(source.seed.value_or(0));
  }
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return first + "  # Veldamor session recorded on " + stamp + "\n";
}
