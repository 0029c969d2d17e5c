#pragma once

#include <cstdint>

#include "soak/soak_engine.h"
#include "soak/soak_random.h"

// The model of the student: which key to press on each screen, mostly what
// the screen asks for, now and then anything at all, and on the screens of
// moving a point and fitting the line keys steered towards a goal (a point
// to capture, the fitted slope), so that random keys get somewhere.
namespace soak {

class Student {
 public:
  // The input for the wait on this screen. F9 comes with a chance of
  // abandonPerThousand keys per thousand on every screen.
  SoakStep choose(Screen screen, SplitMix& random, int abandonPerThousand);
  // Keeps the model in step with what the program does with the key (in
  // replays too, where the model tells the screens apart).
  void notePressed(Screen screen, const Key& key);

  // The last choices of the options and exercise menus.
  int option() const { return steering.option; }
  int exercise() const { return steering.exercise; }

 private:
  struct Steering {
    int option = 0;
    int exercise = 0;
    bool freshFit = false;
    float fitSlope = 1;
    enum Phase : std::uint8_t { Looking, Carrying, Answering } movePhase = Looking;
    int cursorX = 96, cursorY = 96;
    int heldPoint = 0;
    int alignWith = 0;
    Key burstKey;
    int burstLeft = 0;
  };

  // Each sets steered when it picked the key towards a goal.
  Key keyFor(Screen screen, SplitMix& random, bool& steered);
  Key steerMove(SplitMix& random, bool& steered);
  Key towardsNearestPoint(SplitMix& random);
  Key carry(SplitMix& random, bool& steered);
  Key steerFit(SplitMix& random, bool& steered);
  void startBurst(const Key& key, bool steered, SplitMix& random);

  void noteMenuChoice(Screen screen, const Key& key);
  void noteCursor(const Key& key);
  void noteTurn(const Key& key);

  Steering steering;
};

// A key pressed while the program works, as a real keyboard does: mostly
// function keys, which act right at the poll point, and some typed ahead.
Key keyWhileWorking(SplitMix& random);

}  // namespace soak
