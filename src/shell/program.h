#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Start-up, the main loop and the function keys that stay live for the
// whole run.

// F9 unwinds to mainLoop, F10 out of the program.
struct AbandonExample {};
struct QuitProgram {};

// Where the random numbers come from: the time of day unless the command
// line asked for a seed or a list of values.
struct RandomSource {
  std::optional<std::uint32_t> seed;
  std::optional<std::vector<float>> values;
};
void chooseRandomSource(RandomSource source);

// The whole program: start-up, then mainLoop until quitProgram.
void runProgram();

// Puts every program-wide state back as at power-on: the machine (screens,
// keyboard, traps), the cloud and its statistics, the toggles, the help
// flags and the values kept from before a move. The random source chosen
// stays. For running the program again in the same process.
void resetProgramState();

void startUp();
[[noreturn]] void mainLoop();
void abandonExample();
void quitProgram();
void ignoreKey();
