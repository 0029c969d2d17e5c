#include "texts/answers.h"

#include <cctype>
#include <string>

#include "texts/catalogue.h"

namespace {

// A translation that is not one letter would leave a question no key
// answers: the Catalan key stands then.
char answerKey(const std::string& key, char catalan) {
  if (key.size() != 1 || !std::islower(static_cast<unsigned char>(key[0]))) return catalan;
  return key[0];
}

}  // namespace

char yesKey() { return answerKey(tr("page and screens: the key that answers yes, one lower-case letter", "s"), 's'); }

char noKey() { return answerKey(tr("page and screens: the key that answers no, one lower-case letter", "n"), 'n'); }

std::string yesNoKeys() {
  const char yes = yesKey();
  const char no = noKey();
  return {yes, static_cast<char>(std::toupper(yes)), no, static_cast<char>(std::toupper(no))};
}

bool answersYes(char answer) { return answer == yesKey() || answer == std::toupper(yesKey()); }
