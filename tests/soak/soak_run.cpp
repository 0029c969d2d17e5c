#include "soak/soak_run.h"

#include <algorithm>
#include <exception>
#include <string>

#include "activities/outcomes.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "shell/program.h"
#include "soak/soak_crash.h"
#include "soak/soak_keys.h"
#include "soak/soak_screen.h"

namespace soak {

namespace {

// More poll points than this between two waits for a key is a hang: the
// biggest redraw of the program takes a few thousand.
constexpr std::uint64_t pollLimit = 1000000;

void (*sabotage)() = nullptr;

struct InputsEnded {};

}  // namespace

void SoakBackend::pumpEvents() {
  if (++polls > pollLimit)
    fail("hang", "expected an empty poll within " + std::to_string(pollLimit) + " poll points of the last key");
  run.atPollPoint(polls);
}

void SoakBackend::waitForInput(Wait) {
  run.atWait(polls);
  polls = 0;
}

// The program's state as at start-up, with the run's seed.
void SoakRun::startProgram() {
  resetProgramState();
  RandomSource source;
  source.seed = seed;
  chooseRandomSource(source);
}

std::optional<SoakFault> SoakRun::run() {
  startProgram();
  std::optional<SoakFault> fault;
  const ServicesScope services({.backend = &backend, .close = quitProgram});
  try {
    runProgram();
    ended = true;
  } catch (const InputsEnded&) {
  } catch (const SoakFault& f) {
    fault = f;
  } catch (const AbandonExample&) {
    fault = SoakFault{"exception", "F9's AbandonExample left the program"};
  } catch (const QuitProgram&) {
    fault = SoakFault{"exception", "F10's QuitProgram left the program"};
  } catch (const std::exception& e) {
    fault = SoakFault{"exception", std::string("the program let an exception out: ") + e.what()};
  }
  if (fault || !ended) return fault;
  return finalScreenFault();
}

void SoakRun::check(Screen screen) {
  // Pixel-wise checks run at every 16th wait and right after a function
  // key; redrawing the plot to compare, at every 16th. Replays check all.
  // A screen that has not changed since they last ran is not checked again.
  const bool changed = machine.screenVersion != checkedVersion;
  const bool full = (replay || afterFunctionKey || waits % 16 == 0) && changed;
  const bool redraw = (replay || waits % 16 == 0) && changed;
  if (full) checkedVersion = machine.screenVersion;
  checkEveryWait(screen);
  if (afterAbandon) {
    afterAbandon = false;
    menus->checkAfterAbandon();
    if (totals != nullptr) heapAfterAbandon();
  }
  menus->check(screen, full);
  if (machine.mode == ScreenMode::Text) {
    checkTextScreen(screen, full);
    return;
  }
  checkGraphicsScreen(screen, full, redraw);
  if (!userBuiltScreen(screen) && cloudOnOneX() && totals != nullptr) ++totals->oneXClouds;
}

// The soak's own record of the keys is left out of the figure.
void SoakRun::heapAfterAbandon() {
  const std::uint64_t pass = ++totals->abandons;
  if (!heapCheck) return;
  // The session's outcomes are kept, as its steps are.
  checkHeap(pass, heapInUse() - steps.capacity() * sizeof(SoakStep) - outcomes().capacity() * sizeof(OutcomeEvent),
            *totals);
}

void SoakRun::atWait(std::uint64_t polls) {
  ++waits;
  noteWaitForWatchdog();
  const Screen screen = classify(student.option(), student.exercise());
  if (totals != nullptr) totals->maxPollsBetweenKeys = std::max(totals->maxPollsBetweenKeys, polls);
  if (sabotage != nullptr) sabotage();
  check(screen);
  afterFunctionKey = false;
  if (waitsLeft > 0) {
    --waitsLeft;
    return;
  }
  if (totals != nullptr) ++totals->inputsOn[static_cast<std::size_t>(screen)];
  const SoakStep step = takeStep(screen);
  if (step.waits > 0) {
    waitsLeft = step.waits - 1;
    return;
  }
  --keysWanted;
  ++keysPressed;
  notePressed(screen, step.key);
  pressKey(step.key);
}

SoakStep SoakRun::takeStep(Screen screen) {
  if (replay) {
    // Keys meant for poll points that this run did not reach are dropped.
    while (nextStep < steps.size() && steps[nextStep].duringWork > 0) ++nextStep;
    if (nextStep == steps.size()) throw InputsEnded{};
    return steps[nextStep++];
  }
  if (keysWanted == 0) throw InputsEnded{};
  const SoakStep step = student.choose(screen, *random, abandonPerThousand);
  steps.push_back(step);
  return step;
}

void SoakRun::atPollPoint(std::uint64_t polls) {
  if (replay) {
    pressDuringWorkFromList(polls);
    return;
  }
  if (random == nullptr || keysWanted == 0) return;
  if (random->below(100000) >= keysDuringWorkPer100000) return;
  const SoakStep step{keyWhileWorking(*random), 0, static_cast<std::uint32_t>(polls)};
  steps.push_back(step);
  --keysWanted;
  pressDuringWork(step.key);
}

// The listed keys of this poll point; those of earlier ones that this run
// passed by are dropped.
void SoakRun::pressDuringWorkFromList(std::uint64_t polls) {
  while (nextStep < steps.size() && steps[nextStep].duringWork != 0 && steps[nextStep].duringWork <= polls) {
    const SoakStep step = steps[nextStep++];
    if (step.duringWork == polls) pressDuringWork(step.key);
  }
}

void SoakRun::pressDuringWork(const Key& key) {
  ++keysPressed;
  if (key == keyF9 && keyArmed(9)) afterAbandon = true;
  // A character typed after F9 may choose in the options menu before it waits.
  if (key.kind == Key::Char) afterAbandon = false;
  if (key.kind == Key::Extended) afterFunctionKey = true;
  pressKey(key);
}

void SoakRun::notePressed(Screen screen, const Key& key) {
  if (key == keyF9 && keyArmed(9)) afterAbandon = true;
  afterFunctionKey = key.kind == Key::Extended && key.code >= 59 && key.code <= 68;
  student.notePressed(screen, key);
}

std::optional<SoakFault> replay(const SoakSteps& steps, std::uint32_t seed, std::size_t* used) {
  SoakSteps copy = steps;
  SoakRun run(seed, copy, true);
  MenuShots menus;
  run.menus = &menus;
  std::optional<SoakFault> fault = run.run();
  if (used != nullptr) *used = run.stepsTaken();
  return fault;
}

}  // namespace soak

void setSoakSabotage(void (*routine)()) { soak::sabotage = routine; }

std::optional<SoakFault> replaySteps(const SoakSteps& steps, std::uint32_t seed) {
  return soak::replay(steps, seed, nullptr);
}
