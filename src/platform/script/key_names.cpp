/*
 * Translates between key names and keys by scanning one constant table in either direction, so a
 * row added there reaches both lookups and the span at once.
 */
#include "platform/script/key_names.h"

namespace {

// A name must hold no white space, which ends a script token, and no inner '*', which splitRepeat
// would take for a repeat.
constexpr KeyName table[] = {
    {"F1", Key::extended(functionKeyCode(1))}, {"F2", Key::extended(functionKeyCode(2))},
    {"F3", Key::extended(functionKeyCode(3))}, {"F4", Key::extended(functionKeyCode(4))},
    {"F5", Key::extended(functionKeyCode(5))}, {"F6", Key::extended(functionKeyCode(6))},
    {"F7", Key::extended(functionKeyCode(7))}, {"F8", Key::extended(functionKeyCode(8))},
    {"F9", Key::extended(functionKeyCode(9))}, {"F10", Key::extended(functionKeyCode(10))},
    {"F11", Key::extended(keycode::f11)},      {"F12", Key::extended(keycode::f12)},
    {"HOME", Key::extended(keycode::home)},    {"END", Key::extended(keycode::end)},
    {"UP", Key::extended(keycode::up)},        {"DOWN", Key::extended(keycode::down)},
    {"LEFT", Key::extended(keycode::left)},    {"RIGHT", Key::extended(keycode::right)},
    {"PGUP", Key::extended(keycode::pageUp)},  {"PGDN", Key::extended(keycode::pageDown)},
    {"INS", Key::extended(keycode::insert)},   {"DEL", Key::extended(keycode::del)},
    {"ENTER", Key::character(keycode::enter)}, {"ESC", Key::character(keycode::escape)},
    {"SPACE", Key::character(keycode::space)}, {"BKSP", Key::character(keycode::backspace)},
    {"TAB", Key::character(keycode::tab)},
};

}  // namespace

std::span<const KeyName> keyNames() { return table; }

// The match is exact: "F1" is found, "f1" is not. On false, key keeps its value and keyFromName
// goes on to try single characters.
bool namedKey(std::string_view name, Key& key) {
  for (const KeyName& named : table) {
    if (named.name == name) {
      key = named.key;
      return true;
    }
  }
  return false;
}

// The view points at a string literal of the table, so it stays valid after the call.
std::string_view nameOfKey(Key key) {
  for (const KeyName& named : table)
    if (named.key == key) return named.name;
  return {};
}
