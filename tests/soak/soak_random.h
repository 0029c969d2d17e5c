#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/key.h"

// The soak's random numbers: the same seed gives the same keys on every
// machine and compiler, which std::uniform_int_distribution does not.
namespace soak {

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

// Keys picked in proportion to their weights.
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

}  // namespace soak
