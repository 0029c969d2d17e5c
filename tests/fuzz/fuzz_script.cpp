/*
 * Plays fuzz bytes as a key script and reports only a failed replay; refused or overlong scripts
 * count as no fault.
 */
#include "fuzz/fuzz_script.h"

bool fuzzScriptFails(const std::uint8_t* data, std::size_t size, std::string& report) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  const RecordReplayResult result = checkRecordReplay(script, fuzzScriptOptions);
  if (result.outcome != RecordReplayResult::Failed) return false;
  report = recordReplayReport(script, result);
  return true;
}
