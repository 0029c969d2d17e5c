#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/pointer.h"

// Runs the whole program in this process through the headless backend,
// with a key script, as `veldamor --headless` does. The machine and the
// program's state stay as the run left them, for the test to look at.
struct ScenarioResult {
  bool ended = false;        // the program ended (F10 or choice 0)
  bool scriptError = false;  // the script did not parse
  std::string error;
};

struct ScenarioOptions {
  std::uint32_t seed = 1;
  std::vector<float> uniform;          // when not empty, replaces the seeded generator
  std::string dumpFolder;              // when not empty, dump: steps write there
  PointerListener* pointer = nullptr;  // instead of the program's translation
  std::function<void()> atEveryWait;   // called whenever the program waits for input
};

ScenarioResult runScenario(const std::string& script, const ScenarioOptions& options = {});

// What the screen shows now.
std::string screenText();            // 25 lines of 80 characters, UTF-8
std::string screenRow(int row);      // one line (1-based), UTF-8
std::string screenColours(int row);  // one line of colours.txt
int pixel(int x, int y);             // graphics screen
nlohmann::json currentState();       // state.json

// Text of a cell run: the characters at (row, column) onward, UTF-8.
std::string textAt(int row, int column, std::size_t length);
