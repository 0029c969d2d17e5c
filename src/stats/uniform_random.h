#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The program-wide uniform generator: every draw is a float u, 0 <= u < 1.
float nextUniform();

// Restarts the generator on a repeatable stream (and leaves any value list).
void seedUniform(std::uint32_t seed);
// A seed from the time of day, so that each run draws other clouds.
std::uint32_t timeOfDaySeed();
void seedUniformFromTimeOfDay();

// Replaces the generator: the values are returned in order, then
// nextUniform throws UniformExhausted.
void useUniformList(std::vector<float> values);

struct UniformExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What is wrong with a list: which item (1 for the first), and its text.
struct UniformFault {
  enum class Kind : std::uint8_t { empty, notANumber, outOfRange };
  Kind kind = Kind::empty;
  int item = 0;
  std::string field;
};
std::string uniformFaultInEnglish(const UniformFault& fault);

// Parses comma-separated values such as "0.5,0.2,0.9". Each must be a number
// that lies in [0, 1) as a float. On failure returns false, leaves out as it
// was and says what is wrong: as a fault, or as a one-line reason in English.
bool parseUniformList(const std::string& text, std::vector<float>& out, UniformFault& fault);
bool parseUniformList(const std::string& text, std::vector<float>& out, std::string& error);
