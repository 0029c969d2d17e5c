#include "shell/program.h"

#include <utility>

#include "activities/activity_state.h"
#include "activities/additions.h"
#include "activities/outcomes.h"
#include "activities/points_shown.h"
#include "activities/residuals.h"
#include "activities/visualisation_mode.h"
#include "graphics/cursors.h"
#include "graphics/glyph_table.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shell/intro_screens.h"
#include "shell/menus.h"
#include "stats/point_cloud.h"
#include "stats/uniform_random.h"

namespace {

RandomSource randomSource;

void seedRandomGenerator() {
  if (randomSource.values) {
    useUniformList(*randomSource.values);
  } else if (randomSource.seed) {
    seedUniform(*randomSource.seed);
  } else {
    seedUniformFromTimeOfDay();
  }
}

// The action that opens both F9 and F10. Keys typed ahead for the work
// being left must not choose anything in the screen that follows.
void resetKeyboardState() { flushKeyboard(); }

}  // namespace

void chooseRandomSource(RandomSource source) { randomSource = std::move(source); }

void runProgram() {
  try {
    startUp();
  } catch (const QuitProgram&) {
    machine.ended = true;
  }
}

void resetProgramState() {
  resetMachine();
  clearGlyphTable();
  forgetCursorSprites();
  cloud = PointCloud{};
  stats = CloudStats{};
  resetActivityState();
  clearOutcomes();
}

void startUp() {
  // The emulated screen has no legend line of the function keys: all 25
  // rows belong to the program from the start.
  clearTextScreen();
  seedRandomGenerator();
  moveHelpSeen = false;
  fitHelpSeen = false;
  {
    // F9 and F10 pressed from here on act once start-up has armed all three
    // keys and the glyph table is complete, at the first poll point of the
    // introductory screens.
    PollShield shield;
    armKey(10, quitProgram);
    armKey(9, abandonExample);
    armKey(8, ignoreKey);
    loadGlyphTable();
  }
  try {
    IntroScreens();
  } catch (const AbandonExample&) {
    // F9 skips what is left of the introductory screens.
  }
  mainLoop();
}

void mainLoop() {
  for (;;) {
    try {
      const int option = OptionsMenu();
      if (option == 0) quitProgram();
      SourceMenu(option == 1);
      if (option == 1) {
        const PointsShown shown(cloud.n);
        VisualisationMode();
      } else {
        ExerciseMenu();
      }
    } catch (const AbandonExample&) {
      // Continue at the options menu.
    }
  }
}

void abandonExample() {
  // An activity's key pressed now must not cut into the abandoning: its
  // handler would resume the activity being left.
  ActivityKeysDeferred deferred;
  resetKeyboardState();
  if (machine.mode == ScreenMode::Graphics) {
    clearGraphicsScreen();
  } else {
    clearTextScreen();
  }
  for (int key = 1; key <= 4; ++key) disarmKey(key);
  if (extensionsOn) disarmKey(5);
  forgetResiduals();
  throw AbandonExample{};
}

void quitProgram() {
  // Once begun, nothing cuts in: an F9 acted on at a poll point here would
  // escape as an abandon and undo the end.
  PollShield shield;
  ActivityKeysDeferred deferred;
  resetKeyboardState();
  enterTextScreen();
  setTextColour(7, 0, 0);
  clearTextScreen();
  throw QuitProgram{};
}

void ignoreKey() {}
