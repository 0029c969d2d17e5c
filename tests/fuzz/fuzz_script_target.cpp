// The libFuzzer entry of the script fuzzer (tests/fuzz/CMakeLists.txt
// builds it with clang as veldamor_fuzz_script); the corpus test calls
// fuzzScriptFails too.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string report;
  if (fuzzScriptFails(data, size, report)) {
    std::fputs(report.c_str(), stderr);
    std::abort();
  }
  return 0;
}
