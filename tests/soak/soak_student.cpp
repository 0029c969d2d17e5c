/*
 * Picks the soak's next input for a screen and keeps a model of where the program stands. choose
 * first serves a running burst, then the rare inputs of any screen, then a key from the screen's
 * table or one steered towards a goal. notePressed feeds the pressed key back, moving the modelled
 * cursor, phase and slope in steering. The steered keys are only as good as that model, so
 * notePressed has to hear of the keys pressed, together with the screen they were pressed on. The
 * points, the statistics and the pixels are read from the program's own globals.
 */
#include "soak/soak_student.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "activities/activity_state.h"
#include "soak/soak_keys.h"
#include "soak/soak_screen.h"
#include "stats/point_cloud.h"

namespace soak {

namespace {

// The numbers of a table need not come to 100: these come to 91, those of signKeys to 106.
const KeyTable introKeys{{keySpace, 60}, {keyEnter, 5}, {chr('a'), 5}, {keyEscape, 5},
                         {keyF1, 5},     {keyF4, 3},    {keyUp, 3},    {chr('1'), 5}};
const KeyTable optionsKeys{{chr('1'), 45}, {chr('2'), 45}, {chr('0'), 1}, {chr('3'), 2},
                           {keyEnter, 2},  {keyF1, 2},     {chr('x'), 1}};
const KeyTable sourceKeys{{chr('1'), 25}, {chr('2'), 20}, {chr('3'), 25}, {chr('4'), 25},
                          {chr('5'), 2},  {chr('0'), 2},  {keyF2, 1}};
const KeyTable exampleKeys{{chr('1'), 19}, {chr('2'), 19}, {chr('3'), 19}, {chr('4'), 19},
                           {chr('5'), 19}, {chr('6'), 2},  {chr('0'), 2},  {keyF3, 1}};
const KeyTable exerciseKeys{{chr('1'), 30}, {chr('2'), 30}, {chr('3'), 20}, {chr('4'), 8},
                            {chr('0'), 2},  {chr('5'), 2},  {keyF1, 2},     {keyF3, 2}};
const KeyTable countKeys{{chr('2'), 20}, {chr('3'), 15},          {chr('4'), 10},    {chr('5'), 5}, {chr('1'), 4},
                         {chr('0'), 3},  {chr('9'), 3},           {chr('7'), 3},     {chr('.'), 3}, {keySpace, 3},
                         {chr('a'), 2},  {keyEnter, 30},          {keyBackspace, 6}, {chr('-'), 2}, {keyF1, 1},
                         {keyHome, 1},   {Key::character(130), 1}};
const KeyTable placingKeys{{keyLeft, 12}, {keyRight, 12}, {keyUp, 12},   {keyDown, 12},
                           {keyEnd, 25},  {keyHome, 4},   {chr('5'), 2}, {keyEnter, 2},
                           {keySpace, 2}, {keyF1, 2},     {keyF4, 2},    {ext(keycode::pageUp), 1}};
const KeyTable refusedKeys{{keySpace, 80}, {keyEnter, 5}, {chr('2'), 5}, {keyEnd, 5}, {keyF1, 5}};
const KeyTable visualisationKeys{{keyF1, 22},   {keyF2, 22},   {keyF3, 22},  {keyF4, 5},    {chr('a'), 3},
                                 {keySpace, 3}, {keyEnter, 3}, {keyHome, 3}, {chr('1'), 3}, {keyUp, 3}};
const KeyTable signKeys{{chr('+'), 14}, {chr('-'), 14}, {chr('0'), 8}, {keySpace, 25}, {chr('1'), 5},
                        {chr('2'), 5},  {chr('3'), 5},  {chr('4'), 5}, {chr('5'), 5},  {keyF1, 7},
                        {keyF3, 7},     {keyF2, 2},     {keyF4, 2},    {chr('='), 2}};
// Moving a point: looking for one, carrying it, answering the questions.
const KeyTable lookingKeys{{keyLeft, 8}, {keyRight, 8}, {keyUp, 8},    {keyDown, 8},  {keyHome, 10},
                           {keyEnd, 5},  {chr('s'), 5}, {chr('n'), 5}, {keySpace, 5}, {chr('+'), 3},
                           {keyF1, 3},   {keyF4, 2},    {chr('a'), 3}, {keyEnter, 3}};
const KeyTable carryingKeys{{keyLeft, 14}, {keyRight, 14}, {keyUp, 14},   {keyDown, 14}, {keyEnd, 16}, {keyHome, 4},
                            {chr('s'), 2}, {chr('n'), 2},  {chr('+'), 2}, {keySpace, 2}, {keyF1, 2},   {chr('a'), 1}};
const KeyTable answeringKeys{{chr('s'), 8},  {chr('n'), 20}, {chr('S'), 2},  {chr('N'), 4},
                             {chr('+'), 12}, {chr('-'), 12}, {chr('='), 12}, {keySpace, 25},
                             {keyHome, 2},   {keyF1, 2},     {chr('x'), 2},  {keyEnter, 2}};
const KeyTable fitKeys{{chr('+'), 20}, {chr('-'), 20}, {keyHome, 15}, {keySpace, 20}, {keyF1, 8},
                       {keyF3, 4},     {keyF2, 2},     {keyEnd, 2},   {chr('='), 2},  {chr('s'), 1}};
const KeyTable workingKeys{{keyF1, 15}, {keyF2, 10},   {keyF3, 15},   {keyF4, 10},   {keyF8, 5},    {keyF9, 20},
                           {keyF10, 2}, {keySpace, 8}, {chr('1'), 4}, {chr('2'), 4}, {keyRight, 4}, {keyEnd, 3}};

Key anyKey(SplitMix& random) {
  const std::vector<Key>& keys = everyKey();
  return keys[static_cast<std::size_t>(random.below(static_cast<int>(keys.size())))];
}

// The inputs that may come on any screen: F9, F10, F8, a few empty polls,
// any key at all. Nothing in most rolls.
std::optional<SoakStep> anyScreenStep(SplitMix& random, int abandonPerThousand) {
  // One roll is split into bands laid end to end, so each limit includes the bands before it. With
  // abandonPerThousand 100, F9 takes 0 to 99999, F10 the next 400, F8 the next 5000, one to three
  // empty polls the next 3000 and any key the next 40000; a roll from 148400 on gives nothing.
  const int roll = random.below(1000000);
  const int abandon = abandonPerThousand * 1000;
  if (roll < abandon) return SoakStep{keyF9};
  if (roll < abandon + 400) return SoakStep{keyF10};
  if (roll < abandon + 5400) return SoakStep{keyF8};
  if (roll < abandon + 8400) return SoakStep{Key{}, 1 + static_cast<std::uint32_t>(random.below(3))};
  if (roll < abandon + 48400) return SoakStep{anyKey(random)};
  return std::nullopt;
}

}  // namespace

SoakStep Student::choose(Screen screen, SplitMix& random, int abandonPerThousand) {
  // A burst goes before everything else, F9 included, and runs to its end even if the screen
  // changes meanwhile. It draws nothing from random.
  if (steering.burstLeft > 0) {
    --steering.burstLeft;
    return SoakStep{steering.burstKey};
  }
  if (const std::optional<SoakStep> step = anyScreenStep(random, abandonPerThousand)) return *step;
  // Now and then the title screen is left to its counted wait.
  if (screen == Screen::Intro && textAt(titleMark()) && random.chance(50)) return SoakStep{Key{}, 10000};
  bool steered = false;
  const Key key = keyFor(screen, random, steered);
  startBurst(key, steered, random);
  return SoakStep{key};
}

// The screens without a table leave the switch and get any key. Only the move and fit screens can
// set steered; for the others it stays as the caller set it.
Key Student::keyFor(Screen screen, SplitMix& random, bool& steered) {
  switch (screen) {
    case Screen::Intro:
      return introKeys.pick(random);
    case Screen::OptionsMenu:
      return optionsKeys.pick(random);
    case Screen::SourceMenu:
      return sourceKeys.pick(random);
    case Screen::ExampleMenu:
      return exampleKeys.pick(random);
    case Screen::ExerciseMenu:
      return exerciseKeys.pick(random);
    case Screen::UserBuiltCount:
      return countKeys.pick(random);
    case Screen::UserBuiltPlacing:
      return placingKeys.pick(random);
    case Screen::UserBuiltRefused:
      return refusedKeys.pick(random);
    case Screen::Visualisation:
      return visualisationKeys.pick(random);
    case Screen::MovingPoint:
    case Screen::MoveExercise:
      return steerMove(random, steered);
    case Screen::SignExercise:
      return signKeys.pick(random);
    case Screen::FitExercise:
      return steerFit(random, steered);
    case Screen::OtherText:
    case Screen::OtherGraphics:
    case Screen::Count:
      break;
  }
  return anyKey(random);
}

// Now and then one key many times over: cursors to the edges, the fitted
// line round and round.
void Student::startBurst(const Key& key, bool steered, SplitMix& random) {
  const bool repeatable =
      key == keyLeft || key == keyRight || key == keyUp || key == keyDown || key == chr('+') || key == chr('-');
  // Steered keys start no burst, as it would run far past the goal. The key itself is pressed once
  // by choose and burstLeft counts the presses after it: 20 to 219 more, so 21 to 220 in all.
  if (repeatable && !steered && random.chance(15)) {
    steering.burstKey = key;
    steering.burstLeft = 20 + random.below(200);
  }
}

Key Student::steerMove(SplitMix& random, bool& steered) {
  // The help marks the start of a move, and this is the one place that brings the phase back to
  // Looking. The cursor restarts at 96, 96, which puts its hot spot at 100, 100 in cloud
  // coordinates.
  if (moveHelpShown()) {
    steering.movePhase = Steering::Looking;
    steering.cursorX = steering.cursorY = 96;
  }
  if (steering.movePhase == Steering::Looking && random.chance(800)) {
    steered = true;
    return towardsNearestPoint(random);
  }
  if (steering.movePhase == Steering::Carrying) return carry(random, steered);
  if (steering.movePhase == Steering::Answering) return answeringKeys.pick(random);
  return lookingKeys.pick(random);
}

// A step of the cursor's hot spot towards the nearest point it can reach,
// or HOME to capture the point under it.
Key Student::towardsNearestPoint(SplitMix& random) {
  // The hot spot lies 4 to the right of cursorX, and y is turned over because screen rows count
  // downwards while cloud y counts upwards: cursorY 189, the lowest, gives 7.
  const int hx = steering.cursorX + 4, hy = 196 - steering.cursorY;
  int best = 0, bestDistance = 1 << 30;
  for (int i = 1; i <= cloud.n; ++i) {
    const int x = static_cast<int>(cloud.x[i]), y = static_cast<int>(cloud.y[i]);
    if (y < 7) continue;  // the hot spot never gets that low
    // Distance is the sum of both axes, since a cursor key moves along one of them. Of points
    // equally near, the first is kept.
    const int d = std::abs(x - hx) + std::abs(y - hy);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  if (best == 0 || bestDistance == 0) return keyHome;
  const int dx = static_cast<int>(cloud.x[best]) - hx, dy = static_cast<int>(cloud.y[best]) - hy;
  // Chooses the axis in proportion to what is left on it, so the path wanders instead of running
  // along one side first. With dx 30 and dy -10, a draw below 40 goes right in 30 cases and down
  // in 10.
  if (dy == 0 || (dx != 0 && random.below(std::abs(dx) + std::abs(dy)) < std::abs(dx)))
    return dx > 0 ? keyRight : keyLeft;
  return dy > 0 ? keyUp : keyDown;
}

// Now and then carries the point onto the x of another, towards a cloud
// on one x.
Key Student::carry(SplitMix& random, bool& steered) {
  // Zero means no partner yet. The one drawn here stays until the next capture clears it, so that
  // successive steps head for the same x; if it is the held point itself, END is pressed at once.
  if (steering.alignWith == 0) steering.alignWith = 1 + random.below(cloud.n);
  if (random.chance(300)) {
    steered = true;
    const int hx = steering.cursorX + 4;
    const int tx = static_cast<int>(cloud.x[steering.alignWith]);
    if (tx == hx || steering.alignWith == steering.heldPoint) return keyEnd;
    return tx > hx ? keyRight : keyLeft;
  }
  return carryingKeys.pick(random);
}

Key Student::steerFit(SplitMix& random, bool& steered) {
  // Set when exercise 2 is chosen in the menu. The modelled line then starts at slope 1 or -1, by
  // the sign of r, and noteTurn follows it from there.
  if (steering.freshFit) {
    steering.freshFit = false;
    steering.fitSlope = stats.r >= 0 ? 1.0f : -1.0f;
  }
  // Any lit pixel in this strip at the lower right is taken as a request for SPACE. notePressed
  // makes the same test, so + and - do not turn the modelled line while it is lit.
  const bool spaceWanted = anyPixel(208, 192, 319, 199);
  if (spaceWanted && random.chance(750)) return keySpace;
  if (!spaceWanted && random.chance(550)) {
    steered = true;
    // Within 0.02 of the fitted slope the line counts as found, and HOME is pressed instead of
    // another turn.
    if (std::fabs(steering.fitSlope - stats.slope) < 0.02f) return keyHome;
    return steering.fitSlope < stats.slope ? chr('+') : chr('-');
  }
  return fitKeys.pick(random);
}

void Student::notePressed(Screen screen, const Key& key) {
  noteMenuChoice(screen, key);
  const bool moving = screen == Screen::MovingPoint || screen == Screen::MoveExercise;
  if (moving && steering.movePhase != Steering::Answering && key.kind == Key::Extended) noteCursor(key);
  if (screen == Screen::FitExercise && !anyPixel(208, 192, 319, 199) && key.kind == Key::Char &&
      (key.ch == '+' || key.ch == '-'))
    noteTurn(key);
}

void Student::noteMenuChoice(Screen screen, const Key& key) {
  if (key.kind != Key::Char || key.ch < '0' || key.ch > '9') return;
  const int digit = key.ch - '0';
  if (screen == Screen::OptionsMenu && digit <= 2) steering.option = digit;
  if (screen == Screen::ExerciseMenu && digit >= 1 && digit <= 4) {
    steering.exercise = digit;
    // Any other exercise clears the mark, so a fit that was chosen but never steered leaves
    // nothing behind.
    steering.freshFit = digit == 2;
  }
}

// The cursor steps as the move dialog steps it, within its limits; HOME
// captures the point under the hot spot, and END fixes it, which leads to
// the questions unless the cloud stands on one x.
void Student::noteCursor(const Key& key) {
  const bool held = steering.movePhase == Steering::Carrying;
  int& x = steering.cursorX;
  int& y = steering.cursorY;
  // The last step before a limit can be longer than 1: down from 187 goes to 189, and up from 3
  // goes to 0 with a point held but to 2 without.
  if (key == keyRight) x = x <= 190 ? x + 1 : 192;
  if (key == keyLeft) x = x >= 2 ? x - 1 : 0;
  if (key == keyDown) y = y <= 186 ? y + 1 : 189;
  if (key == keyUp) y = held ? (y >= 4 ? y - 1 : 0) : (y >= 2 ? y - 1 : 0);
  const float hx = static_cast<float>(x + 4), hy = static_cast<float>(196 - y);
  if (key == keyHome && !held) {
    for (int i = 1; i <= cloud.n; ++i) {
      // Both coordinates must match exactly. Where several points share the place, the one with
      // the lowest index counts as held.
      if (cloud.x[i] == hx && cloud.y[i] == hy) {
        steering.movePhase = Steering::Carrying;
        steering.heldPoint = i;
        steering.alignWith = 0;
        break;
      }
    }
  } else if (key == keyEnd && held && !cloudOnOneX()) {
    steering.movePhase = Steering::Answering;
  }
}

void Student::noteTurn(const Key& key) {
  // A turn is a fixed angle, so the change in slope grows with steepness: + takes 0 to 0.025 but 1
  // to about 1.051. Past the vertical, tan changes sign and the slope goes on from steeply
  // negative, as a line turned round does.
  const float angle = std::atan(steering.fitSlope);
  steering.fitSlope = key.ch == '+' ? std::tan(angle + 0.025f) : std::tan(angle - 0.025f);
}

// Needs no Student: the draw depends on neither the screen nor steering.
Key keyWhileWorking(SplitMix& random) { return workingKeys.pick(random); }

}  // namespace soak
