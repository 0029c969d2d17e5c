// The faults of a key script as the pages tell them: each in the page's
// language, with its line and token, while the command line keeps its
// English line.

#include "app/fault_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/review.h"
#include "app/session_setup.h"
#include "texts/catalogue.h"

namespace {

// Puts Catalan back when a test's scope ends. The destructor also runs when a failed ASSERT
// returns from the test early, so the language one case chose does not reach the tests that run
// after it in the same process.
struct LanguageBack {
  ~LanguageBack() { setLanguage(Language::catalan); }
};

// refusalText takes no language and words the refusal in the one set at the time, so it is set
// first. It stays set after the call, so a test that uses this holds a LanguageBack.
std::string inLanguage(Language language, const ScriptRefusal& refusal) {
  setLanguage(language);
  return refusalText(refusal);
}

// Every fault a script's header can have: each token the reader refuses,
// a uniform: list that is none, a language the program does not speak,
// data a teacher's file could not give.
TEST(FaultTexts, EveryFaultOfAScriptIsToldInTheLanguageOfThePage) {
  const LanguageBack back;
  using K = ScriptFaultKind;
  using P = ScriptProblem::Kind;
  // A case whose problem is not a token leaves reader as {}, which is never compared. Where
  // catalan is nullptr, the wording is free, but the line, the token and a difference between the
  // languages are still checked.
  const struct {
    std::string script;
    P problem;
    K reader;
    int line;
    const char* catalan;  // the whole text, where given
  } cases[] = {
      {"SPACE\n\nFLY*3", P::token, K::notAKeyName, 3, "línia 3 del guió de tecles, «FLY*3»: no és el nom de cap tecla"},
      {"\"ab\"c", P::token, K::textAfterQuote, 1, nullptr},
      {"RIGHT*0x", P::token, K::repeatCount, 1, nullptr},
      {"\"a\\qb\"", P::token, K::textBackslash, 1, nullptr},
      {"\"\x01\"", P::token, K::textNotPrintable, 1, nullptr},
      {"\"abc", P::token, K::noClosingQuote, 1, nullptr},
      {"SPACE \x01", P::token, K::oneCharacter, 1,
       "línia 1 del guió de tecles, «\\x01»: un element d'un sol caràcter ha de ser un caràcter ASCII imprimible"},
      {"wait:x", P::token, K::waitCount, 1, nullptr},
      {"dump:a/b", P::token, K::dumpName, 1, nullptr},
      {"dump:final", P::token, K::dumpNameFinal, 1, nullptr},
      {"dump:a\ndump:a", P::token, K::dumpTwice, 2, nullptr},
      {"CLICK:640,0", P::token, K::clickPixel, 1, nullptr},
      {"DRAG:1,2,3", P::token, K::dragPixels, 1, nullptr},
      {"seed:x", P::token, K::seedNumber, 1, nullptr},
      {"lang:X", P::token, K::languageCode, 1, nullptr},
      {"extensions:off", P::token, K::extensionsWord, 1, nullptr},
      {"data:abc", P::token, K::dataNotQuoted, 1, nullptr},
      {"data:\"a\\q\"", P::token, K::dataBackslash, 1, nullptr},
      {"data:\"\x01\"", P::token, K::dataNotPrintable, 1, nullptr},
      {"seed:1*2", P::token, K::noRepeat, 1, nullptr},
      {"wait:100000000*100000000", P::token, K::overBudget, 1, nullptr},
      {"seed:1 seed:2", P::token, K::randomTwice, 1, nullptr},
      {"lang:ca\nlang:es", P::token, K::languageTwice, 2, nullptr},
      // The reader's fault names the token's line here too.
      {"extensions:on\nextensions:on", P::token, K::extensionsTwice, 2,
       "línia 2 del guió de tecles, «extensions:on»: extensions:on va un sol cop, abans de la primera tecla o acció "
       "del punter"},
      {"data:\"1,2\\x0A3,4\"\nSPACE data:\"1,2\\x0A3,4\"", P::token, K::dataTwice, 2, nullptr},
      {"uniform:0.5,,0.2",
       P::uniform,
       {},
       1,
       "línia 1 del guió de tecles, «uniform:0.5,,0.2»: el valor 2 de la llista uniform: és buit"},
      {"\nuniform:0.5,x", P::uniform, {}, 2, nullptr},
      {"uniform:1.5", P::uniform, {}, 1, nullptr},
      {"lang:fr",
       P::language,
       {},
       1,
       "línia 1 del guió de tecles, «lang:fr»: el programa parla aquestes llengües: ca (Català), es (Español), en "
       "(English)"},
      {"data:\"1,2\"", P::data, {}, 1, nullptr},
  };
  // Gathers the reader's faults met in token cases, for the closing loop to find one without a
  // case. That loop counts from 0 to dataTwice, so dataTwice has to stay the last enumerator for a
  // new fault to be noticed.
  std::set<K> told;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptHeader header;
    ScriptRefusal refusal;
    ASSERT_FALSE(readScriptHeader(c.script, header, refusal));
    EXPECT_EQ(refusal.problem.kind, c.problem);
    EXPECT_EQ(refusal.line, c.line);
    // The command line's English line, as the reader words it.
    EXPECT_EQ(refusal.message.rfind("key script line " + std::to_string(c.line) + ": token '", 0), 0u)
        << refusal.message;
    // Only token faults come from the key reader, so only they are compared with checkKeyScript,
    // which must give the same English line. The other cases stay out of told, as their empty
    // reader would count as the fault numbered 0.
    if (c.problem == P::token) {
      EXPECT_EQ(refusal.problem.reader, c.reader);
      std::string checked;
      EXPECT_FALSE(checkKeyScript(c.script, checked));
      EXPECT_EQ(refusal.message, checked);
      told.insert(c.reader);
    }
    const std::string catalan = inLanguage(Language::catalan, refusal);
    if (c.catalan) {
      EXPECT_EQ(catalan, c.catalan);
    }
    for (const Language language : {Language::catalan, Language::spanish, Language::english}) {
      SCOPED_TRACE(codeOf(language));
      const std::string text = inLanguage(language, refusal);
      // The languages share no wording, only the number and the token. The blank before the number
      // keeps a digit inside another number or the token from passing for the line.
      EXPECT_NE(text.find(" " + std::to_string(c.line)), std::string::npos) << text;
      // The token is compared as the refusal holds it, with a control byte already written out as
      // \x01.
      EXPECT_NE(text.find(refusal.token), std::string::npos) << text;
      if (language != Language::catalan) {
        EXPECT_NE(text, catalan);
      }
    }
  }
  // Each reason the reader gives has its words.
  for (int k = 0; k <= static_cast<int>(K::dataTwice); ++k)
    EXPECT_TRUE(told.count(static_cast<K>(k))) << "no case for the reader's fault " << k;
}

