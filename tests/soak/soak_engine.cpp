#include "soak/soak_engine.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "activities/activity_state.h"
#include "activities/fit_line_exercise.h"
#include "activities/sign_exercise.h"
#include "activities/visualisation_mode.h"
#include "graphics/cursors.h"
#include "graphics/plot_area.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/headless/key_script.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/program.h"
#include "stats/point_cloud.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ADDRESS_SANITIZER 1
#endif

#ifdef SOAK_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The heap in use now (the sanitizer's figure under AddressSanitizer).
std::size_t heapInUse() {
#ifdef SOAK_ADDRESS_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// More poll points than this between two waits for a key is a hang: the
// biggest redraw of the program takes a few thousand.
constexpr std::uint64_t pollLimit = 1000000;
// The heap may differ by a few allocator rounding steps between passes.
constexpr std::size_t heapSlack = 4096;
// r is not clamped, and the single-precision rounding of a collinear cloud
// reaches a few units in the last place beyond 1 (1.00000048 for eight
// points on one place and one beside them). Well below 1.00095, where the
// three decimals shown would change.
constexpr float rLimit = 1.0f + 1.0f / 65536;

// ---------------------------------------------------------------- keys

struct NamedCode {
  int code;
  const char* name;
};
constexpr NamedCode extendedNames[] = {
    {59, "F1"},   {60, "F2"},    {61, "F3"},   {62, "F4"},   {63, "F5"},   {64, "F6"},  {65, "F7"}, {66, "F8"},
    {67, "F9"},   {68, "F10"},   {133, "F11"}, {134, "F12"}, {71, "HOME"}, {79, "END"}, {72, "UP"}, {80, "DOWN"},
    {75, "LEFT"}, {77, "RIGHT"}, {73, "PGUP"}, {81, "PGDN"}, {82, "INS"},  {83, "DEL"},
};
constexpr NamedCode characterNames[] = {
    {32, "SPACE"}, {13, "ENTER"}, {27, "ESC"}, {8, "BKSP"}, {9, "TAB"}, {'#', "\"#\""}, {'"', "\"\"\""},
};

// The token of a key in a key script, into out (at least 8 bytes). Every key
// the soak and the fuzzer press has one.
std::size_t keyToken(const Key& key, char* out) {
  const char* name = nullptr;
  if (key.kind == Key::Extended) {
    for (const NamedCode& n : extendedNames)
      if (n.code == key.code) name = n.name;
  } else {
    for (const NamedCode& n : characterNames)
      if (n.code == key.ch) name = n.name;
    if (name == nullptr) {
      out[0] = static_cast<char>(key.ch);
      return 1;
    }
  }
  if (name == nullptr) name = "?";
  const std::size_t length = std::strlen(name);
  std::memcpy(out, name, length);
  return length;
}

Key ext(int code) { return Key::extended(code); }
Key chr(char c) { return Key::character(static_cast<std::uint8_t>(c)); }

const Key keyF1 = ext(59), keyF2 = ext(60), keyF3 = ext(61), keyF4 = ext(62), keyF8 = ext(66), keyF9 = ext(67),
          keyF10 = ext(68);
const Key keyHome = ext(keycode::home), keyEnd = ext(keycode::end), keyUp = ext(keycode::up),
          keyDown = ext(keycode::down), keyLeft = ext(keycode::left), keyRight = ext(keycode::right);
const Key keySpace = chr(' '), keyEnter = chr(13), keyEscape = chr(27), keyBackspace = chr(8);

// Every key a student can press that a script can write, F9 and F10 aside
// (they have chances of their own).
const std::vector<Key>& everyKey() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> k;
    for (const NamedCode& n : extendedNames)
      if (n.code != 67 && n.code != 68) k.push_back(ext(n.code));
    for (const NamedCode& n : characterNames) k.push_back(Key::character(static_cast<std::uint8_t>(n.code)));
    for (int c = 33; c <= 126; ++c)
      if (c != '#' && c != '"') k.push_back(Key::character(static_cast<std::uint8_t>(c)));
    for (int c : {128, 130, 133, 135, 138, 160, 161, 162, 163, 164, 165, 200, 255})
      k.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return k;
  }();
  return keys;
}

// ---------------------------------------------------------------- key scripts

// Writes the script through sink(const char*, size_t) without allocating,
// so that a crash handler can use it.
template <class Sink>
void formatScript(const SoakStep* steps, std::size_t count, Sink&& sink) {
  int onLine = 0;
  std::size_t i = 0;
  while (i < count) {
    char token[48];
    std::size_t length = 0;
    std::uint64_t repeat = 1;
    std::size_t next = i + 1;
    if (steps[i].waits > 0) {
      std::uint64_t total = steps[i].waits;
      while (next < count && steps[next].waits > 0) total += steps[next++].waits;
      length = static_cast<std::size_t>(
          std::snprintf(token, sizeof token, "wait:%llu", static_cast<unsigned long long>(total)));
    } else if (steps[i].duringWork > 0) {
      length = keyToken(steps[i].key, token);
      length += static_cast<std::size_t>(
          std::snprintf(token + length, sizeof token - length, "@%u", static_cast<unsigned>(steps[i].duringWork)));
    } else {
      while (next < count && steps[next].waits == 0 && steps[next].duringWork == 0 && steps[next].key == steps[i].key)
        ++next;
      repeat = next - i;
      length = keyToken(steps[i].key, token);
      if (repeat == 2) {
        token[length] = ' ';
        std::memcpy(token + length + 1, token, length);
        length = 2 * length + 1;
      } else if (repeat > 2) {
        length += static_cast<std::size_t>(
            std::snprintf(token + length, sizeof token - length, "*%llu", static_cast<unsigned long long>(repeat)));
      }
    }
    const bool passEnds = steps[i].waits == 0 && (steps[i].key == keyF9 || steps[i].key == keyF10);
    sink(token, length);
    ++onLine;
    if (passEnds || onLine == 16 || next == count) {
      sink("\n", 1);
      onLine = 0;
    } else {
      sink(" ", 1);
    }
    i = next;
  }
}

// ---------------------------------------------------------------- random numbers

struct SplitMix {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  bool chance(int perThousand) { return below(1000) < perThousand; }
};

struct Weighted {
  Key key;
  int weight;
};

class KeyTable {
 public:
  KeyTable(std::initializer_list<Weighted> entries) : entries(entries) {
    for (const Weighted& w : entries) total += w.weight;
  }
  Key pick(SplitMix& random) const {
    int r = random.below(total);
    for (const Weighted& w : entries) {
      if (r < w.weight) return w.key;
      r -= w.weight;
    }
    return entries.back().key;
  }

 private:
  std::vector<Weighted> entries;
  int total = 0;
};

// ---------------------------------------------------------------- the screen

struct TextMark {
  int row;
  int column;
  std::string bytes;
};

bool textAt(const TextMark& mark) {
  const auto& cells = machine.cells[static_cast<std::size_t>(mark.row - 1)];
  for (std::size_t k = 0; k < mark.bytes.size(); ++k)
    if (cells[static_cast<std::size_t>(mark.column - 1) + k].ch != static_cast<std::uint8_t>(mark.bytes[k]))
      return false;
  return true;
}

