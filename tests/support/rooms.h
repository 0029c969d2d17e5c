#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The room a catalogue's context gives line `line` (from 0) of a text of
// `lines` lines: "max N columns" or "max N characters ...", and "the last
// line max M" where the last line has less. None where it states none.
std::optional<std::size_t> roomOfLine(std::string_view context, std::size_t line, std::size_t lines);
