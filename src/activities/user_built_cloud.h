#pragma once

#include <string>

// The student gives N and places the points one by one.
void UserBuiltCloud();
void placePoint(int i);

// The number at the start of a line, as a typed answer reads: leading
// blanks skipped, up to the first character that cannot continue a decimal
// number; 0 when the line does not start with one.
float readNumber(const std::string& line);