const TextMark& optionsPrompt() {
  static const TextMark m{20, 15, cp437("Quina opció escolliu? ")};
  return m;
}
const TextMark& sourcePrompt() {
  static const TextMark m{21, 10, cp437("Quina opció escolliu? ")};
  return m;
}
const TextMark& examplePrompt() {
  static const TextMark m{23, 10, cp437("Quin exemple voleu estudiar? ")};
  return m;
}
const TextMark& exercisePrompt() {
  static const TextMark m{23, 10, cp437("Quina opció escolliu? ")};
  return m;
}
const TextMark& titleMark() {
  static const TextMark m{10, 10, cp437(" V E L D A M O R")};
  return m;
}
const TextMark& explanationMark() {
  static const TextMark m{25, 30, cp437(" PREMEU L'ESPAIADOR ")};
  return m;
}

std::uint8_t px(int x, int y) { return machine.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }

bool anyPixel(int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (px(x, y) != 0) return true;
  return false;
}

// The dotted grid of the user-built cloud: dots every 4 pixels down x = 20.
bool gridShown() {
  int dots = 0;
  for (int y = 4; y <= 196; y += 4) dots += px(20, y) == 3;
  return dots > 25;
}

// Either help of the move dialog stands on the panel until the first
// extended key: the cursor is then still at its start.
bool moveHelpShown() {
  const bool longHelp = anyPixel(208, 10, 319, 17);
  const bool shortHelp = anyPixel(208, 30, 245, 37) && !anyPixel(250, 30, 319, 37);
  return longHelp || shortHelp;
}

// ---------------------------------------------------------------- the model of the student

// What the soak remembers to steer its keys: which activity the menus led
// to, and where the cursor and the fitted line should be.
struct Steering {
  int option = 0;    // last choice of the options menu
  int exercise = 0;  // last choice of the exercise menu
  bool freshFit = false;
  float fitSlope = 1;
  enum Phase : std::uint8_t { Looking, Carrying, Answering } movePhase = Looking;
  int cursorX = 96, cursorY = 96;
  int heldPoint = 0;
  int alignWith = 0;
  Key burstKey;
  int burstLeft = 0;
};

Screen classify(const Steering& steering) {
  if (machine.mode == ScreenMode::Text) {
    if (textAt(optionsPrompt())) return Screen::OptionsMenu;
    if (textAt(sourcePrompt())) return Screen::SourceMenu;
    if (textAt(examplePrompt())) return Screen::ExampleMenu;
    if (textAt(exercisePrompt())) return Screen::ExerciseMenu;
    if (textAt(titleMark()) || textAt(explanationMark())) return Screen::Intro;
    return Screen::OtherText;
  }
  if (gridShown()) {
    const bool prompt = anyPixel(240, 128, 319, 135);
    const bool label = anyPixel(208, 185, 319, 192);
    if (prompt && !label) return Screen::UserBuiltCount;
    if (prompt) return Screen::UserBuiltPlacing;
    return Screen::UserBuiltRefused;
  }
  if (keyArmed(4)) return Screen::Visualisation;
  if (steering.option == 1) return Screen::MovingPoint;
  if (steering.option == 2) {
    if (steering.exercise == 1) return Screen::SignExercise;
    if (steering.exercise == 2) return Screen::FitExercise;
    if (steering.exercise == 3) return Screen::MoveExercise;
  }
  return Screen::OtherGraphics;
}

// ---------------------------------------------------------------- invariants

[[noreturn]] void fail(const std::string& check, const std::string& detail) { throw SoakFault{check, detail}; }

