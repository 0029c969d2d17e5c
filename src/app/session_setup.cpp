/*
 * Pulls the settings that must be known before the program starts out of a key script, the command
 * line or the surroundings, and writes them back as the first line of a record. The script scans
 * share one pattern: a KeyScriptReader hands out one step at a time, and tokens that carry a value
 * are checked by the parser for their kind. readScriptHeader walks the whole script and gives a
 * structured refusal, while the narrower scans stop by the first key or pointer action and give a
 * one-line error. The settle functions then rank the candidates. Only takeTeacherData changes
 * program-wide state.
 */
#include "app/session_setup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "activities/additions.h"
#include "platform/script/key_script.h"
#include "platform/utf8.h"
#include "stats/uniform_random.h"

namespace {

std::string languageList() {
  std::string list;
  for (const LanguageName& n : languageNames()) list += std::string(list.empty() ? "" : ", ") + n.code;
  return list;
}

}  // namespace

// Unlike the scans below, this does not stop at the first action, so a bad token after the last
// key still refuses the script. The header is filled as the steps go by; after a false return it
// holds whatever came before the fault.
bool readScriptHeader(const std::string& text, ScriptHeader& header, ScriptRefusal& refusal) {
  KeyScriptReader reader = KeyScriptReader::over(text);
  ScriptStep step;
  std::string why;
  // Captures step by reference, so the refusal carries the line of the step being read when it is
  // called. It returns false so that a caller can return its result directly.
  auto refuse = [&](std::string token, std::string message, ScriptProblem problem) {
    refusal = {step.line, std::move(token), std::move(message), std::move(problem)};
    return false;
  };
  while (reader.next(step, why)) {
    // Summed over all steps, not just those before the first action: the review worker sizes its
    // screen history from this total.
    header.steps += stepCost(step);
    if (step.kind == ScriptStep::Press || step.kind == ScriptStep::Type || step.kind == ScriptStep::Pointer) {
      if (header.firstActionLine == 0) header.firstActionLine = step.line;
    } else if (step.kind == ScriptStep::Random) {
      // An empty text marks the seed form of the token; otherwise the text is the list of values.
      if (step.text.empty()) {
        header.source.seed = step.seed;
        continue;
      }
      std::vector<float> values;
      UniformFault fault;
      if (!parseUniformList(step.text, values, fault)) {
        return refuse("uniform:" + escapedForTerminal(step.text),
                      scriptError(step.line, "uniform:" + step.text, uniformFaultInEnglish(fault)),
                      {.kind = ScriptProblem::Kind::uniform, .uniform = fault});
      }
      header.source.values = std::move(values);
    } else if (step.kind == ScriptStep::Language) {
      header.language = languageOfCode(step.text);
      if (!header.language) {
        return refuse("lang:" + escapedForTerminal(step.text),
                      scriptError(step.line, "lang:" + step.text, "the languages are " + languageList()),
                      {.kind = ScriptProblem::Kind::language});
      }
    } else if (step.kind == ScriptStep::Extensions) {
      header.extensions = true;
    } else if (step.kind == ScriptStep::Data) {
      DataTable table;
      DataFault fault;
      if (!parseDataTable(step.text, table, fault)) {
        const std::string token = dataToken(step.text);
        return refuse(shownToken(token), scriptError(step.line, token, dataFaultInEnglish(fault)),
                      {.kind = ScriptProblem::Kind::data, .data = fault});
      }
      header.data = std::move(table);
      // Moved last, because the parse and the fault branch above both still read step.text.
      header.dataText = std::move(step.text);
    }
  }
  // The loop ends the same way at the end of the script and at a token the reader refuses; only a
  // non-empty why tells them apart.
  if (!why.empty()) {
    const ScriptFault& fault = reader.fault();
    refusal = {fault.line, fault.token, why, {.kind = ScriptProblem::Kind::token, .reader = fault.kind}};
    return false;
  }
  return true;
}

// With no such token before the first action, source is left as it was and the result is still
// true.
bool scriptRandomSource(const std::string& script, RandomSource& source, std::string& error) {
  KeyScriptReader reader = KeyScriptReader::over(script);
  ScriptStep step;
  std::string why;
  // The reader allows the token only once, before the first key or pointer
  // action.
  while (reader.next(step, why)) {
    if (step.kind == ScriptStep::Press || step.kind == ScriptStep::Type || step.kind == ScriptStep::Pointer) break;
    if (step.kind != ScriptStep::Random) continue;
    if (step.text.empty()) {
      source.seed = step.seed;
      return true;
    }
    std::vector<float> values;
    if (!parseUniformList(step.text, values, why)) {
      error = scriptError(step.line, "uniform:" + step.text, why);
      return false;
    }
    source.values = std::move(values);
    return true;
  }
  return true;
}

