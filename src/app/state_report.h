#pragma once

#include <nlohmann/json.hpp>

// The program's fields of state.json: the cloud, its statistics, the
// toggles and the help flags.
void reportProgramState(nlohmann::json& state);
