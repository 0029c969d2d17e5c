#pragma once

#include <ctime>
#include <string>

#include "shell/program.h"

// What a played lesson or a recorded session needs before the program
// starts: the random source, and the first line of a record.

// The seed:N or uniform:LIST a script gives before its first key, if any.
// On a malformed list returns false with error one line.
bool scriptRandomSource(const std::string& script, RandomSource& source, std::string& error);

// The command line's source wins over the script's; a record needs a
// known one, so a session that would seed from the time of day gets its
// seed now.
void settleRandomSource(RandomSource& fromCommandLine, const RandomSource& fromScript, bool recording);

// seed:N or uniform:LIST, and a comment with the date.
std::string recordHeader(const RandomSource& source, std::time_t when);
