#pragma once

#include <span>
#include <string_view>

#include "platform/key.h"

// The names of the keys, as key scripts and records write them and dumps
// list the armed ones: the one table of them.
struct KeyName {
  std::string_view name;
  Key key;
};

std::span<const KeyName> keyNames();

// The named key of that name (F1, HOME, SPACE, …); false for any other.
bool namedKey(std::string_view name, Key& key);
// The name of a named key; empty for any other.
std::string_view nameOfKey(Key key);
