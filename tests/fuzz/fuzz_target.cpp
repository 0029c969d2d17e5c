// The libFuzzer entry (tests/fuzz/CMakeLists.txt builds it with clang);
// the corpus test calls fuzzInputFails too.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string report;
  if (fuzzInputFails(data, size, report)) {
    std::fputs(report.c_str(), stderr);
    std::abort();
  }
  return 0;
}