std::string number(float v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

struct TextScreenShot {
  std::array<std::array<TextCell, textColumns>, textRows> cells{};
  int foreground = 0, background = 0, border = 0, row = 0, column = 0;
  bool cursorVisible = false;

  static TextScreenShot take() {
    TextScreenShot s;
    s.cells = machine.cells;
    s.foreground = machine.foreground;
    s.background = machine.background;
    s.border = machine.border;
    s.row = machine.row;
    s.column = machine.column;
    s.cursorVisible = machine.cursorVisible;
    return s;
  }
  // Where the machine differs from this shot, or an empty text.
  std::string difference() const {
    if (machine.mode != ScreenMode::Text) return "the graphics screen is shown";
    for (int r = 0; r < textRows; ++r) {
      for (int c = 0; c < textColumns; ++c) {
        const TextCell& want = cells[r][c];
        const TextCell& got = machine.cells[r][c];
        if (want.ch != got.ch || want.fg != got.fg || want.bg != got.bg) {
          return "cell (" + std::to_string(r + 1) + ", " + std::to_string(c + 1) + "): expected character " +
                 std::to_string(want.ch) + " in " + std::to_string(want.fg) + " on " + std::to_string(want.bg) +
                 ", got " + std::to_string(got.ch) + " in " + std::to_string(got.fg) + " on " + std::to_string(got.bg);
        }
      }
    }
    if (border != machine.border)
      return "border: expected " + std::to_string(border) + ", got " + std::to_string(machine.border);
    if (row != machine.row || column != machine.column || cursorVisible != machine.cursorVisible)
      return "cursor: expected (" + std::to_string(row) + ", " + std::to_string(column) +
             (cursorVisible ? ") visible" : ") hidden") + ", got (" + std::to_string(machine.row) + ", " +
             std::to_string(machine.column) + (machine.cursorVisible ? ") visible" : ") hidden");
    if (foreground != machine.foreground || background != machine.background)
      return "colours: expected " + std::to_string(foreground) + " on " + std::to_string(background) + ", got " +
             std::to_string(machine.foreground) + " on " + std::to_string(machine.background);
    return {};
  }
};

// The four menus as first shown: each looks the same at every wait for its
// key, whatever was pressed before.
using MenuShots = std::array<std::optional<TextScreenShot>, 4>;

int menuIndex(Screen screen) {
  switch (screen) {
    case Screen::OptionsMenu:
      return 0;
    case Screen::SourceMenu:
      return 1;
    case Screen::ExampleMenu:
      return 2;
    case Screen::ExerciseMenu:
      return 3;
    default:
      return -1;
  }
}

void checkFinite(const char* name, float v) {
  if (!std::isfinite(v)) fail("finite-stats", std::string(name) + " is " + number(v));
}

void checkStats() {
  checkFinite("stats.sumX", stats.sumX);
  checkFinite("stats.sumY", stats.sumY);
  checkFinite("stats.meanX", stats.meanX);
  checkFinite("stats.meanY", stats.meanY);
  checkFinite("stats.sxx", stats.sxx);
  checkFinite("stats.syy", stats.syy);
  checkFinite("stats.sxy", stats.sxy);
  checkFinite("stats.r", stats.r);
  checkFinite("stats.slope", stats.slope);
  checkFinite("previousStats.r", previousStats.r);
  checkFinite("previousStats.slope", previousStats.slope);
  checkFinite("previousStats.meanX", previousStats.meanX);
  checkFinite("previousStats.meanY", previousStats.meanY);
  if (!(std::fabs(stats.r) <= rLimit)) fail("r-range", "expected |r| <= 1.0000153, got r = " + number(stats.r));
}

void checkCloud() {
  if (cloud.n < 2 || cloud.n > 20) fail("cloud-range", "expected n from 2 to 20, got " + std::to_string(cloud.n));
  for (int i = 1; i <= cloud.n; ++i) {
    const float x = cloud.x[i], y = cloud.y[i];
    const bool whole = x == std::floor(x) && y == std::floor(y);
    if (!whole || x < 4 || x > 196 || y < 4 || y > 196)
      fail("cloud-range", "expected point " + std::to_string(i) + " at whole x and y from 4 to 196, got (" + number(x) +
                              ", " + number(y) + ")");
  }
}

// The statistics describe the cloud as it stands.
void checkStatsCurrent() {
  const CloudStats shown = stats;
  computeStats();
  const CloudStats fresh = stats;
  stats = shown;
  if (std::memcmp(&shown, &fresh, sizeof shown) != 0)
    fail("stale-stats", "expected the statistics of the cloud shown (r " + number(fresh.r) + ", slope " +
                            number(fresh.slope) + "), got r " + number(shown.r) + ", slope " + number(shown.slope));
}

void checkPixelValues() {
  const std::uint8_t* p = &machine.pixels[0][0];
  constexpr std::size_t total = static_cast<std::size_t>(graphicsWidth) * graphicsHeight;
  std::uint64_t any = 0;
  for (std::size_t i = 0; i < total; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    any |= word;
  }
  if ((any & 0xFCFCFCFCFCFCFCFCull) == 0) return;
  for (std::size_t i = 0; i < total; ++i)
    if (p[i] > 3)
      fail("pixel-values", "expected colours 0-3, got " + std::to_string(p[i]) + " at (" +
                               std::to_string(i % graphicsWidth) + ", " + std::to_string(i / graphicsWidth) + ")");
}

// The frame (0, 0)-(200, 199) is white; a cursor at the edge may cover one
// pixel of each of two sides.
void checkFrame(bool cursorMayBeShown) {
  int broken = 0;
  int firstX = 0, firstY = 0;
  auto look = [&](int x, int y) {
    if (px(x, y) != 3 && broken++ == 0) firstX = x, firstY = y;
  };
  for (int x = 0; x <= 200; ++x) look(x, 0), look(x, 199);
  for (int y = 1; y <= 198; ++y) look(0, y), look(200, y);
  if (broken > (cursorMayBeShown ? 2 : 0))
    fail("frame", "expected the white frame intact, got " + std::to_string(broken) + " pixels off, the first at (" +
                      std::to_string(firstX) + ", " + std::to_string(firstY) + ") in colour " +
                      std::to_string(px(firstX, firstY)));
}

// Nothing of the plot crosses x 200 and every text of the panel starts at
// x 208 or further right.
void checkPanelMargin() {
  for (int y = 0; y < graphicsHeight; ++y)
    for (int x = 201; x <= 207; ++x)
      if (px(x, y) != 0)
        fail("panel-margin", "expected x 201-207 black, got colour " + std::to_string(px(x, y)) + " at (" +
                                 std::to_string(x) + ", " + std::to_string(y) + ")");
}

// A label drawn alone in its strip: every pixel black or its colour.
void checkLabel(const char* label, int x0, int y0, int x1, int y1, int colour) {
  bool seen = false;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int c = px(x, y);
      if (c == colour) seen = true;
      if (c != 0 && c != colour)
        fail("label-colour", std::string("label ") + label + ": expected colour " + std::to_string(colour) +
                                 ", got colour " + std::to_string(c) + " at (" + std::to_string(x) + ", " +
                                 std::to_string(y) + ")");
    }
  }
  if (!seen)
    fail("label-colour",
         std::string("label ") + label + ": expected in colour " + std::to_string(colour) + ", got no pixel of it");
}

void checkToggleValues() {
  if ((viewToggles.meanShown != 0 && viewToggles.meanShown != 1) ||
      (viewToggles.lineShown != 0 && viewToggles.lineShown != 1))
    fail("toggles", "expected meanShown and lineShown 0 or 1, got " + std::to_string(viewToggles.meanShown) + " and " +
                        std::to_string(viewToggles.lineShown));
}

void checkHandler(int key, KeyHandler expected, const char* expectedName, const char* why) {
  if (keyHandler(key) != expected)
    fail("toggle-handler", "F" + std::to_string(key) + ": expected " + expectedName + " armed " + why);
}

// The plot shows the points and the overlays that the toggles say, and
// nothing left over from erasing: the same pixels as drawing them afresh.
void checkPlotAsDrawnAfresh() {
  static std::array<std::array<std::uint8_t, graphicsWidth>, graphicsHeight> shown;
  shown = machine.pixels;
  const float currentX = machine.currentX, currentY = machine.currentY;
  const std::uint64_t version = machine.screenVersion;
  {
    PollShield shield;
    for (int y = 1; y <= 198; ++y) std::memset(&machine.pixels[static_cast<std::size_t>(y)][1], 0, 199);
    if (viewToggles.lineShown == 1) drawLineThrough(stats.meanX, stats.meanY, stats.slope, 2);
    if (viewToggles.meanShown == 1) drawMeanCross(2);
    drawPoints();
  }
  int badX = -1, badY = -1, want = 0, got = 0;
  for (std::size_t y = 1; y <= 198 && badX < 0; ++y) {
    const std::uint8_t* fresh = machine.pixels[y].data();
    const std::uint8_t* was = shown[y].data();
    if (std::memcmp(fresh + 1, was + 1, 199) == 0) continue;
    for (int x = 1; x <= 199 && badX < 0; ++x)
      if (fresh[x] != was[x]) badX = x, badY = static_cast<int>(y), want = fresh[x], got = was[x];
  }
  machine.pixels = shown;
  machine.currentX = currentX;
  machine.currentY = currentY;
  machine.screenVersion = version;
  if (badX >= 0)
    fail("plot-residue", "expected the points" + std::string(viewToggles.meanShown ? ", the mean cross" : "") +
                             (viewToggles.lineShown ? ", the regression line" : "") + " and nothing else: colour " +
                             std::to_string(want) + " at (" + std::to_string(badX) + ", " + std::to_string(badY) +
                             "), got colour " + std::to_string(got));
}

void checkVisualisation(bool labels, bool plot) {
  checkHandler(1, viewToggles.meanShown ? hideMean : showMean, viewToggles.meanShown ? "hideMean" : "showMean",
               "by meanShown");
  checkHandler(3, viewToggles.lineShown ? hideLine : showLine, viewToggles.lineShown ? "hideLine" : "showLine",
               "by lineShown");
  const bool rShown = keyHandler(2) == hideR;
  if (!rShown && keyHandler(2) != showR) fail("toggle-handler", "F2: expected showR or hideR armed");
  for (int key = 1; key <= 4; ++key)
    if (!keyArmed(key)) fail("armed-keys", "visualisation: expected F1-F4 armed, F" + std::to_string(key) + " is not");
  checkStatsCurrent();
  if (!labels) return;
  if (plot) checkPlotAsDrawnAfresh();
  checkLabel("F1 mitjana i eixos", 209, 45, 319, 53, viewToggles.meanShown ? 1 : 2);
  checkLabel("F2 coef.correlació", 210, 75, 319, 83, rShown ? 1 : 2);
  checkLabel("F3 recta regressió", 210, 105, 319, 113, viewToggles.lineShown ? 1 : 2);
  if (rShown) {
    if (px(230, 88) != 3 || px(258, 100) != 3) fail("r-box", "expected the r box outline in colour 3");
  } else if (anyPixel(229, 87, 259, 101)) {
    fail("r-box", "expected no r box while F2 would show it");
  }
}

