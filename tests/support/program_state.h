#pragma once

// The machine and the program's state as at power-on, before a run of the
// program in this process (scenarios, soak, fuzzer).
void resetProgramState();
