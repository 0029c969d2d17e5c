#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/backend.h"
#include "soak/soak_engine.h"
#include "soak/soak_invariants.h"
#include "soak/soak_random.h"
#include "soak/soak_student.h"

// One run of the program from start-up, shared by the soak and the
// replays: the checks at every wait, and the inputs, either chosen by the
// model of the student (and recorded) or taken from a list.
namespace soak {

class SoakRun;

// The null backend of a soak run: every poll point and every wait goes to
// the run.
class SoakBackend : public Backend {
 public:
  explicit SoakBackend(SoakRun& run) : run(run) {}
  void pumpEvents() override;
  void waitForInput(Wait kind) override;
  void beep() override {}
  std::uint64_t polls = 0;

 private:
  SoakRun& run;
};

class SoakRun {
 public:
  SoakRun(std::uint32_t seed, SoakSteps& steps, bool replay) : seed(seed), steps(steps), replay(replay) {}

  // Runs the program once. A fault, or nothing when it ended or the inputs
  // ran out.
  std::optional<SoakFault> run();
  void atWait(std::uint64_t polls);
  void atPollPoint(std::uint64_t polls);

  // Random mode.
  SplitMix* random = nullptr;
  std::uint64_t keysWanted = 0;  // keys this run may still press
  int abandonPerThousand = 8;
  int keysDuringWorkPer100000 = 0;
  bool heapCheck = false;
  SoakResult* totals = nullptr;
  // The menus as first shown; every F9 must show the options menu again.
  MenuShots* menus = nullptr;

  std::uint64_t keysPressed = 0;
  bool ended = false;
  // Replay: the inputs taken so far, those of a fault included.
  std::size_t stepsTaken() const { return nextStep; }

 private:
  void startProgram();
  void check(Screen screen);
  // The next input, or InputsEnded.
  SoakStep takeStep(Screen screen);
  void pressDuringWorkFromList(std::uint64_t polls);
  void notePressed(Screen screen, const Key& key);
  void pressDuringWork(const Key& key);
  void heapAfterAbandon();

  std::uint32_t seed;
  SoakSteps& steps;
  bool replay;
  std::size_t nextStep = 0;
  std::uint32_t waitsLeft = 0;
  bool afterAbandon = false;
  bool afterFunctionKey = false;
  std::uint64_t checkedVersion = ~std::uint64_t{0};
  std::uint64_t waits = 0;
  Student student;
  SoakBackend backend{*this};
};

// A run of the steps with every check at every wait; used is the number of
// steps taken up to the end or the fault.
std::optional<SoakFault> replay(const SoakSteps& steps, std::uint32_t seed, std::size_t* used);

}  // namespace soak
