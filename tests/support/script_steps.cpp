/*
 * Collects steps until the reader yields no more; only the error text tells completion from
 * failure.
 */
#include "support/script_steps.h"

#include <utility>

bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error) {
  script.steps.clear();
  KeyScriptReader reader = KeyScriptReader::over(text);
  ScriptStep step;
  while (reader.next(step, error)) script.steps.push_back(std::move(step));
  return error.empty();
}
