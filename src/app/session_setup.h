#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "app/fault_texts.h"
#include "shell/program.h"
#include "stats/data_table.h"
#include "texts/catalogue.h"

// What a played lesson or a recorded session needs before the program
// starts: the random source, the language, and the first line of a record.

// What a script gives before the program starts, read with the whole
// script checked as a run checks it: its random source, language, the
// additions' switch and a teacher's data, and what it asks for in all.
struct ScriptHeader {
  RandomSource source;
  std::optional<Language> language;
  bool extensions = false;
  std::optional<std::string> dataText;  // data:"…", its escapes undone
  std::optional<DataTable> data;        // dataText read
  std::uint64_t steps = 0;              // keys and empty polls, repeats multiplied out
  int firstActionLine = 0;              // 0 where there is no key or pointer action
};

// The header of a script whose every token is right, whose uniform: is a
// list, lang: a language the program speaks and data: a teacher's data;
// false with the first fault otherwise.
bool readScriptHeader(const std::string& text, ScriptHeader& header, ScriptRefusal& refusal);

// The seed:N or uniform:LIST a script gives before its first key, if any.
// On a malformed list returns false with error one line.
bool scriptRandomSource(const std::string& script, RandomSource& source, std::string& error);

// The command line's source wins over the script's; a record needs a
// known one, so a session that would seed from the time of day gets its
// seed now.
void settleRandomSource(RandomSource& fromCommandLine, const RandomSource& fromScript, bool recording);

// The lang:CODE a script gives before its first key, if any. A code the
// program does not speak is an error of one line.
bool scriptLanguage(const std::string& script, std::optional<Language>& language, std::string& error);

// The language of --lang (or the page's ?lang=), or nullopt with error one
// line naming the languages there are.
std::optional<Language> chosenLanguage(const std::string& code, std::string& error);

// The language a session speaks: a script's lang: wins (a record replays
// as it was made: its answers are keys of its language), then the one
// chosen (--lang, ?lang=), then, where the session may take it (a person
// at the window, a visitor of the page), the desktop's or the browser's;
// else Catalan.
Language settleLanguage(std::optional<Language> fromScript, std::optional<Language> chosen,
                        std::optional<Language> fromSurroundings);

// The language a locale's variables name (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG, the first set that names one the program speaks: "es_ES.UTF-8"
// is Spanish, "ca_ES@valencia" Catalan). getValue reads a variable.
std::optional<Language> localeLanguage(const char* (*getValue)(const char* name));

// The extensions:on and the data:"…" a script gives before its first key,
// if any. Data that a teacher's file could not give (parseDataTable) is an
// error of one line naming the script's line, the row and the column.
bool scriptAdditions(const std::string& script, bool& extensions, std::optional<std::string>& data, std::string& error);

// A teacher's data from its file's text (--data, data:, the page's): into
// teacherData, with the additions on, since the data is shown only with
// them. On a fault nothing is taken and error is one English line naming
// the row and the column.
bool takeTeacherData(std::string_view text, std::string& error);

// seed:N or uniform:LIST, lang:CODE, then extensions:on when the additions
// are on and data:"…" when a teacher's data was given, and a comment with
// the date.
std::string recordHeader(const RandomSource& source, Language language, std::time_t when, bool extensions = false,
                         std::string_view data = {});
