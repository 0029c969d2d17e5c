#include "texts/catalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "support/rooms.h"
#include "texts/answers.h"

namespace {

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

// Characters as they stand on the screen: braces mark keys and are not drawn.
std::size_t shownLength(const std::string& utf8) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = nextUtf8(utf8, at);
    if (c != U'{' && c != U'}') ++n;
  }
  return n;
}

class EveryTranslation : public ::testing::TestWithParam<Language> {};

// What a translator can get wrong without seeing the screen: a line longer
// than its room, more lines than its place has, a character the PC cannot
// show, a key mark lost.
TEST_P(EveryTranslation, KeepsToItsPlace) {
  const auto entries = catalogue(GetParam());
  ASSERT_FALSE(entries.empty());
  for (const CatalogueEntry& e : entries) {
    const std::string translation = e.translation;
    if (translation.empty()) continue;  // the test of the PO files fails on it
    SCOPED_TRACE(std::string(e.context) + " | " + e.catalan + " | " + translation);
    const std::vector<std::string> source = linesOf(e.catalan);
    const std::vector<std::string> lines = linesOf(translation);
    EXPECT_LE(lines.size(), source.size()) << "a translation takes no more lines than its place has";
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (const auto room = roomOfLine(e.context, k, lines.size())) {
        EXPECT_LE(shownLength(lines[k]), *room) << "line: " << lines[k];
      }
    }
    for (std::size_t k = 0; k < source.size(); ++k) {
      if (const auto room = roomOfLine(e.context, k, source.size())) {
        EXPECT_LE(shownLength(source[k]), *room) << "the Catalan itself: " << source[k];
      }
    }
    // Code page 437 holds every character, or the screen shows another; a
    // window's title and the page's own texts lie outside the PC (the keys
    // of "page and screens" do not). Line by line: code 10 is a glyph of its
    // own, not the line break.
    const std::string_view context = e.context;
    const bool onThePc = !context.starts_with("window title") &&
                         (!context.starts_with("page") || context.starts_with("page and screens"));
    for (std::size_t k = 0; onThePc && k < lines.size(); ++k) {
      std::string back;
      for (const char b : cp437(lines[k])) appendUtf8(back, cp437ToUnicode(static_cast<std::uint8_t>(b)));
      EXPECT_EQ(back, lines[k]) << "a character outside code page 437";
    }
    // The marks of keys: as many as the Catalan has.
    const auto braces = [](std::string_view s) { return std::count(s.begin(), s.end(), '{'); };
    EXPECT_EQ(braces(translation), braces(e.catalan));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryTranslation, ::testing::Values(Language::spanish, Language::english),
                         [](const auto& info) { return std::string(codeOf(info.param)); });

// One word for one idea (po/GLOSSARY.md): the words the glossary gave up
// appear in no screen or page text, so a student meets only its own.
TEST(Glossary, NoTranslationUsesAWordTheGlossaryReplaced) {
  const struct {
    Language language;
    const char* replaced;
    const char* glossarys;
  } cases[] = {
      {Language::english, "cloud", "scatter plot"},
      {Language::english, "least sum", "minimum sum"},
      {Language::english, "at the first try", "on the first try"},
      {Language::english, "keys taken", "keys read"},
      {Language::spanish, "altura", "estatura (of people)"},
      {Language::spanish, "teclas tomadas", "teclas leídas"},
  };
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const auto& c : cases) {
    for (const CatalogueEntry& e : catalogue(c.language)) {
      EXPECT_EQ(lower(e.translation).find(c.replaced), std::string::npos)
          << codeOf(c.language) << " says \"" << c.glossarys << "\", not \"" << c.replaced << "\": " << e.context
          << " | " << e.translation;
    }
  }
}

TEST(Languages, AreNamedByTheirCodesAndInTheirOwnLanguage) {
  for (const auto& [code, language, name] : {std::tuple{"ca", Language::catalan, "Català"},
                                             {"es", Language::spanish, "Español"},
                                             {"en", Language::english, "English"}}) {
    EXPECT_EQ(languageOfCode(code), language);
    EXPECT_STREQ(codeOf(language), code);
    EXPECT_STREQ(languageNames()[static_cast<std::size_t>(language)].name, name);
  }
  for (const char* unknown : {"", "fr", "CA", "es_ES", "e"}) EXPECT_FALSE(languageOfCode(unknown)) << unknown;
}

struct LanguageScope {
  explicit LanguageScope(Language language) { setLanguage(language); }
  ~LanguageScope() { setLanguage(Language::catalan); }
};

TEST(Answers, AreTheLanguagesKeysInBothCases) {
  const struct {
    Language language;
    const char* keys;
  } cases[] = {{Language::catalan, "sSnN"}, {Language::spanish, "sSnN"}, {Language::english, "yYnN"}};
  for (const auto& c : cases) {
    const LanguageScope scope(c.language);
    SCOPED_TRACE(codeOf(c.language));
    EXPECT_EQ(yesNoKeys(), c.keys);
    EXPECT_TRUE(answersYes(c.keys[0]));
    EXPECT_TRUE(answersYes(c.keys[1]));
    EXPECT_FALSE(answersYes(c.keys[2]));
    EXPECT_FALSE(answersYes(c.keys[3]));
  }
}

TEST(Catalogue, CatalanIsTheSourceAndAMissingMessageStaysCatalan) {
  const LanguageScope scope(Language::spanish);
  EXPECT_EQ(tr("no such place", "Text que cap catàleg no té"), cp437("Text que cap catàleg no té"));
  EXPECT_EQ(trUtf8("no such place", "Text que cap catàleg no té"), "Text que cap catàleg no té");
}

TEST(Catalogue, AMadeUpCatalogueTakesThePlaceOfALanguagesOwn) {
  static const CatalogueEntry madeUp[] = {{"main menu, row 7 from column 15: max 66 columns",
                                           "Disposeu de les següents opcions de treball:", "Línia\nsegona"}};
  replaceCatalogue(Language::english, madeUp);
  {
    const LanguageScope scope(Language::english);
    const std::vector<std::string> lines =
        trLines(msg("main menu, row 7 from column 15: max 66 columns", "Disposeu de les següents opcions de treball:"));
    EXPECT_EQ(lines, (std::vector<std::string>{cp437("Línia"), "segona"}));
  }
  replaceCatalogue(Language::english, {});
  const LanguageScope scope(Language::english);
  EXPECT_NE(tr("main menu, row 7 from column 15: max 66 columns", "Disposeu de les següents opcions de treball:"),
            cp437("Línia\nsegona"));
}

}  // namespace
