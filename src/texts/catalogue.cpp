#include "texts/catalogue.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/cp437.h"

namespace {

constexpr LanguageName names[] = {
    {Language::catalan, "ca", "Català"},
    {Language::spanish, "es", "Español"},
    {Language::english, "en", "English"},
};

Language current = Language::catalan;
std::span<const CatalogueEntry> replaced[3];
std::map<std::pair<std::string_view, std::string_view>, const char*> byMessage[3];

// A message found once per call site and language: the call site's two
// literals are its key, so that a screen drawn again costs one look-up.
struct Found {
  std::string cp437;
  std::string utf8;
};
using CallSite = std::pair<const char*, const char*>;
struct CallSiteHash {
  std::size_t operator()(const CallSite& site) const {
    return std::hash<const void*>()(site.first) * 31 + std::hash<const void*>()(site.second);
  }
};
std::unordered_map<CallSite, Found, CallSiteHash> found;

// The translation of (context, Catalan) in the current language: the
// Catalan itself in Catalan, or where the catalogue has no translation.
const char* translate(const char* context, const char* catalan) {
  if (current == Language::catalan && replaced[0].empty()) return catalan;
  auto& table = byMessage[static_cast<int>(current)];
  if (table.empty()) {
    for (const CatalogueEntry& e : catalogue(current))
      if (*e.translation != '\0') table.emplace(std::pair{e.context, e.catalan}, e.translation);
  }
  const auto it = table.find({context, catalan});
  return it == table.end() ? catalan : it->second;
}

const Found& lookUp(const char* context, const char* catalan) {
  const auto it = found.find({context, catalan});
  if (it != found.end()) return it->second;
  const char* utf8 = translate(context, catalan);
  return found.emplace(CallSite{context, catalan}, Found{cp437(utf8), utf8}).first->second;
}

}  // namespace

std::span<const LanguageName> languageNames() { return names; }

std::optional<Language> languageOfCode(std::string_view code) {
  for (const LanguageName& n : names)
    if (code == n.code) return n.language;
  return std::nullopt;
}

const char* codeOf(Language language) { return names[static_cast<int>(language)].code; }

void setLanguage(Language language) {
  if (language == current) return;
  current = language;
  found.clear();
}

Language currentLanguage() { return current; }

const std::string& tr(const char* context, const char* catalan) { return lookUp(context, catalan).cp437; }

const std::string& trUtf8(const char* context, const char* catalan) { return lookUp(context, catalan).utf8; }

std::vector<std::string> trLines(const Text& text) {
  std::vector<std::string> lines;
  const std::string& all = tr(text);
  std::size_t start = 0;
  for (std::size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', start)) {
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(all.substr(start));
  return lines;
}

std::span<const CatalogueEntry> catalogue(Language language) {
  const auto k = static_cast<int>(language);
  return replaced[k].empty() ? catalogueTable(language) : replaced[k];
}

void replaceCatalogue(Language language, std::span<const CatalogueEntry> entries) {
  const auto k = static_cast<int>(language);
  replaced[k] = entries;
  byMessage[k].clear();
  found.clear();
}