// Exercises 1 and 2 while F1 is armed.
void checkExerciseLabels(bool labels, bool plot) {
  const bool shownHandler = keyHandler(1) == exerciseHideMean;
  if (!shownHandler && keyHandler(1) != exerciseShowMean)
    fail("toggle-handler", "F1: expected exerciseShowMean or exerciseHideMean armed");
  if (shownHandler != (viewToggles.meanShown == 1))
    fail("toggle-handler",
         "F1: expected the handler that meanShown " + std::to_string(viewToggles.meanShown) + " calls for");
  const bool lineHandlers = keyHandler(3) == exerciseShowLine || keyHandler(3) == exerciseHideLine;
  if (keyArmed(3) && lineHandlers && (keyHandler(3) == exerciseHideLine) != (viewToggles.lineShown == 1))
    fail("toggle-handler",
         "F3: expected the handler that lineShown " + std::to_string(viewToggles.lineShown) + " calls for");
  if (keyArmed(3) && keyHandler(3) == giveUpFit && viewToggles.lineShown != 0)
    fail("toggles", "exercise 2: expected lineShown 0");
  checkStatsCurrent();
  if (!labels) return;
  checkLabel("F1  mitjana i eixos", 208, 15, 319, 22, viewToggles.meanShown ? 1 : 2);
  // Exercise 1 draws nothing on the plot but the overlays; exercise 2 may
  // leave gaps in the points until its next judgement.
  if (keyArmed(3) && lineHandlers) {
    checkLabel("F3  recta regressió", 208, 24, 319, 31, viewToggles.lineShown ? 1 : 2);
    if (plot) checkPlotAsDrawnAfresh();
  }
}

// A cursor sprite: the rhombus |x - 4| + |y - 4| = 4 in its colour, for the
// held cursor with the dot |x - 4| + |y - 4| = 1 in colour 1, the rest 0.
void checkCursorSprite(CursorSprite which, const char* name, int width, int colour, bool dot) {
  const Sprite& sprite = cursorSprite(which);
  if (sprite.width != width || sprite.height != 9 || sprite.pixels.size() != static_cast<std::size_t>(width) * 9)
    fail("cursor-sprite", std::string(name) + ": expected " + std::to_string(width) + " x 9 pixels, got " +
                              std::to_string(sprite.width) + " x " + std::to_string(sprite.height));
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < width; ++x) {
      const int d = std::abs(x - 4) + std::abs(y - 4);
      const int want = d == 4 && x <= 8 ? colour : (dot && d == 1 ? 1 : 0);
      const int got = sprite.pixels[static_cast<std::size_t>(y * width + x)];
      if (got != want)
        fail("cursor-sprite", std::string(name) + ": expected colour " + std::to_string(want) + " at (" +
                                  std::to_string(x) + ", " + std::to_string(y) + "), got " + std::to_string(got));
    }
  }
}

// ---------------------------------------------------------------- crash reports

// The inputs of the program run in progress, for a crash report.
const SoakSteps* crashSteps = nullptr;
std::uint32_t crashSeed = 0;

