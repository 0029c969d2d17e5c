#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/script/key_script.h"
#include "stats/data_table.h"
#include "stats/uniform_random.h"

// The faults of a key script, a record and a teacher's data as the pages
// tell them, in the program's language. The command line keeps the English
// line written where the fault is found; a page words the same fault from
// what it is, so that its texts speak the page's language.

// Why a script was refused, or its replay stopped.
struct ScriptProblem {
  enum class Kind : std::uint8_t {
    other,           // told by its English line alone (a file that could not be read)
    token,           // a token the reader refused: reader
    uniform,         // a uniform: list that is none: uniform
    language,        // a lang: the program does not speak
    data,            // a data: that a teacher's file could not give: data
    noRandomSource,  // a record with no seed: or uniform: before its first key
    valuesRanOut,    // a record's uniform: values ran out mid-way
    tooLarge,        // over maxScriptBytes
    budget,          // the review's keys and empty polls of a record used up: count
  };
  Kind kind = Kind::other;
  ScriptFaultKind reader{};
  UniformFault uniform{};
  DataFault data{};
  std::uint64_t count = 0;  // budget: the budget; valuesRanOut: the values the list had
};

// A script's fault: the line and the token to blame (0 and empty where
// none is), the whole fault in one English line, and what it is.
struct ScriptRefusal {
  int line = 0;
  std::string token;
  std::string message;
  ScriptProblem problem{};
};

// The fault in the program's language now, where and why; empty for
// ScriptProblem::Kind::other.
std::string refusalText(const ScriptRefusal& refusal);

// Where a teacher's data was refused, and why, in the program's language.
std::string dataRefusal(const DataFault& fault);

// The languages the program speaks, each by its code and in its own
// language: "ca (Català), es (Español), en (English)".
std::string languagesSpoken();
