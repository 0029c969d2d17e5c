#include "texts/catalogue.h"

#include <string>
#include <string_view>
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

// Every message of the catalogues in the current language, made at the
// first look-up after a change of language: a screen drawn again costs a
// look-up and nothing more, and the program's memory stays as it is however
// long it runs. (Every catalogue holds every message of the program, the
// Catalan one its source.)
struct Found {
  std::string cp437;
  std::string utf8;
};
using Message = std::pair<std::string_view, std::string_view>;
struct MessageHash {
  std::size_t operator()(const Message& m) const {
    return std::hash<std::string_view>()(m.first) * 31 + std::hash<std::string_view>()(m.second);
  }
};
std::unordered_map<Message, Found, MessageHash> found;

void findAll() {
  std::unordered_map<Message, const char*, MessageHash> translated;
  for (const CatalogueEntry& t : catalogue(current))
    if (*t.translation != '\0') translated.emplace(Message{t.context, t.catalan}, t.translation);
  for (const Language source : {Language::spanish, Language::english, current}) {
    for (const CatalogueEntry& e : catalogue(source)) {
      const Message message{e.context, e.catalan};
      if (found.contains(message)) continue;
      const auto t = translated.find(message);
      const char* text = t == translated.end() ? e.catalan : t->second;
      found.emplace(message, Found{cp437(text), text});
    }
  }
}

const Found& lookUp(const char* context, const char* catalan) {
  if (found.empty()) findAll();
  const auto it = found.find({context, catalan});
  if (it != found.end()) return it->second;
  // A message the catalogues do not hold yet (scripts/update-catalogues
  // has not run since it was written): its Catalan.
  return found.emplace(Message{context, catalan}, Found{cp437(catalan), catalan}).first->second;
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

std::string filled(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && next != values.end()) {
      out += *next++;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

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
  found.clear();
}