// The result is left in fromCommandLine. When neither side has a source and nothing is recorded,
// it stays empty.
void settleRandomSource(RandomSource& fromCommandLine, const RandomSource& fromScript, bool recording) {
  if (fromCommandLine.seed || fromCommandLine.values) return;
  if (fromScript.seed || fromScript.values) {
    fromCommandLine = fromScript;
    return;
  }
  if (recording) fromCommandLine.seed = timeOfDaySeed();
}

// Only a code the program does not speak returns false. A token the reader itself refuses ends the
// scan with true and language unset; readScriptHeader is what reports it.
bool scriptLanguage(const std::string& script, std::optional<Language>& language, std::string& error) {
  KeyScriptReader reader = KeyScriptReader::over(script);
  ScriptStep step;
  std::string why;
  while (reader.next(step, why)) {
    if (step.kind == ScriptStep::Press || step.kind == ScriptStep::Type || step.kind == ScriptStep::Pointer) break;
    if (step.kind != ScriptStep::Language) continue;
    language = languageOfCode(step.text);
    if (!language) {
      error = scriptError(step.line, "lang:" + step.text, "the languages are " + languageList());
      return false;
    }
    return true;
  }
  return true;
}

// Goes on past a match, since both tokens may be present. It only ever sets extensions to true, so
// the caller must initialise it, and a data token alone does not set it. The table is parsed just
// to check it; the caller receives the text.
bool scriptAdditions(const std::string& script, bool& extensions, std::optional<std::string>& data,
                     std::string& error) {
  KeyScriptReader reader = KeyScriptReader::over(script);
  ScriptStep step;
  std::string why;
  while (reader.next(step, why)) {
    if (step.kind == ScriptStep::Press || step.kind == ScriptStep::Type || step.kind == ScriptStep::Pointer) break;
    if (step.kind == ScriptStep::Extensions) extensions = true;
    if (step.kind != ScriptStep::Data) continue;
    DataTable table;
    DataFault fault;
    if (!parseDataTable(step.text, table, fault)) {
      error = scriptError(step.line, dataToken(step.text), dataFaultInEnglish(fault));
      return false;
    }
    data = std::move(step.text);
  }
  return true;
}

// Parsed into a local table first, so a fault leaves both teacherData and extensionsOn as they
// were.
bool takeTeacherData(std::string_view text, std::string& error) {
  DataTable table;
  DataFault fault;
  if (!parseDataTable(text, table, fault)) {
    error = dataFaultInEnglish(fault);
    return false;
  }
  teacherData = std::move(table);
  extensionsOn = true;
  return true;
}

std::optional<Language> chosenLanguage(const std::string& code, std::string& error) {
  const std::optional<Language> language = languageOfCode(code);
  if (!language) error = "--lang " + escapedForTerminal(code) + ": the languages are " + languageList();
  return language;
}

Language settleLanguage(std::optional<Language> fromScript, std::optional<Language> chosen,
                        std::optional<Language> fromSurroundings) {
  return fromScript.value_or(chosen.value_or(fromSurroundings.value_or(Language::catalan)));
}

std::optional<Language> localeLanguage(const char* (*getValue)(const char* name)) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getValue(name);
    // A variable set to nothing counts as unset. One whose entries name no spoken language also
    // falls through to the next.
    if (value == nullptr || *value == '\0') continue;
    // LANGUAGE is a list by priority ("es:en"); the others one locale.
    std::string_view list = value;
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      const std::string_view locale = list.substr(0, colon);
      // Cuts territory, encoding and modifier: "ca_ES@valencia" becomes "ca". With none of these
      // marks the whole entry is the code.
      const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
      if (const auto language = languageOfCode(code)) return language;
      // Needed before the removal below: npos + 1 wraps to 0, which would remove nothing and
      // repeat the last entry for ever.
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  return std::nullopt;
}

// Values win over a seed when both are set. A source with neither is written as seed:0, so settle
// the source first, with recording true, for the line to name the seed the run uses.
std::string recordHeader(const RandomSource& source, Language language, std::time_t when, bool extensions,
                         std::string_view data) {
  std::string first;
  if (source.values) {
    first = "uniform:";
    for (std::size_t i = 0; i < source.values->size(); ++i) {
      // The fewest digits that read back as the same float (nine always do).
      const float value = (*source.values)[i];
      char number[32];
      // For 0.25 one digit gives "0.2", which reads back as another float, so the loop goes on to
      // "0.25" and stops there.
      for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(number, sizeof number, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(number, nullptr) == value) break;
      }
      if (i > 0) first += ',';
      first += number;
    }
  } else {
    first = "seed:" + std::to_string(source.seed.value_or(0));
  }
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string additions;
  if (extensions) additions += " extensions:on";
  // Appended, not " " + token: GCC 12 sees an overlap in that concatenation.
  if (!data.empty()) {
    additions += ' ';
    additions += dataToken(data);
  }
  return first + " lang:" + codeOf(language) + additions + "  # Veldamor session recorded on " + stamp + "\n";
}
