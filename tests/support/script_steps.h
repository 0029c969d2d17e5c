#pragma once

#include <string>
#include <vector>

#include "platform/script/key_script.h"

// The steps of a whole script at once, for the tests that look at them.
struct KeyScript {
  std::vector<ScriptStep> steps;
};

// On a malformed script false, with error one line naming the line and the
// token.
bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error);
