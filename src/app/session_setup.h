#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "shell/program.h"
#include "texts/catalogue.h"

// What a played lesson or a recorded session needs before the program
// starts: the random source, the language, and the first line of a record.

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