// What a review stops at or refuses, in the page's words; a file that
// could not be read has only its English line.
TEST(FaultTexts, AReviewsOwnFaultsAreToldInTheLanguageOfThePage) {
  const LanguageBack back;
  const struct {
    const char* what;
    std::string text;
    std::uint64_t budget;
    const char* catalan;
    const char* english;
  } cases[] = {
      {"no random source", "# a lesson\nSPACE SPACE\nSPACE 1", reviewKeyBudget,
       "línia 2 del guió de tecles: no és el registre d'una sessió, perquè no té seed: ni uniform: abans de la primera "
       "tecla",
       "key script line 2: not a session's record, as it has no seed: or uniform: before its first key"},
      {"its values run out", "uniform:0.5\nSPACE SPACE SPACE\n2 1\n1 +\n", reviewKeyBudget,
       "línia 3 del guió de tecles: la sessió s'atura aquí, perquè la llista uniform: ja no té més valors (en tenia 1)",
       "key script line 3: the session stops here, as its uniform: list has no more values (it had 1)"},
      {"the review's budget", "seed:1\nSPACE*3\nwait:100", 50,
       "línia 3 del guió de tecles: la revisió s'atura després de 50 tecles i esperes, el límit de cada registre",
       "key script line 3: the review stops after 50 keys and empty polls, its budget for one record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReviewedSession session = reviewRecord("x.keys", c.text, {}, c.budget);
    // The error is dereferenced below, so a review that went through has to end the test here.
    ASSERT_TRUE(session.row.error);
    EXPECT_EQ(inLanguage(Language::catalan, *session.row.error), c.catalan);
    EXPECT_EQ(inLanguage(Language::english, *session.row.error), c.english);
    EXPECT_NE(inLanguage(Language::spanish, *session.row.error), c.catalan);
  }
  // With no problem kind given there is nothing to translate: the page's text is empty and only
  // the English message remains.
  const ScriptRefusal unread{0, "", "cannot read the key script x.keys: Permission denied"};
  EXPECT_EQ(inLanguage(Language::spanish, unread), "");
  const ScriptRefusal tooLarge{0, "", scriptTooLarge("x.keys"), {.kind = ScriptProblem::Kind::tooLarge}};
  EXPECT_EQ(tooLarge.message, "the key script x.keys is larger than 64 MiB");
  EXPECT_EQ(inLanguage(Language::catalan, tooLarge), "el fitxer passa de 64 MiB");
}

}  // namespace
