#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The program's texts in every language. The Catalan text is the source of
// each message; the context says where it stands and how much room it has
// (for translators: the catalogues po/*.po, which the build turns into the
// program's tables). Texts that the screen breaks into lines are one
// message whose lines are split by "\n".

enum class Language : std::uint8_t { catalan, spanish, english };

struct LanguageName {
  Language language;
  const char* code;  // "ca", "es", "en"
  const char* name;  // in its own language, UTF-8
};
std::span<const LanguageName> languageNames();
std::optional<Language> languageOfCode(std::string_view code);
const char* codeOf(Language language);

// The language the program speaks: Catalan until chosen otherwise.
void setLanguage(Language language);
Language currentLanguage();

// A message: where it stands, and its Catalan.
struct Text {
  const char* context;
  const char* catalan;
};
constexpr Text msg(const char* context, const char* catalan) { return {context, catalan}; }

// The text in the current language as code page 437 bytes, for the screens.
const std::string& tr(const char* context, const char* catalan);
inline const std::string& tr(const Text& text) { return tr(text.context, text.catalan); }
// The same in UTF-8, for what lies outside the emulated PC (the window's
// title, the page).
const std::string& trUtf8(const char* context, const char* catalan);
inline const std::string& trUtf8(const Text& text) { return trUtf8(text.context, text.catalan); }
// The lines of a paragraph, as code page 437 bytes.
std::vector<std::string> trLines(const Text& text);
// A message's %s by the values, in order (a translation may not reorder
// them, so each message names its values in the order they come).
std::string filled(std::string_view text, std::initializer_list<std::string_view> values);

// Every message of a language's catalogue, as the build made it from its
// PO file (empty for Catalan, the source): context, Catalan, translation,
// all UTF-8.
struct CatalogueEntry {
  const char* context;
  const char* catalan;
  const char* translation;
};
std::span<const CatalogueEntry> catalogue(Language language);
// The build's tables themselves (tools/catalogues writes them).
std::span<const CatalogueEntry> catalogueTable(Language language);

// For the checks of the layout: a made-up catalogue in place of a
// language's own, until replaced again (an empty one restores it).
void replaceCatalogue(Language language, std::span<const CatalogueEntry> entries);
