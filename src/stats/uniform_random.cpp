/*
 * Supplies uniform numbers in [0, 1) from one of two sources, a Mersenne Twister or a list of
 * given values drawn in order. Which one answers is state shared by the whole program: seeding
 * selects the generator and drops the list, installing a list selects the list from its first
 * value. List text is parsed and range-checked separately, because installing a list stores its
 * values unchecked.
 */
#include "stats/uniform_random.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <utility>

namespace {

// Default-constructed, so draws made before any seeding repeat the same sequence in every run.
std::mt19937 generator;
bool listInUse = false;
std::vector<float> listedValues;
std::size_t nextListed = 0;

}  // namespace

float nextUniform() {
  if (listInUse) {
    // A used-up list neither wraps round nor falls back to the generator; an empty list throws on
    // the first draw.
    if (nextListed == listedValues.size()) {
      throw UniformExhausted("uniform value list exhausted: all " + std::to_string(listedValues.size()) +
                             " listed values have been drawn");
    }
    return listedValues[nextListed++];
  }
  // 24 random bits fill a float mantissa exactly, so u never rounds up to 1.
  const std::uint32_t bits = generator() >> 8;
  return static_cast<float>(bits) * (1.0f / 16777216.0f);
}

void seedUniform(std::uint32_t seed) {
  generator.seed(seed);
  listInUse = false;
  listedValues.clear();
  nextListed = 0;
}

std::uint32_t timeOfDaySeed() {
  const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // Folds the high half into the low one, so the upper bits still affect the seed after the cut to
  // 32 bits.
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

void seedUniformFromTimeOfDay() { seedUniform(timeOfDaySeed()); }

void useUniformList(std::vector<float> values) {
  listInUse = true;
  listedValues = std::move(values);
  nextListed = 0;
}

std::string uniformFaultInEnglish(const UniformFault& fault) {
  const std::string where = "uniform list item " + std::to_string(fault.item);
  switch (fault.kind) {
    case UniformFault::Kind::empty:
      return where + " is empty";
    case UniformFault::Kind::notANumber:
      return where + " \"" + fault.field + "\" is not a number";
    case UniformFault::Kind::outOfRange:
      return where + " \"" + fault.field + "\" is not in [0, 1)";
  }
  return where;
}

bool parseUniformList(const std::string& text, std::vector<float>& out, UniformFault& fault) {
  std::vector<float> values;
  std::size_t start = 0;
  // Ends only at a field without a comma after it, so "" fails as item 1 and "0.5," as item 2,
  // both empty.
  for (int item = 1;; ++item) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    const std::string field = text.substr(start, end - start);
    if (field.empty()) {
      fault = {UniformFault::Kind::empty, item, field};
      return false;
    }
    // strtof, not from_chars: the browser build's library has no
    // from_chars for float. Only plain decimal notation is taken.
    const bool plain = field.find_first_not_of("0123456789.eE+-") == std::string::npos;
    // strtof sets errno on a range error but does not clear it, so an old ERANGE would be taken
    // for this field's.
    errno = 0;
    char* last = nullptr;
    float value = plain ? std::strtof(field.c_str(), &last) : 0.0f;
    // Too small for single precision is 0; too large stays refused.
    const bool underflow = errno == ERANGE && std::fabs(value) <= std::numeric_limits<float>::min();
    if (underflow) value = 0.0f;
    // The end pointer catches text that is only partly a number: "0.5-3" stops at the minus.
    if (!plain || (errno == ERANGE && !underflow) || last != field.c_str() + field.size()) {
      fault = {UniformFault::Kind::notANumber, item, field};
      return false;
    }
    // Checked after rounding to float: 0.99999999 becomes 1 and is refused.
    if (!(value >= 0.0f && value < 1.0f)) {
      fault = {UniformFault::Kind::outOfRange, item, field};
      return false;
    }
    values.push_back(value);
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  // Reached only when every field has passed, so a fault leaves out unchanged.
  out = std::move(values);
  return true;
}

bool parseUniformList(const std::string& text, std::vector<float>& out, std::string& error) {
  UniformFault fault;
  if (parseUniformList(text, out, fault)) return true;
  error = uniformFaultInEnglish(fault);
  return false;
}
