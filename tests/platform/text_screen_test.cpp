#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/machine.h"

namespace {

// A script of a few hundred bytes can beep for hours: the count must not
// wrap past 32 bits.
TEST(Beep, TheCountGoesPastThirtyTwoBits) {
  resetMachine();
  machine.beeps = 2147483647;
  beep();
  beep();
  EXPECT_EQ(machine.beeps, std::int64_t{2147483649});
}

}  // namespace
