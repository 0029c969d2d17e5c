// Browser entry: the page passes its ?seed=N and ?uniform=LIST as the
// command line's --seed and --uniform.

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/web/web_backend.h"
#include "shell/program.h"
#include "stats/uniform_random.h"

namespace {

bool parseArguments(int argc, char** argv, RandomSource& random, std::string& error) {
  // Words are taken in pairs, option then value, so an argc of 3 gives one round with i = 1. A
  // last word without a partner is left unread, and a pair with another option is skipped.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--seed") {
      std::uint32_t seed = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      // from_chars stops at the first character that is no digit, so '12x' leaves end before the x
      // and is refused; an empty value or 4294967296 sets ec.
      if (ec != std::errc{} || end != value.data() + value.size()) {
        error = "seed needs a whole number from 0 to 4294967295, not '" + value + "'";
        return false;
      }
      random.seed = seed;
    } else if (option == "--uniform") {
      std::vector<float> values;
      std::string why;
      if (!parseUniformList(value, values, why)) {
        error = "uniform: " + why;
        return false;
      }
      random.values = std::move(values);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  RandomSource random;
  std::string error;
  if (!parseArguments(argc, argv, random, error)) {
    showWebFailure(error);
    return 2;
  }
  chooseRandomSource(random);
  setCloseHandler(quitProgram);
  WebBackend backend;
  setBackend(&backend);
  try {
    runProgram();
  } catch (const UniformExhausted& e) {
    showWebFailure(e.what());
  }
  // Reached after a normal return and after UniformExhausted alike, while the backend is still
  // set.
  backend.finish();
  setBackend(nullptr);
  return 0;
}
