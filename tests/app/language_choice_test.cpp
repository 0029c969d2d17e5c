// Which language a session speaks: --lang, a script's lang:, the locale of
// a person's window; and a record that replays in the language it was made
// in.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/session_setup.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"
#include "texts/catalogue.h"

namespace fs = std::filesystem;

namespace {

// Holds the pretend environment the lookup below reads, so the locale cases don't depend on the
// real variables of the machine. The table test replaces the whole map before each case, so
// nothing set for one case leaks into the next.
std::map<std::string, std::string> variables;
// Answers in the manner of getenv: null for a variable that is not set, but a pointer to an empty
// string for one set to nothing, a difference the LANGUAGE="" case relies on. The pointer leads
// into the map's own string, so it holds only until the map is next assigned.
const char* variable(const char* name) {
  const auto it = variables.find(name);
  return it == variables.end() ? nullptr : it->second.c_str();
}

TEST(LanguageChoice, TheLocaleNamesTheFirstLanguageItCan) {
  // The rows fix the order of the variables and what counts as an answer. With LANGUAGE at
  // fr:en_US:es, fr is passed over and en_US gives English, although LANG says Spanish. An empty
  // LANGUAGE hands on to LC_ALL, and an LC_ALL of C names no language, so LC_MESSAGES or LANG is
  // asked next. The lone "e" checks that a value shorter than a language code yields nothing.
  const struct {
    std::map<std::string, std::string> set;
    std::optional<Language> language;
  } cases[] = {
      {{}, std::nullopt},
      {{{"LANG", "es_ES.UTF-8"}}, Language::spanish},
      {{{"LANG", "ca_ES@valencia"}}, Language::catalan},
      {{{"LANG", "en_GB.UTF-8"}}, Language::english},
      {{{"LANG", "fr_FR.UTF-8"}}, std::nullopt},
      {{{"LANG", "C.UTF-8"}}, std::nullopt},
      {{{"LANGUAGE", "fr:en_US:es"}, {"LANG", "es_ES.UTF-8"}}, Language::english},
      {{{"LANGUAGE", ""}, {"LC_ALL", "es_MX.UTF-8"}, {"LANG", "ca_ES.UTF-8"}}, Language::spanish},
      {{{"LC_ALL", "C"}, {"LC_MESSAGES", "ca_AD"}, {"LANG", "es_ES"}}, Language::catalan},
      {{{"LC_ALL", "C"}, {"LANG", "es"}}, Language::spanish},
      {{{"LANG", "e"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    variables = c.set;
    std::string shown;
    // A failing row is told apart by its settings, as the rows have no names.
    for (const auto& [k, v] : c.set) shown += k + "=" + v + " ";
    EXPECT_EQ(localeLanguage(variable), c.language) << shown;
  }
}

// The arguments come in order of strength: the script's language, the one chosen, then the
// surroundings. Each row leaves out or contradicts the weaker ones, and with all three empty the
// answer is Catalan.
TEST(LanguageChoice, AScriptsLanguageWinsThenTheChosenThenTheSurroundings) {
  const auto ca = Language::catalan, es = Language::spanish, en = Language::english;
  EXPECT_EQ(settleLanguage(std::nullopt, std::nullopt, std::nullopt), ca);
  EXPECT_EQ(settleLanguage(std::nullopt, std::nullopt, es), es);
  EXPECT_EQ(settleLanguage(std::nullopt, en, es), en);
  EXPECT_EQ(settleLanguage(es, en, en), es);
  EXPECT_EQ(settleLanguage(ca, en, es), ca);
}

TEST(LanguageChoice, AScriptNamesItsLanguageOnceBeforeItsFirstKey) {
  // A script that names no language is still accepted and leaves the result empty, which is how a
  // caller tells "none named" from a choice. The third row shows that another setting may precede
  // lang: and a comment may follow it; the fourth that no key need follow.
  const struct {
    const char* script;
    bool ok;
    std::optional<Language> language;
    const char* error;
  } cases[] = {
      {"SPACE SPACE", true, std::nullopt, ""},
      {"lang:es SPACE", true, Language::spanish, ""},
      {"seed:3 lang:en # a comment\nSPACE", true, Language::english, ""},
      {"lang:ca", true, Language::catalan, ""},
      {"lang:fr SPACE", false, std::nullopt, "key script line 1: token 'lang:fr': the languages are ca, es, en"},
  };
  for (const auto& c : cases) {
    // Both are made afresh for each row, so a value left by an earlier script cannot satisfy a
    // later expectation.
    std::optional<Language> language;
    std::string error;
    EXPECT_EQ(scriptLanguage(c.script, language, error), c.ok) << c.script;
    EXPECT_EQ(language, c.language) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

// Runs the real binary in a folder of its own and compares screens by their dumped text. The
// helper works only for runs whose script holds dump:first, since that token names the subfolder
// it reads.
class LanguageRuns : public TempFolderTest {
 protected:
  LanguageRuns() : TempFolderTest("veldamor-lang") {}
  // The first explanation screen's text, as the run in that folder dumped it.
  std::string explanation(const std::string& dumps) { return readFile(folder / dumps / "first" / "text.txt"); }
};

TEST_F(LanguageRuns, AnUnknownLanguageIsOneLineNamingTheThree) {
  // An empty code is refused like an unknown one, and so are capitals and the full locale form:
  // es_ES is understood in LANG but not after --lang.
  for (const char* code : {"fr", "", "ES", "es_ES"}) {
    RunOptions options;
    options.input = "SPACE";
    const Outcome o = runVeldamor({"--headless", "--keys", "-", "--lang", code}, folder, options);
    EXPECT_EQ(o.exitCode, 2) << code << ": " << describe(o);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << describe(o);
    EXPECT_NE(o.err.find("the languages are ca, es, en"), std::string::npos) << describe(o);
  }
}

// A headless run speaks Catalan whatever the locale says: every script and
// lesson keeps its screens. --lang and a script's lang: choose.
TEST_F(LanguageRuns, AHeadlessRunTakesNoLanguageFromTheLocale) {
  const fs::path plain = write("plain.keys", "SPACE dump:first");
  RunOptions spanishDesktop;
  // LC_ALL is given no value here because it outranks LANG: one inherited from the machine running
  // the test could otherwise decide the locale in place of these settings.
  spanishDesktop.environment = {{"LANG", "es_ES.UTF-8"}, {"LANGUAGE", "es"}, {"LC_ALL", std::nullopt}};
  // The exit code is asserted, not just expected, because the comparisons below read files that
  // only a finished run leaves behind.
  ASSERT_EQ(runVeldamor({"--headless", "--keys", plain.string(), "--dump", (folder / "c").string()}, folder).exitCode,
            0);
  ASSERT_EQ(
      runVeldamor({"--headless", "--keys", plain.string(), "--dump", (folder / "l").string()}, folder, spanishDesktop)
          .exitCode,
      0);
  EXPECT_EQ(explanation("l"), explanation("c"));
  // Equality alone would also hold if both runs spoke the same wrong language, so a Catalan phrase
  // pins down which one it is.
  EXPECT_NE(explanation("c").find("L'objectiu del programa"), std::string::npos);

  ASSERT_EQ(
      runVeldamor({"--headless", "--keys", plain.string(), "--dump", (folder / "es").string(), "--lang", "es"}, folder)
          .exitCode,
      0);
  const fs::path spanish = write("spanish.keys", "lang:es SPACE dump:first");
  ASSERT_EQ(runVeldamor({"--headless", "--keys", spanish.string(), "--dump", (folder / "s").string()}, folder).exitCode,
            0);
  EXPECT_NE(explanation("es"), explanation("c"));
  EXPECT_NE(explanation("es").find("El objetivo del programa"), std::string::npos) << explanation("es");
  // The same language reached by --lang and by the script's own lang: must give the same text,
  // letter for letter.
  EXPECT_EQ(explanation("s"), explanation("es"));
  // The script's own wins over --lang.
  ASSERT_EQ(runVeldamor({"--headless", "--keys", spanish.string(), "--dump", (folder / "se").string(), "--lang", "en"},
                        folder)
                .exitCode,
            0);
  EXPECT_EQ(explanation("se"), explanation("s"));
}

// A record names the language it ran in, and replays in it whatever
// --lang says then.
TEST_F(LanguageRuns, ARecordReplaysInItsLanguage) {
  // A long mix of repeated keys, digits and function keys, so that the final states compared below
  // depend on many steps being replayed in order. It holds no dump: token; the state is read from
  // the final dump the run writes at its end.
  const fs::path keys = write("keys.keys", "SPACE*3 1 3 2 F1 F4 RIGHT*12 DOWN*3 HOME RIGHT*58 UP*73 END n F2");
  const fs::path record = folder / "record.keys";
  ASSERT_EQ(runVeldamor({"--headless", "--keys", keys.string(), "--dump", (folder / "a").string(), "--lang", "en",
                         "--record", record.string()},
                        folder)
                .exitCode,
            0);
  const std::string text = readFile(record);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // record begins with its seed.
  EXPECT_EQ(text.rfind("seed:", 0), 0u) << text;
  // Only the first line is searched: the language has to stand there beside the seed, ahead of the
  // comment and of any key on a later line.
  EXPECT_NE(text.substr(0, text.find('\n')).find(" lang:en  # Veldamor session recorded on "), std::string::npos)
      << text;
  // Both differ from the English the record was made in, so a replay that obeyed --lang would run
  // in another language than the record.
  for (const char* other : {"ca", "es"}) {
    const std::string again = (folder / (std::string("b") + other)).string();
    ASSERT_EQ(runVeldamor({"--headless", "--keys", record.string(), "--dump", again, "--lang", other}, folder).exitCode,
              0);
    EXPECT_EQ(readFile(folder / "a" / "final" / "state.json"), readFile(fs::path(again) / "final" / "state.json"))
        << other;
  }
}

}  // namespace
