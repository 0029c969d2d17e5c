/*
 * Gives the script token of a key and builds, once, the list of keys to press, which soakKeys
 * hands out unchanged outside the namespace.
 */
#include "soak/soak_keys.h"

#include <cstring>
#include <string>

#include "platform/script/key_names.h"
#include "platform/script/session_recorder.h"
#include "soak/soak_engine.h"

namespace soak {

std::size_t keyToken(const Key& key, char* out) {
  // The recorder's table: a reference, no allocation.
  const std::string& token = ::keyToken(key);
  const std::string_view name = token.empty() ? std::string_view("?") : std::string_view(token);
  // No terminating NUL is written, so a caller must go by the returned length.
  std::memcpy(out, name.data(), name.size());
  return name.size();
}

const std::vector<Key>& everyKey() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> k;
    for (const KeyName& named : keyNames())
      if (named.key != keyF9 && named.key != keyF10) k.push_back(named.key);
    // Entered here and skipped by the loop over 33 to 126, so that loop does not list them a
    // second time.
    k.push_back(chr('#'));
    k.push_back(chr('"'));
    for (int c = 33; c <= 126; ++c)
      if (c != '#' && c != '"') k.push_back(Key::character(static_cast<std::uint8_t>(c)));
    for (int c : {128, 130, 133, 135, 138, 160, 161, 162, 163, 164, 165, 200, 255})
      k.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return k;
  }();
  return keys;
}

}  // namespace soak

const std::vector<Key>& soakKeys() { return soak::everyKey(); }
