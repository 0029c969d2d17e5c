/*
 * Turns fuzz bytes into soak steps by table lookup and plays them with a fixed seed, so that the
 * same bytes give the same steps each time. A fault found in the full run is then shrunk to a
 * short key script for the report.
 */
#include "fuzz/fuzz_input.h"

#include <array>
#include <optional>

#include "platform/key.h"

namespace {

// Nothing is the default, so a byte that the table never sets is dropped.
struct Decoded {
  enum Kind : std::uint8_t { Nothing, Press, Wait } kind = Nothing;
  Key key;
  std::uint32_t waits = 0;
};

std::array<Decoded, 256> buildTable() {
  std::array<Decoded, 256> table{};
  auto press = [&](int byte, Key key) { table[static_cast<std::size_t>(byte)] = {Decoded::Press, key, 0}; };
  // The characters go in first and the lines below overwrite some of them, so the order matters:
  // '!' is a character here and becomes F1 later. Bytes 0 to 31 and 127 stay Nothing.
  for (int c = 33; c <= 126; ++c) press(c, Key::character(static_cast<std::uint8_t>(c)));
  for (int c = 128; c <= 255; ++c) press(c, Key::character(static_cast<std::uint8_t>(c)));
  press(' ', Key::character(keycode::space));
  const char shifted[] = "!@#$%^&*()";
  // k = 0 makes '!' F1 and k = 9 makes ')' F10.
  for (int k = 0; k < 10; ++k) press(shifted[k], Key::extended(functionKeyCode(k + 1)));
  press('{', Key::extended(keycode::f11));
  press('}', Key::extended(keycode::f12));
  press('H', Key::extended(keycode::home));
  press('E', Key::extended(keycode::end));
  press('U', Key::extended(keycode::up));
  press('D', Key::extended(keycode::down));
  press('L', Key::extended(keycode::left));
  press('R', Key::extended(keycode::right));
  press('P', Key::extended(keycode::pageUp));
  press('Q', Key::extended(keycode::pageDown));
  press('I', Key::extended(keycode::insert));
  press('Z', Key::extended(keycode::del));
  press('K', Key::character(keycode::enter));
  press('B', Key::character(keycode::backspace));
  press('X', Key::character(keycode::escape));
  press('T', Key::character(keycode::tab));
  table['`'] = {Decoded::Wait, Key{}, 10000};
  table['~'] = {Decoded::Wait, Key{}, 1};
  return table;
}

}  // namespace

SoakSteps stepsOfFuzzInput(const std::uint8_t* data, std::size_t size) {
  static const std::array<Decoded, 256> table = buildTable();
  SoakSteps steps;
  steps.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The bound needs two bytes after the bar; with fewer, it is typed as a character. A poll
    // point of 0, or a third byte that is no key, drops all three bytes.
    if (data[i] == '|' && i + 2 < size) {
      const Decoded& d = table[data[i + 2]];
      if (d.kind == Decoded::Press && data[i + 1] > 0) steps.push_back(SoakStep{d.key, 0, data[i + 1]});
      i += 2;
      continue;
    }
    const Decoded& d = table[data[i]];
    if (d.kind == Decoded::Press) steps.push_back(SoakStep{d.key, 0, 0});
    if (d.kind == Decoded::Wait) steps.push_back(SoakStep{Key{}, d.waits, 0});
  }
  return steps;
}

bool fuzzInputFails(const std::uint8_t* data, std::size_t size, std::string& report) {
  const SoakSteps steps = stepsOfFuzzInput(data, size);
  const std::optional<SoakFault> fault = replaySteps(steps, fuzzSeed);
  if (!fault) return false;
  // The check that failed is passed on, so that shrinking follows this fault and not another one
  // met on the way.
  const SoakSteps shortest = shrinkSteps(steps, fuzzSeed, fault->check, 10);
  report = "fuzz fault: " + fault->describe() + "\nshortest key script; replay with veldamor --headless --seed " +
           std::to_string(fuzzSeed) + " --keys SCRIPT:\n" + keyScriptOf(shortest);
  return true;
}