void writeAll(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(2, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

void reportStop(const char* what) {
  if (crashSteps == nullptr) return;
  char head[300];
  const int n = std::snprintf(head, sizeof head,
                              "\nsoak: %s; replay with veldamor --headless --seed %u --keys SCRIPT (with KEY@N "
                              "tokens: stepsOfKeyScript and replaySteps), where SCRIPT is:\n",
                              what, crashSeed);
  writeAll(head, static_cast<std::size_t>(n));
  formatScript(crashSteps->data(), crashSteps->size(), writeAll);
  crashSteps = nullptr;
}

void reportCrash() { reportStop("the program crashed"); }

// An exception of a type private to the program, which the soak cannot
// name, leaves the run: its keys are printed as the stack unwinds.
class UnwindReport {
 public:
  UnwindReport() : before(std::uncaught_exceptions()) {}
  ~UnwindReport() {
    if (std::uncaught_exceptions() > before) reportStop("an exception left the program");
  }
  UnwindReport(const UnwindReport&) = delete;
  UnwindReport& operator=(const UnwindReport&) = delete;

 private:
  int before;
};

void onFatalSignal(int signal) {
  reportCrash();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Waits for a key counted by the watchdog: a program that spins without
// a poll point never reaches the hang check.
std::atomic<std::uint64_t> waitsSoFar{0};
constexpr int watchdogSeconds = 60;

class Watchdog {
 public:
  Watchdog()
      : thread([this] {
          std::uint64_t seen = waitsSoFar.load();
          int still = 0;
          while (!stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::uint64_t now = waitsSoFar.load();
            still = now == seen ? still + 1 : 0;
            seen = now;
            if (still == watchdogSeconds * 10) {
              reportStop("no wait for a key for 60 seconds: the program hangs");
              std::abort();
            }
          }
        }) {}
  ~Watchdog() {
    stop = true;
    thread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::atomic<bool> stop{false};
  std::thread thread;
};

void installCrashReport() {
  static bool installed = false;
  if (installed) return;
  installed = true;
#ifdef SOAK_ADDRESS_SANITIZER
  __sanitizer_set_death_callback(reportCrash);
  std::signal(SIGABRT, onFatalSignal);
#else
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, onFatalSignal);
#endif
}

// ---------------------------------------------------------------- one program run

void (*sabotage)() = nullptr;

struct InputsEnded {};

class SoakRun;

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

// Shared by the soak and the replays: the checks at every wait, and the
// inputs, either chosen at random (recording them) or taken from a list.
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
  void check(Screen screen);
  SoakStep choose(Screen screen);
  // Each sets steered when it picked the key towards a goal.
  Key steerMove(bool& steered);
  Key steerFit(bool& steered);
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
  Steering steering;
  SoakBackend backend{*this};
};

void SoakBackend::pumpEvents() {
  if (++polls > pollLimit)
    fail("hang", "expected an empty poll within " + std::to_string(pollLimit) + " poll points of the last key");
  run.atPollPoint(polls);
}

void SoakBackend::waitForInput(Wait) {
  run.atWait(polls);
  polls = 0;
}

std::optional<SoakFault> SoakRun::run() {
  resetProgramState();
  RandomSource source;
  source.seed = seed;
  chooseRandomSource(source);
  setCloseHandler(quitProgram);
  setBackend(&backend);
  std::optional<SoakFault> fault;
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
  setBackend(nullptr);
  if (fault || !ended) return fault;
  // After F10 or choice 0: a cleared 80-column screen, light grey on black.
  std::string wrong;
  if (!machine.ended) wrong = "the program returned without ending";
  if (machine.mode != ScreenMode::Text) wrong = "the graphics screen is left";
  if (machine.border != 0) wrong = "border " + std::to_string(machine.border);
  if (machine.foreground != 7 || machine.background != 0)
    wrong = "colours " + std::to_string(machine.foreground) + " on " + std::to_string(machine.background);
  for (int r = 0; r < textRows && wrong.empty(); ++r)
    for (int c = 0; c < textColumns && wrong.empty(); ++c) {
      const TextCell& cell = machine.cells[r][c];
      if (cell.ch != ' ' || cell.fg != 7 || cell.bg != 0)
        wrong = "cell (" + std::to_string(r + 1) + ", " + std::to_string(c + 1) + ") holds " + std::to_string(cell.ch) +
                " in " + std::to_string(cell.fg) + " on " + std::to_string(cell.bg);
    }
  if (!wrong.empty()) return SoakFault{"final-screen", "expected the cleared screen 7 on 0, got " + wrong};
  return std::nullopt;
}

void SoakRun::check(Screen screen) {
  // Pixel-wise checks run at every 16th wait and right after a function
  // key; redrawing the plot to compare, at every 16th. Replays check all.
  // A screen that has not changed since they last ran is not checked again.
  const bool changed = machine.screenVersion != checkedVersion;
  const bool full = (replay || afterFunctionKey || waits % 16 == 0) && changed;
  const bool redraw = (replay || waits % 16 == 0) && changed;
  if (full) checkedVersion = machine.screenVersion;
  if (machine.shieldDepth != 0)
    fail("shielded-wait", "expected poll points live at a wait for a key (F9 and F10 must act), got shield depth " +
                              std::to_string(machine.shieldDepth));
  if (machine.handlerDepth < 0 || machine.handlerDepth > 1)
    fail("handler-depth", "expected 0 or 1 function-key handlers running, got " + std::to_string(machine.handlerDepth));
  if (machine.keyBuffer.size() > keyBufferCapacity)
    fail("key-buffer", "expected at most 15 keys waiting, got " + std::to_string(machine.keyBuffer.size()));
  for (int key : {8, 9, 10})
    if (!keyArmed(key)) fail("armed-keys", "expected F" + std::to_string(key) + " armed for the whole run");
  checkStats();
  checkToggleValues();
  // The long help of moving a point makes the two cursors that every later
  // move uses (shown again when F9 cut it short before both were made).
  if (cursorSprite(moveCursor).width > 0) checkCursorSprite(moveCursor, "moveCursor", 11, 3, false);
  if (cursorSprite(heldCursor).width > 0) checkCursorSprite(heldCursor, "heldCursor", 9, 3, true);
  if (screen == Screen::UserBuiltPlacing) checkCursorSprite(placeCursor, "placeCursor", 11, 2, false);

  if (afterAbandon) {
    afterAbandon = false;
    const std::optional<TextScreenShot>& optionsMenu = (*menus)[0];
    if (optionsMenu) {
      const std::string difference = optionsMenu->difference();
      if (!difference.empty()) fail("after-F9", "expected the options menu, got " + difference);
    }
    if (totals != nullptr) heapAfterAbandon();
  }
  if (const int menu = menuIndex(screen); menu >= 0) {
    std::optional<TextScreenShot>& first = (*menus)[static_cast<std::size_t>(menu)];
    if (!first) {
      first = TextScreenShot::take();
    } else if (full) {
      const std::string difference = first->difference();
      if (!difference.empty())
        fail("menu-screen", std::string("expected the ") + screenName(screen) + " as first shown, got " + difference);
    }
  }

  if (machine.mode == ScreenMode::Text) {
    for (int key = 1; key <= 4; ++key)
      if (keyArmed(key))
        fail("armed-keys", "text screen: expected F1-F4 disarmed, F" + std::to_string(key) + " is armed");
    if (full) {
      if (machine.border > 15) fail("text-colours", "border " + std::to_string(machine.border));
      for (const auto& row : machine.cells)
        for (const TextCell& cell : row)
          if (cell.fg > 15 || cell.bg > 15)
            fail("text-colours",
                 "expected colours 0-15, got " + std::to_string(cell.fg) + " on " + std::to_string(cell.bg));
    }
    if (screen == Screen::ExerciseMenu) checkCloud();
    return;
  }

  const bool userBuilt =
      screen == Screen::UserBuiltCount || screen == Screen::UserBuiltPlacing || screen == Screen::UserBuiltRefused;
  if (full) {
    checkPixelValues();
    // The cursor dialogs are the screens with F1 disarmed.
    checkFrame(!keyArmed(1));
    checkPanelMargin();
  }
  if (!userBuilt) checkCloud();
  if (screen == Screen::Visualisation) {
    checkVisualisation(full, redraw);
  } else if (keyArmed(1) && !keyArmed(4) && machine.handlerDepth == 0) {
    checkExerciseLabels(full, redraw);
  }
  if (!userBuilt) {
    bool oneX = true;
    for (int i = 2; i <= cloud.n; ++i) oneX = oneX && cloud.x[i] == cloud.x[1];
    if (oneX && totals != nullptr) ++totals->oneXClouds;
  }
}

// The soak's own record of the keys is left out of the figure.
void SoakRun::heapAfterAbandon() {
  const std::uint64_t pass = ++totals->abandons;
  if (!heapCheck) return;
  const std::size_t heap = heapInUse() - steps.capacity() * sizeof(SoakStep);
  if (pass == 100) totals->heapAt100 = heap;
  if (pass >= 10000 && pass % 10000 == 0) {
    totals->heapLast = heap;
    totals->heapLastPass = pass;
    if (totals->heapLast > totals->heapAt100 + heapSlack)
      fail("heap", "expected the heap after " + std::to_string(pass) + " passes through F9 as after 100 (" +
                       std::to_string(totals->heapAt100) + " bytes), got " + std::to_string(totals->heapLast) +
                       " bytes");
  }
}

void SoakRun::atWait(std::uint64_t polls) {
  ++waits;
  ++waitsSoFar;
  const Screen screen = classify(steering);
  if (totals != nullptr) totals->maxPollsBetweenKeys = std::max(totals->maxPollsBetweenKeys, polls);
  if (sabotage != nullptr) sabotage();
  check(screen);
  afterFunctionKey = false;
  if (waitsLeft > 0) {
    --waitsLeft;
    return;
  }
  if (totals != nullptr) ++totals->inputsOn[static_cast<std::size_t>(screen)];
  SoakStep step;
  if (replay) {
    // Keys meant for poll points that this run did not reach are dropped.
    while (nextStep < steps.size() && steps[nextStep].duringWork > 0) ++nextStep;
    if (nextStep == steps.size()) throw InputsEnded{};
    step = steps[nextStep++];
  } else {
    if (keysWanted == 0) throw InputsEnded{};
    step = choose(screen);
    steps.push_back(step);
  }
  if (step.waits > 0) {
    waitsLeft = step.waits - 1;
    return;
  }
  --keysWanted;
  ++keysPressed;
  notePressed(screen, step.key);
  pressKey(step.key);
}

// A key pressed while the program works, as a real keyboard does: mostly
// function keys, which act right at this poll point, and some typed ahead.
void SoakRun::atPollPoint(std::uint64_t polls) {
  if (replay) {
    while (nextStep < steps.size() && steps[nextStep].duringWork != 0 && steps[nextStep].duringWork <= polls) {
      const SoakStep step = steps[nextStep++];
      if (step.duringWork == polls) pressDuringWork(step.key);
    }
    return;
  }
  if (random == nullptr || keysWanted == 0) return;
  if (random->below(100000) >= keysDuringWorkPer100000) return;
  static const KeyTable duringWork{{keyF1, 15},   {keyF2, 10},   {keyF3, 15},   {keyF4, 10},
                                   {keyF8, 5},    {keyF9, 20},   {keyF10, 2},   {keySpace, 8},
                                   {chr('1'), 4}, {chr('2'), 4}, {keyRight, 4}, {keyEnd, 3}};
  const SoakStep step{duringWork.pick(*random), 0, static_cast<std::uint32_t>(polls)};
  steps.push_back(step);
  --keysWanted;
  pressDuringWork(step.key);
}

void SoakRun::pressDuringWork(const Key& key) {
  ++keysPressed;
  if (key == keyF9 && keyArmed(9)) afterAbandon = true;
  // A character typed after F9 may choose in the options menu before it waits.
  if (key.kind == Key::Char) afterAbandon = false;
  if (key.kind == Key::Extended) afterFunctionKey = true;
  pressKey(key);
}

// Keeps the model of the student in step with what the program does with
// the key.
void SoakRun::notePressed(Screen screen, const Key& key) {
  if (key == keyF9 && keyArmed(9)) afterAbandon = true;
  afterFunctionKey = key.kind == Key::Extended && key.code >= 59 && key.code <= 68;
  if (key.kind == Key::Char && key.ch >= '0' && key.ch <= '9') {
    const int digit = key.ch - '0';
    if (screen == Screen::OptionsMenu && digit <= 2) steering.option = digit;
    if (screen == Screen::ExerciseMenu && digit >= 1 && digit <= 4) {
      steering.exercise = digit;
      steering.freshFit = digit == 2;
    }
  }
  const bool moving = screen == Screen::MovingPoint || screen == Screen::MoveExercise;
  if (moving && steering.movePhase != Steering::Answering && key.kind == Key::Extended) {
    const bool held = steering.movePhase == Steering::Carrying;
    int& x = steering.cursorX;
    int& y = steering.cursorY;
    if (key == keyRight) x = x <= 190 ? x + 1 : 192;
    if (key == keyLeft) x = x >= 2 ? x - 1 : 0;
    if (key == keyDown) y = y <= 186 ? y + 1 : 189;
    if (key == keyUp) y = held ? (y >= 4 ? y - 1 : 0) : (y >= 2 ? y - 1 : 0);
    const float hx = static_cast<float>(x + 4), hy = static_cast<float>(196 - y);
    if (key == keyHome && !held) {
      for (int i = 1; i <= cloud.n; ++i) {
        if (cloud.x[i] == hx && cloud.y[i] == hy) {
          steering.movePhase = Steering::Carrying;
          steering.heldPoint = i;
          steering.alignWith = 0;
          break;
        }
      }
    } else if (key == keyEnd && held) {
      bool oneX = true;
      for (int i = 2; i <= cloud.n; ++i) oneX = oneX && cloud.x[i] == cloud.x[1];
      if (!oneX) steering.movePhase = Steering::Answering;
    }
  }
  if (screen == Screen::FitExercise && !anyPixel(208, 192, 319, 199) && key.kind == Key::Char &&
      (key.ch == '+' || key.ch == '-')) {
    const float angle = std::atan(steering.fitSlope);
    steering.fitSlope = key.ch == '+' ? std::tan(angle + 0.025f) : std::tan(angle - 0.025f);
  }
}

Key SoakRun::steerMove(bool& steered) {
  SplitMix& r = *random;
  if (moveHelpShown()) {
    steering.movePhase = Steering::Looking;
    steering.cursorX = steering.cursorY = 96;
  }
  const int hx = steering.cursorX + 4, hy = 196 - steering.cursorY;
  if (steering.movePhase == Steering::Looking && r.chance(800)) {
    steered = true;
    int best = 0, bestDistance = 1 << 30;
    for (int i = 1; i <= cloud.n; ++i) {
      const int px = static_cast<int>(cloud.x[i]), py = static_cast<int>(cloud.y[i]);
      if (py < 7) continue;  // the hot spot never gets that low
      const int d = std::abs(px - hx) + std::abs(py - hy);
      if (d < bestDistance) best = i, bestDistance = d;
    }
    if (best == 0) return keyHome;
    if (bestDistance == 0) return keyHome;
    const int dx = static_cast<int>(cloud.x[best]) - hx, dy = static_cast<int>(cloud.y[best]) - hy;
    if (dy == 0 || (dx != 0 && r.below(std::abs(dx) + std::abs(dy)) < std::abs(dx))) return dx > 0 ? keyRight : keyLeft;
    return dy > 0 ? keyUp : keyDown;
  }
  if (steering.movePhase == Steering::Carrying) {
    // Now and then carry the point onto the x of another, towards a cloud
    // on one x.
    if (steering.alignWith == 0) steering.alignWith = 1 + r.below(cloud.n);
    if (r.chance(300)) {
      steered = true;
      const int tx = static_cast<int>(cloud.x[steering.alignWith]);
      if (tx == hx || steering.alignWith == steering.heldPoint) return keyEnd;
      return tx > hx ? keyRight : keyLeft;
    }
    static const KeyTable carrying{{keyLeft, 14}, {keyRight, 14}, {keyUp, 14},   {keyDown, 14},
                                   {keyEnd, 16},  {keyHome, 4},   {chr('s'), 2}, {chr('n'), 2},
                                   {chr('+'), 2}, {keySpace, 2},  {keyF1, 2},    {chr('a'), 1}};
    return carrying.pick(r);
  }
  if (steering.movePhase == Steering::Answering) {
    static const KeyTable answering{{chr('s'), 8},  {chr('n'), 20}, {chr('S'), 2},  {chr('N'), 4},
                                    {chr('+'), 12}, {chr('-'), 12}, {chr('='), 12}, {keySpace, 25},
                                    {keyHome, 2},   {keyF1, 2},     {chr('x'), 2},  {keyEnter, 2}};
    return answering.pick(r);
  }
  static const KeyTable looking{{keyLeft, 8}, {keyRight, 8}, {keyUp, 8},    {keyDown, 8},  {keyHome, 10},
                                {keyEnd, 5},  {chr('s'), 5}, {chr('n'), 5}, {keySpace, 5}, {chr('+'), 3},
                                {keyF1, 3},   {keyF4, 2},    {chr('a'), 3}, {keyEnter, 3}};
  return looking.pick(r);
}

Key SoakRun::steerFit(bool& steered) {
  SplitMix& r = *random;
  if (steering.freshFit) {
    steering.freshFit = false;
    steering.fitSlope = stats.r >= 0 ? 1.0f : -1.0f;
  }
  const bool spaceWanted = anyPixel(208, 192, 319, 199);
  if (spaceWanted && r.chance(750)) return keySpace;
  if (!spaceWanted && r.chance(550)) {
    steered = true;
    if (std::fabs(steering.fitSlope - stats.slope) < 0.02f) return keyHome;
    return steering.fitSlope < stats.slope ? chr('+') : chr('-');
  }
  static const KeyTable fit{{chr('+'), 20}, {chr('-'), 20}, {keyHome, 15}, {keySpace, 20}, {keyF1, 8},
                            {keyF3, 4},     {keyF2, 2},     {keyEnd, 2},   {chr('='), 2},  {chr('s'), 1}};
  return fit.pick(r);
}

SoakStep SoakRun::choose(Screen screen) {
  SplitMix& r = *random;
  SoakStep step;
  if (steering.burstLeft > 0) {
    --steering.burstLeft;
    step.key = steering.burstKey;
    return step;
  }
  const int roll = r.below(1000000);
  const int abandon = abandonPerThousand * 1000;
  if (roll < abandon) {
    step.key = keyF9;
    return step;
  }
  if (roll < abandon + 400) {
    step.key = keyF10;
    return step;
  }
  if (roll < abandon + 5400) {
    step.key = keyF8;
    return step;
  }
  if (roll < abandon + 8400) {
    step.waits = 1 + static_cast<std::uint32_t>(r.below(3));
    return step;
  }
  if (roll < abandon + 48400) {
    const std::vector<Key>& keys = everyKey();
    step.key = keys[static_cast<std::size_t>(r.below(static_cast<int>(keys.size())))];
    return step;
  }

  static const KeyTable intro{{keySpace, 60}, {keyEnter, 5}, {chr('a'), 5}, {keyEscape, 5},
                              {keyF1, 5},     {keyF4, 3},    {keyUp, 3},    {chr('1'), 5}};
  static const KeyTable options{{chr('1'), 45}, {chr('2'), 45}, {chr('0'), 1}, {chr('3'), 2},
                                {keyEnter, 2},  {keyF1, 2},     {chr('x'), 1}};
  static const KeyTable source{{chr('1'), 25}, {chr('2'), 20}, {chr('3'), 25}, {chr('4'), 25},
                               {chr('5'), 2},  {chr('0'), 2},  {keyF2, 1}};
  static const KeyTable example{{chr('1'), 19}, {chr('2'), 19}, {chr('3'), 19}, {chr('4'), 19},
                                {chr('5'), 19}, {chr('6'), 2},  {chr('0'), 2},  {keyF3, 1}};
  static const KeyTable exercises{{chr('1'), 30}, {chr('2'), 30}, {chr('3'), 20}, {chr('4'), 8},
                                  {chr('0'), 2},  {chr('5'), 2},  {keyF1, 2},     {keyF3, 2}};
  static const KeyTable count{{chr('2'), 20}, {chr('3'), 15},          {chr('4'), 10},    {chr('5'), 5}, {chr('1'), 4},
                              {chr('0'), 3},  {chr('9'), 3},           {chr('7'), 3},     {chr('.'), 3}, {keySpace, 3},
                              {chr('a'), 2},  {keyEnter, 30},          {keyBackspace, 6}, {chr('-'), 2}, {keyF1, 1},
                              {keyHome, 1},   {Key::character(130), 1}};
  static const KeyTable placing{{keyLeft, 12}, {keyRight, 12}, {keyUp, 12},   {keyDown, 12},
                                {keyEnd, 25},  {keyHome, 4},   {chr('5'), 2}, {keyEnter, 2},
                                {keySpace, 2}, {keyF1, 2},     {keyF4, 2},    {ext(keycode::pageUp), 1}};
  static const KeyTable refused{{keySpace, 80}, {keyEnter, 5}, {chr('2'), 5}, {keyEnd, 5}, {keyF1, 5}};
  static const KeyTable visualisation{{keyF1, 22},   {keyF2, 22},   {keyF3, 22},  {keyF4, 5},    {chr('a'), 3},
                                      {keySpace, 3}, {keyEnter, 3}, {keyHome, 3}, {chr('1'), 3}, {keyUp, 3}};
  static const KeyTable sign{{chr('+'), 14}, {chr('-'), 14}, {chr('0'), 8}, {keySpace, 25}, {chr('1'), 5},
                             {chr('2'), 5},  {chr('3'), 5},  {chr('4'), 5}, {chr('5'), 5},  {keyF1, 7},
                             {keyF3, 7},     {keyF2, 2},     {keyF4, 2},    {chr('='), 2}};

  bool steered = false;
  switch (screen) {
    case Screen::Intro:
      if (textAt(titleMark()) && r.chance(50)) {
        step.waits = 10000;
        return step;
      }
      step.key = intro.pick(r);
      break;
    case Screen::OptionsMenu:
      step.key = options.pick(r);
      break;
    case Screen::SourceMenu:
      step.key = source.pick(r);
      break;
    case Screen::ExampleMenu:
      step.key = example.pick(r);
      break;
    case Screen::ExerciseMenu:
      step.key = exercises.pick(r);
      break;
    case Screen::UserBuiltCount:
      step.key = count.pick(r);
      break;
    case Screen::UserBuiltPlacing:
      step.key = placing.pick(r);
      break;
    case Screen::UserBuiltRefused:
      step.key = refused.pick(r);
      break;
    case Screen::Visualisation:
      step.key = visualisation.pick(r);
      break;
    case Screen::MovingPoint:
    case Screen::MoveExercise:
      step.key = steerMove(steered);
      break;
    case Screen::SignExercise:
      step.key = sign.pick(r);
      break;
    case Screen::FitExercise:
      step.key = steerFit(steered);
      break;
    case Screen::OtherText:
    case Screen::OtherGraphics:
    case Screen::Count: {
      const std::vector<Key>& keys = everyKey();
      step.key = keys[static_cast<std::size_t>(r.below(static_cast<int>(keys.size())))];
      break;
    }
  }
  // Now and then one key many times over: cursors to the edges, the fitted
  // line round and round.
  const bool repeatable = step.key == keyLeft || step.key == keyRight || step.key == keyUp || step.key == keyDown ||
                          step.key == chr('+') || step.key == chr('-');
  if (repeatable && !steered && r.chance(15)) {
    steering.burstKey = step.key;
    steering.burstLeft = 20 + r.below(200);
  }
  return step;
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

}  // namespace

const std::vector<Key>& soakKeys() { return everyKey(); }

void setSoakSabotage(void (*routine)()) { sabotage = routine; }

const char* screenName(Screen screen) {
  static const char* const names[] = {
      "intro screens",     "options menu",  "source menu",         "example menu",        "exercise menu",
      "other text screen", "user-built: N", "user-built: placing", "user-built: refused", "visualisation",
      "moving a point",    "exercise 1",    "exercise 2",          "exercise 3",          "other graphics screen"};
  return names[static_cast<std::size_t>(screen)];
}

std::string keyScriptOf(const SoakSteps& steps) {
  std::string out;
  formatScript(steps.data(), steps.size(), [&](const char* text, std::size_t length) { out.append(text, length); });
  return out;
}

namespace {

bool appendParsed(const std::string& text, SoakSteps& steps, std::string& error) {
  KeyScript parsed;
  if (!parseKeyScript(text, parsed, error)) return false;
  for (const ScriptStep& s : parsed.steps) {
    if (s.kind == ScriptStep::Dump) continue;
    if (s.kind == ScriptStep::Wait) {
      steps.push_back(SoakStep{Key{}, static_cast<std::uint32_t>(s.repeat), 0});
      continue;
    }
    for (std::uint64_t r = 0; r < s.repeat; ++r)
      for (const Key& key : s.keys) steps.push_back(SoakStep{key, 0, 0});
  }
  return true;
}

// KEY@N: the key pressed at poll point N after the last wait.
bool keyDuringWork(const std::string& token, SoakStep& step) {
  const std::size_t at = token.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == token.size() || token.size() - at > 10) return false;
  for (std::size_t k = at + 1; k < token.size(); ++k)
    if (token[k] < '0' || token[k] > '9') return false;
  if (!keyFromName(token.substr(0, at), step.key)) return false;
  step.waits = 0;
  step.duringWork = static_cast<std::uint32_t>(std::stoul(token.substr(at + 1)));
  return step.duringWork > 0;
}

}  // namespace

bool stepsOfKeyScript(const std::string& script, SoakSteps& steps, std::string& error) {
  steps.clear();
  std::string plain;  // the text since the last KEY@N, for the script parser
  std::size_t i = 0;
  while (i < script.size()) {
    const char c = script[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      plain += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    if (c == '#') {
      while (end < script.size() && script[end] != '\n') ++end;
    } else {
      if (c == '"') {
        ++end;
        while (end < script.size() && script[end] != '"' && script[end] != '\n') ++end;
        if (end < script.size() && script[end] == '"') ++end;
      }
      while (end < script.size() && !std::isspace(static_cast<unsigned char>(script[end]))) ++end;
    }
    const std::string token = script.substr(i, end - i);
    SoakStep step;
    if (c != '#' && c != '"' && keyDuringWork(token, step)) {
      if (!appendParsed(plain, steps, error)) return false;
      plain.clear();
      steps.push_back(step);
    } else {
      plain += token;
    }
    i = end;
  }
  return appendParsed(plain, steps, error);
}

std::optional<SoakFault> replaySteps(const SoakSteps& steps, std::uint32_t seed) {
  return replay(steps, seed, nullptr);
}

SoakSteps shrinkSteps(SoakSteps steps, std::uint32_t seed, const std::string& check, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Keeps only the steps up to the one the fault showed after.
  auto stillFails = [&](SoakSteps& candidate) {
    std::size_t used = 0;
    const std::optional<SoakFault> f = replay(candidate, seed, &used);
    if (!f || f->check != check) return false;
    candidate.resize(used);
    return true;
  };
  if (!stillFails(steps)) return steps;
  std::size_t chunk = steps.size() / 2;
  while (chunk >= 1 && std::chrono::steady_clock::now() < deadline) {
    bool removed = false;
    for (std::size_t at = 0; at < steps.size() && std::chrono::steady_clock::now() < deadline;) {
      SoakSteps candidate;
      candidate.reserve(steps.size());
      candidate.insert(candidate.end(), steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
      const std::size_t stop = std::min(steps.size(), at + chunk);
      candidate.insert(candidate.end(), steps.begin() + static_cast<std::ptrdiff_t>(stop), steps.end());
      if (stillFails(candidate)) {
        steps = std::move(candidate);
        removed = true;
      } else {
        at += chunk;
      }
    }
    if (!removed) chunk /= 2;
  }
  return steps;
}

namespace {

// The seed of program run `run` of a soak with seed `seed`.
std::uint32_t runSeed(std::uint32_t seed, std::uint64_t run) {
  SplitMix mix{(static_cast<std::uint64_t>(seed) << 32) ^ run};
  return static_cast<std::uint32_t>(mix.next());
}

std::string describeFault(const SoakFault& fault, const SoakSteps& steps, const SoakOptions& options, std::uint64_t run,
                          std::uint32_t seed, std::uint64_t runKeys, std::uint64_t allKeys) {
  std::ostringstream report;
  report << "soak fault: " << fault.describe() << "\n"
         << "soak seed " << options.seed << ", program run " << run << " (run seed " << seed << "), after " << runKeys
         << " keys of the run and " << allKeys << " keys in all\n";
  if (fault.check == "heap") {
    report << "(the heap grows only over many passes: no key script)\n";
    return report.str();
  }
  const std::optional<SoakFault> again = replaySteps(steps, seed);
  if (!again) {
    report << "a fresh run of the same keys does not fail; its keys:\n" << keyScriptOf(steps);
    return report.str();
  }
  const SoakSteps shortest = shrinkSteps(steps, seed, again->check, options.shrinkSeconds);
  const std::optional<SoakFault> last = replaySteps(shortest, seed);
  std::size_t keys = 0;
  for (const SoakStep& s : shortest) keys += s.waits == 0;
  const std::string script = keyScriptOf(shortest);
  bool duringWork = false;
  for (const SoakStep& s : shortest) duringWork = duringWork || s.duringWork > 0;
  report << "shortest key script (" << keys << " keys); replay with ";
  if (duringWork) {
    report << "stepsOfKeyScript and replaySteps with seed " << seed
           << " (its KEY@N keys come while the program works, which veldamor --headless cannot do)";
  } else {
    report << "veldamor --headless --seed " << seed << " --keys SCRIPT";
  }
  report << "; it fails with " << (last ? last->describe() : again->describe()) << ":\n" << script;
  if (!options.scriptFile.empty()) {
    std::ofstream file(options.scriptFile, std::ios::binary);
    file << "# veldamor --headless --seed " << seed << " --keys THIS_FILE\n" << script;
    report << "(written to " << options.scriptFile << ")\n";
  }
  return report.str();
}

}  // namespace

SoakResult runSoak(const SoakOptions& options) {
  installCrashReport();
  const Watchdog watchdog;
  SoakResult result;
  SplitMix random{options.seed};
  SoakSteps steps;
  // Room for the longest runs, so that the record of the keys keeps its
  // place in the heap figure.
  steps.reserve(1u << 18);
  MenuShots menus;
  for (std::uint64_t run = 0; result.keys < options.keys && !result.fault; ++run) {
    const std::uint32_t seed = runSeed(options.seed, run);
    steps.clear();
    SoakRun soak(seed, steps, false);
    soak.random = &random;
    soak.keysWanted = options.keys - result.keys;
    soak.abandonPerThousand = options.abandonPerThousand;
    soak.keysDuringWorkPer100000 = options.keysDuringWorkPer100000;
    soak.heapCheck = options.heapCheck;
    soak.totals = &result;
    soak.menus = &menus;
    crashSteps = &steps;
    crashSeed = seed;
    const UnwindReport unwinding;
    const std::optional<SoakFault> fault = soak.run();
    crashSteps = nullptr;
    result.keys += soak.keysPressed;
    ++result.programRuns;
    if (fault) result.report = describeFault(*fault, steps, options, run, seed, soak.keysPressed, result.keys);
    result.fault = fault;
  }
  return result;
}
