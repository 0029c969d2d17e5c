#pragma once

#include <optional>

#include "stats/data_table.h"

// The additions beyond the original screens (the residuals with F5, the
// least-squares criterion in exercise 2, real data sets and a teacher's own
// data): off unless --extensions, ?extensions=1 or a script's extensions:on
// turns them on. Off, every screen and every key is as without them. A
// choice of the run, like the random source: resetProgramState keeps it.
extern bool extensionsOn;

// A teacher's own data (--data, a script's data:), shown in the real data
// sets' menu under a digit after the built-in ones. Given data turns the
// additions on.
extern std::optional<DataTable> teacherData;
