#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "soak/soak_engine.h"

// What must hold at every wait for a key, whatever the student pressed.
// A check that fails throws its SoakFault.
namespace soak {

[[noreturn]] void fail(const std::string& check, const std::string& detail);

// On every screen: poll points live, at most one handler running, the key
// buffer within its size, F8-F10 armed, finite statistics, toggles 0 or 1,
// the cursor sprites as drawn.
void checkEveryWait(Screen screen);

// F1-F4 disarmed; with full, the colours of every cell.
void checkTextScreen(Screen screen, bool full);

// With full, the pixel-wise checks (colours 0-3, the frame, the panel's
// margin, the labels); with redraw too, the plot compared with a fresh
// drawing of it.
void checkGraphicsScreen(Screen screen, bool full, bool redraw);

// After F10 or choice 0: a cleared 80-column screen, light grey on black.
std::optional<SoakFault> finalScreenFault();

// Every 10,000th pass through F9 the heap is the heap of the 100th.
void checkHeap(std::uint64_t pass, std::size_t heap, SoakResult& totals);

// The heap in use now (the sanitizer's figure under AddressSanitizer).
std::size_t heapInUse();

// The text screen as it stands, to compare with later.
struct TextScreenShot {
  std::array<std::array<TextCell, textColumns>, textRows> cells{};
  int foreground = 0, background = 0, border = 0, row = 0, column = 0;
  bool cursorVisible = false;

  static TextScreenShot take();
  // Where the machine differs from this shot, or an empty text.
  std::string difference() const;
};

// The four menus as first shown: each looks the same at every wait for its
// key, whatever was pressed before, and F9 always leads to the options menu.
class MenuShots {
 public:
  void checkAfterAbandon() const;
  // Takes the shot of a menu first shown; with full, compares it after.
  void check(Screen screen, bool full);

 private:
  std::array<std::optional<TextScreenShot>, 4> shots;
};

}  // namespace soak
