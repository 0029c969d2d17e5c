/*
 * Turns the text of a key script into steps, one token at a time, and reports the first fault with
 * its line. Each call of next() skips blanks and comments, cuts off a token, has it read into a
 * step, and then checks that step against what the reader has already seen: the budget spent, the
 * settings given, the dump names used. The readers of single tokens keep no state and answer a
 * fault kind, which becomes a sentence only when the error is built. Cutting comes before reading,
 * since the readers rely on quotes already found closed. dataToken() goes the other way and writes
 * bytes as a token that reads back the same.
 */
#include "platform/script/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "platform/cp437.h"
#include "platform/script/key_names.h"
#include "platform/utf8.h"

namespace {

// std::isspace is undefined for a negative value other than EOF, so a byte above 127 must go
// through unsigned char first.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Takes plain decimal digits only: no sign, no blank, no empty text. Twelve digits at most keep
// the value below 10^12, far from overflowing 64 bits; leading zeros count towards the twelve. The
// callers set their own, tighter limits.
bool parseCount(std::string_view digits, std::uint64_t& value) {
  if (digits.empty() || digits.size() > 12) return false;
  for (const char c : digits)
    if (c < '0' || c > '9') return false;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return ec == std::errc{} && end == digits.data() + digits.size();
}

}  // namespace

// The token as it goes into an error line: printable characters as
// themselves, bytes a terminal would act on as \xNN; a long token is cut
// (never inside a character).
std::string shownToken(std::string_view token) {
  // Counted in bytes of the token before escaping, so the text shown can come out longer.
  constexpr std::size_t longest = 60;
  if (token.size() <= longest) return escapedForTerminal(token);
  std::size_t cut = longest;
  // token[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut would
  // split a character, so it moves back, three steps at most because a character has up to four
  // bytes. With a three-byte character starting at byte 59, the cut goes from 60 to 59 and the
  // whole character is dropped.
  for (int k = 0; k < 3 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80; ++k) --cut;
  return escapedForTerminal(token.substr(0, cut)) + "...";
}

std::string scriptTooLarge(std::string_view name) {
  return "the key script " + std::string(name) + " is larger than 64 MiB";
}

std::string scriptError(int line, std::string_view token, const std::string& why) {
  // The reason may quote the token's parts (a uniform: value).
  return "key script line " + std::to_string(line) + ": token '" + shownToken(token) + "': " + escapedForTerminal(why);
}

std::string_view faultInEnglish(ScriptFaultKind why) {
  // There is no default branch, so that a compiler which warns about unhandled enumerators can
  // point out a new fault kind that has no sentence yet.
  switch (why) {
    case ScriptFaultKind::textAfterQuote:
      return "text after the closing quote";
    case ScriptFaultKind::repeatCount:
      return "the repeat count must be a whole number up to 100000000";
    case ScriptFaultKind::textBackslash:
      return "in a quoted text a backslash goes only before \\\" or \\\\";
    case ScriptFaultKind::textNotPrintable:
      return "a quoted text holds only printable ASCII characters (and \\\" and \\\\)";
    case ScriptFaultKind::noClosingQuote:
      return "the quoted text has no closing quote";
    case ScriptFaultKind::oneCharacter:
      return "a one-character token must be a printable ASCII character";
    case ScriptFaultKind::notAKeyName:
      return "not a key name";
    case ScriptFaultKind::waitCount:
      return "wait needs a whole number of polls up to 100000000";
    case ScriptFaultKind::dumpName:
      return "a dump name may hold only letters, digits, '-', '_' and '.'";
    case ScriptFaultKind::dumpNameFinal:
      return "the name final is reserved for the run's last dump";
    case ScriptFaultKind::dumpTwice:
      return "a dump name is used once in a script";
    case ScriptFaultKind::clickPixel:
      return "CLICK:X,Y needs a pixel of the 640 x 400 image, X 0-639 and Y 0-399";
    case ScriptFaultKind::dragPixels:
      return "DRAG:X1,Y1,X2,Y2 needs four pixels of the 640 x 400 image, X 0-639 and Y 0-399";
    case ScriptFaultKind::seedNumber:
      return "seed needs a whole number from 0 to 4294967295";
    case ScriptFaultKind::languageCode:
      return "lang needs a language code of two or three small letters";
    case ScriptFaultKind::extensionsWord:
      return "extensions takes only on (they are off without the token)";
    case ScriptFaultKind::dataNotQuoted:
      return "data needs its text in quotes: data:\"…\"";
    case ScriptFaultKind::dataBackslash:
      return "in a data text a backslash goes only before \\\", \\\\ or xNN (two hexadecimal digits)";
    case ScriptFaultKind::dataNotPrintable:
      return "a data text holds printable ASCII characters, every other byte written \\xNN";
    case ScriptFaultKind::noRepeat:
      return "this token is written once and takes no repeat";
    case ScriptFaultKind::overBudget:
      return "the script asks for more than 1000000000 keys and empty polls in all";
    case ScriptFaultKind::randomTwice:
      return "the random source goes once, before the first key or pointer action";
    case ScriptFaultKind::languageTwice:
      return "the language goes once, before the first key or pointer action";
    case ScriptFaultKind::extensionsTwice:
      return "extensions:on goes once, before the first key or pointer action";
    case ScriptFaultKind::dataTwice:
      return "the data goes once, before the first key or pointer action";
  }
  return {};
}

namespace {

// The end of a quoted text that starts at from: the index of its closing
// quote, or npos when the line or the script ends first.
std::size_t closingQuote(std::string_view text, std::size_t from) {
  std::size_t i = from + 1;
  while (i < text.size() && text[i] != '"' && text[i] != '\n') {
    // A backslash takes the next character with it, so an escaped quote does not end the text: in
    // "a\"b" the quote after the backslash is stepped over and the last one is found. A line break
    // is never stepped over, which keeps a quoted text on one line.
    i += text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n' ? 2 : 1;
  }
  return i < text.size() && text[i] == '"' ? i : std::string_view::npos;
}

// TOKEN*N: body is TOKEN, count N (1 without a repeat). A quoted text's
// repeat comes after its closing quote; elsewhere a lone "*" is the
// character.
bool splitRepeat(std::string_view token, std::string_view& body, std::uint64_t& count, bool& repeated,
                 ScriptFaultKind& why) {
  // The defaults hold for a token without a repeat, so the early returns below need set nothing.
  body = token;
  count = 1;
  repeated = false;
  std::size_t star = std::string_view::npos;
  if (token.front() == '"') {
    const std::size_t close = closingQuote(token, 0);
    // readToken() lets a token that opens with a quote through only when its closing quote was
    // found, so close is a real index here.
    body = token.substr(0, close + 1);
    if (close + 1 == token.size()) return true;
    if (token[close + 1] != '*') {
      why = ScriptFaultKind::textAfterQuote;
      return false;
    }
    star = close + 1;
  } else {
    star = token.rfind('*');
    // A star at the very start or the very end is no repeat. "*" stays the character, while "**3"
    // splits at its last star into the body "*" and the count 3. "a*" keeps its star and then
    // fails as a key name.
    if (star == std::string_view::npos || star == 0 || star + 1 == token.size()) return true;
    body = token.substr(0, star);
  }
  if (!parseCount(token.substr(star + 1), count) || count > maxRepeat) {
    why = ScriptFaultKind::repeatCount;
    return false;
  }
  // Set for any written count, even *1, so that a token which takes no repeat can refuse it.
  repeated = true;
  return true;
}

// Dump names become folder names: one plain path component only.
bool safeDumpName(std::string_view name) {
  // "." and ".." pass the character test below but mean a folder themselves, so they are refused
  // by name. Separators such as '/' and '\' fail that test.
  if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// ---- one reader per kind of token

bool readText(std::string_view quoted, ScriptStep& step, ScriptFaultKind& why) {
  // Expects both quotes still in place. An empty text gives a step that costs nothing, which
  // next() passes over.
  step.kind = ScriptStep::Type;
  const std::string_view inside = quoted.substr(1, quoted.size() - 2);
  step.text.reserve(inside.size());
  for (std::size_t k = 0; k < inside.size(); ++k) {
    char c = inside[k];
    if (c == '\\') {
      // There is a character after the backslash: closingQuote() steps over such pairs, so a
      // backslash can't be the last thing before the closing quote.
      c = inside[++k];
      if (c != '"' && c != '\\') {
        why = ScriptFaultKind::textBackslash;
        return false;
      }
    }
    // Every key of a script has a token a record can write back.
    if (c < ' ' || c > '~') {
      why = ScriptFaultKind::textNotPrintable;
      return false;
    }
    step.text.push_back(c);
  }
  return true;
}

// The length of the name only picks the message: a single byte that is no key gets the hint about
// printable ASCII.
bool readKey(std::string_view name, ScriptStep& step, ScriptFaultKind& why) {
  step.kind = ScriptStep::Press;
  if (keyFromName(name, step.key)) return true;
  why = name.size() == 1 ? ScriptFaultKind::oneCharacter : ScriptFaultKind::notAKeyName;
  return false;
}

// The number of polls is the step's repeat itself. A repeat after it multiplies, so wait:5*2 comes
// out as 10 polls.
bool readWait(std::string_view polls, ScriptStep& step, ScriptFaultKind& why) {
  step.kind = ScriptStep::Wait;
  if (!parseCount(polls, step.repeat) || step.repeat > maxRepeat) {
    why = ScriptFaultKind::waitCount;
    return false;
  }
  return true;
}

bool readDump(std::string_view name, ScriptStep& step, ScriptFaultKind& why) {
  step.kind = ScriptStep::Dump;
  if (!safeDumpName(name)) {
    why = ScriptFaultKind::dumpName;
    return false;
  }
  // Only this exact spelling is reserved; the comparison minds case.
  if (name == "final") {
    why = ScriptFaultKind::dumpNameFinal;
    return false;
  }
  step.text = name;
  return true;
}

// CLICK:X,Y and DRAG:X1,Y1,X2,Y2: pixels of the 640 x 400 screen image.
bool readPixels(std::string_view list, int* values, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    // The last number takes all that is left, so a surplus one fails: for two values, "10,20,30"
    // gives "10" and then "20,30", whose comma parseCount() refuses. Too few numbers fail because
    // no comma is found.
    const std::size_t comma = k + 1 < count ? list.find(',') : list.size();
    std::uint64_t v = 0;
    // Values alternate between X and Y, so an even index is held below 640 and an odd one below
    // 400.
    const std::uint64_t limit = k % 2 == 0 ? 640 : 400;
    if (comma == std::string_view::npos || !parseCount(list.substr(0, comma), v) || v >= limit) return false;
    values[k] = static_cast<int>(v);
    list.remove_prefix(comma == list.size() ? comma : comma + 1);
  }
  return true;
}

bool readClick(std::string_view list, ScriptStep& step, ScriptFaultKind& why) {
  int v[2] = {};
  if (!readPixels(list, v, 2)) {
    why = ScriptFaultKind::clickPixel;
    return false;
  }
  step.kind = ScriptStep::Pointer;
  // A click is a pointer action whose two ends are the same pixel; readDrag() marks its step with
  // the drag flag.
  step.x1 = step.x2 = v[0];
  step.y1 = step.y2 = v[1];
  return true;
}

bool readDrag(std::string_view list, ScriptStep& step, ScriptFaultKind& why) {
  int v[4] = {};
  if (!readPixels(list, v, 4)) {
    why = ScriptFaultKind::dragPixels;
    return false;
  }
  step.kind = ScriptStep::Pointer;
  step.drag = true;
  step.x1 = v[0];
  step.y1 = v[1];
  step.x2 = v[2];
  step.y2 = v[3];
  return true;
}

// seed:N and uniform:LIST. The list is checked where the values are used,
// as --uniform's is; here it must only be there.
bool readSeed(std::string_view number, ScriptStep& step, ScriptFaultKind& why) {
  // seed: and uniform: share this kind, so next() accepts one of the two in a script, not both.
  step.kind = ScriptStep::Random;
  std::uint64_t n = 0;
  if (!parseCount(number, n) || n > 0xFFFFFFFFu) {
    why = ScriptFaultKind::seedNumber;
    return false;
  }
  // The check above makes the narrowing to 32 bits lossless.
  step.seed = static_cast<std::uint32_t>(n);
  return true;
}

// Can't fail: readStep() takes a prefix only when something follows it, so the list is never
// empty. A bare "uniform:" is looked up as a key name instead.
bool readUniform(std::string_view list, ScriptStep& step, ScriptFaultKind&) {
  step.kind = ScriptStep::Random;
  step.text = list;
  return true;
}

// lang:CODE. Which codes the program speaks is checked where the language
// is set, as --lang's is; here it must look like one.
bool readLanguage(std::string_view code, ScriptStep& step, ScriptFaultKind& why) {
  step.kind = ScriptStep::Language;
  if (code.size() < 2 || code.size() > 3 ||
      !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
    why = ScriptFaultKind::languageCode;
    return false;
  }
  step.text = code;
  return true;
}

bool readExtensions(std::string_view word, ScriptStep& step, ScriptFaultKind& why) {
  step.kind = ScriptStep::Extensions;
  if (word != "on") {
    why = ScriptFaultKind::extensionsWord;
    return false;
  }
  return true;
}

// Gives -1 for a character that is no hexadecimal digit, so callers test for a value of at least
// 0. Both letter cases count.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// data:"…": the quoted text with \", \\ and \xNN undone. What the bytes
// say is checked where the data is taken, as --data's file is.
bool readData(std::string_view quoted, ScriptStep& step, ScriptFaultKind& why) {
  step.kind = ScriptStep::Data;
  // readStep() brings the quoted form here with its closing quote found; an argument without an
  // opening quote comes through the table and ends here.
  if (quoted.size() < 2 || quoted.front() != '"') {
    why = ScriptFaultKind::dataNotQuoted;
    return false;
  }
  const std::string_view inside = quoted.substr(1, quoted.size() - 2);
  step.text.reserve(inside.size());
  for (std::size_t k = 0; k < inside.size(); ++k) {
    char c = inside[k];
    if (c == '\\') {
      c = inside[++k];
      // k stands on the x, so both digits must lie at k + 1 and k + 2 inside the quotes. \x41
      // gives 4 * 16 + 1 = 65, the letter A. An x without two digits falls to the next branch and
      // is a fault.
      if (c == 'x' && k + 2 < inside.size() && hexDigit(inside[k + 1]) >= 0 && hexDigit(inside[k + 2]) >= 0) {
        c = static_cast<char>(hexDigit(inside[k + 1]) * 16 + hexDigit(inside[k + 2]));
        k += 2;
      } else if (c != '"' && c != '\\') {
        why = ScriptFaultKind::dataBackslash;
        return false;
      }
    } else if (c < ' ' || c > '~') {
      why = ScriptFaultKind::dataNotPrintable;
      return false;
    }
    step.text.push_back(c);
  }
  return true;
}

// Tokens PREFIX:ARGUMENT. A new kind of token is its reader and one line
// here (and its kind in ScriptStep, its cost in stepCost).
struct PrefixedToken {
  // Includes the colon and is compared with case, so "click:" is not "CLICK:".
  std::string_view prefix;
  bool (*read)(std::string_view argument, ScriptStep& step, ScriptFaultKind& why);
  // When false, a written repeat is refused before the reader runs.
  bool repeatable;
};

// No prefix here begins another one, so at most one entry matches a token and their order does not
// matter. A new entry must keep that true.
const PrefixedToken prefixedTokens[] = {
    {"wait:", readWait, true},      {"dump:", readDump, false},
    {"CLICK:", readClick, true},    {"DRAG:", readDrag, true},
    {"seed:", readSeed, false},     {"uniform:", readUniform, false},
    {"lang:", readLanguage, false}, {"extensions:", readExtensions, false},
    {"data:", readData, false},
};

// Ends in the opening quote, which is therefore at dataPrefix.size() - 1. readToken() and
// readStep() both count on that.
constexpr std::string_view dataPrefix = "data:\"";

bool readStep(std::string_view token, ScriptStep& step, ScriptFaultKind& why) {
  // Its text may hold anything, a '*' too: no repeat is looked for.
  if (token.starts_with(dataPrefix)) {
    const std::size_t close = closingQuote(token, dataPrefix.size() - 1);
    if (close + 1 != token.size()) {
      why = token[close + 1] == '*' ? ScriptFaultKind::noRepeat : ScriptFaultKind::textAfterQuote;
      return false;
    }
    return readData(token.substr(dataPrefix.size() - 1), step, why);
  }
  std::string_view body;
  std::uint64_t count = 1;
  bool repeated = false;
  if (!splitRepeat(token, body, count, repeated, why)) return false;
  bool ok = false;
  if (body.front() == '"') {
    ok = readText(body, step, why);
  } else {
    const PrefixedToken* kind = nullptr;
    for (const PrefixedToken& p : prefixedTokens)
      if (body.size() > p.prefix.size() && body.substr(0, p.prefix.size()) == p.prefix) kind = &p;
    if (kind == nullptr) {
      ok = readKey(body, step, why);
    } else if (repeated && !kind->repeatable) {
      why = ScriptFaultKind::noRepeat;
    } else {
      ok = kind->read(body.substr(kind->prefix.size()), step, why);
    }
  }
  // Multiplies rather than assigns, since readWait() has already put its polls there.
  step.repeat *= count;
  return ok;
}

}  // namespace

bool keyFromName(std::string_view name, Key& key) {
  if (namedKey(name, key)) return true;
  // Control bytes, NUL and bytes of other code pages have no one-byte
  // token: a script that holds them is broken, not a key press.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7f) {
    key = Key::character(static_cast<std::uint8_t>(name[0]));
    return true;
  }
  // A character of code page 437 beyond ASCII (ç, à, ½), typed in a window,
  // is its one character in UTF-8.
  std::size_t at = 0;
  // A name that begins with an ASCII byte or a continuation byte ends here, so a misspelt name
  // such as "HOEM" is never decoded.
  if (name.size() < 2 || static_cast<unsigned char>(name[0]) < 0xC0) return false;
  const char32_t c = nextUtf8(name, at);
  const int byte = unicodeToCp437(c);
  // Encoding the character again and comparing accepts exactly one well-formed character and
  // nothing after it. For ç, the bytes C3 A7 become 135 in code page 437 and encode back to the
  // same two bytes. Results below 128 are refused, as ASCII has its own branch above.
  std::string again;
  appendUtf8(again, c);
  if (at != name.size() || again != name || byte < 128) return false;
  key = Key::character(static_cast<std::uint8_t>(byte));
  return true;
}

// What a step takes from the script's budget: "ab"*3 costs 6, wait:5*2 costs 10. Steps that only
// set something up or write a dump are free.
std::uint64_t stepCost(const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::Press:
    case ScriptStep::Wait:
    case ScriptStep::Pointer:
      return step.repeat;
    case ScriptStep::Type:
      return step.repeat * step.text.size();
    case ScriptStep::Dump:
    case ScriptStep::Random:
    case ScriptStep::Language:
    case ScriptStep::Extensions:
    case ScriptStep::Data:
      return 0;
  }
  return 0;
}

void KeyScriptReader::skipBlanksAndComments() {
  const std::string_view text = this->text();
  // Editors may begin a UTF-8 file with a byte-order mark.
  if (at_ == 0 && text.starts_with("\xEF\xBB\xBF")) at_ = 3;
  while (at_ < text.size()) {
    // A '#' opens a comment only where a token could start; inside a token it is an ordinary
    // character. To press it, a script must quote it.
    const char c = text[at_];
    if (c == '#') {
      while (at_ < text.size() && text[at_] != '\n') ++at_;
    } else if (isBlank(c)) {
      // Comments stop before their line break and tokens never contain one, so each line break
      // passes here once and line_ stays right.
      if (c == '\n') ++line_;
      ++at_;
    } else {
      return;
    }
  }
}

// Must be called with at_ on a character that is not blank, as skipBlanksAndComments() leaves it
// when text remains. Blanks inside the quotes belong to the token, which then runs on to the next
// blank. So "a b"*3 is one token, and stray text after the quote is shown along with it.
bool KeyScriptReader::readToken(Token& token, ScriptFaultKind& why) {
  const std::string_view text = this->text();
  const std::size_t start = at_;
  token.line = line_;
  const std::size_t quote = text[at_] == '"'                           ? at_
                            : text.substr(at_).starts_with(dataPrefix) ? at_ + dataPrefix.size() - 1
                                                                       : std::string_view::npos;
  if (quote != std::string_view::npos) {
    const std::size_t close = closingQuote(text, quote);
    if (close == std::string_view::npos) {
      while (at_ < text.size() && text[at_] != '\n') ++at_;
      // The rest of the line stands as the token, so the error shows where the open quote began.
      token.text = text.substr(start, at_ - start);
      why = ScriptFaultKind::noClosingQuote;
      return false;
    }
    at_ = close + 1;
  }
  while (at_ < text.size() && !isBlank(text[at_])) ++at_;
  token.text = text.substr(start, at_ - start);
  return true;
}

// Returns false in every case, so that next() can report a fault and leave in one statement. The
// same fault is kept twice: as one finished line, and in parts with its kind.
bool KeyScriptReader::failed(const Token& token, ScriptFaultKind why, std::string& error) {
  error = scriptError(token.line, token.text, std::string(faultInEnglish(why)));
  fault_ = {token.line, shownToken(token.text), escapedForTerminal(faultInEnglish(why)), why};
  return false;
}

// False means either the end of the script or a fault, and only error tells them apart: it is
// empty at the end. out is written only when the result is true.
bool KeyScriptReader::next(ScriptStep& out, std::string& error) {
  error.clear();
  for (;;) {
    skipBlanksAndComments();
    if (at_ >= text().size()) return false;
    Token token;
    ScriptFaultKind why{};
    // Made anew for each token, so nothing of a skipped step carries over into the next.
    ScriptStep step;
    if (!readToken(token, why) || !readStep(token.text, step, why)) {
      return failed(token, why, error);
    }
    const std::uint64_t cost = stepCost(step);
    // steps_ never exceeds maxScriptSteps, so the subtraction can't wrap, whereas adding cost to
    // steps_ first might. With 10 left, wait:10 still fits and wait:11 does not.
    if (cost > maxScriptSteps - steps_) return failed(token, ScriptFaultKind::overBudget, error);
    // The random source is set before the program starts, so a script
    // gives it once, ahead of what the program takes.
    if (step.kind == ScriptStep::Random && (actionSeen_ || randomSeen_))
      return failed(token, ScriptFaultKind::randomTwice, error);
    // Each setting has its own flag, so the settings may come in any order among themselves.
    if (step.kind == ScriptStep::Language && (actionSeen_ || languageSeen_))
      return failed(token, ScriptFaultKind::languageTwice, error);
    if (step.kind == ScriptStep::Extensions && (actionSeen_ || extensionsSeen_))
      return failed(token, ScriptFaultKind::extensionsTwice, error);
    if (step.kind == ScriptStep::Data && (actionSeen_ || dataSeen_))
      return failed(token, ScriptFaultKind::dataTwice, error);
    // A second dump of one name would silently replace the first.
    if (step.kind == ScriptStep::Dump && !dumpNames_.insert(step.text).second)
      return failed(token, ScriptFaultKind::dumpTwice, error);
    // Counted only after every check has passed, which keeps the total within the budget.
    steps_ += cost;
    // Nothing to press: "" or a repeat of 0.
    if ((step.kind == ScriptStep::Press || step.kind == ScriptStep::Type) && cost == 0) continue;
    if (step.kind == ScriptStep::Random) randomSeen_ = true;
    if (step.kind == ScriptStep::Language) languageSeen_ = true;
    if (step.kind == ScriptStep::Extensions) extensionsSeen_ = true;
    if (step.kind == ScriptStep::Data) dataSeen_ = true;
    // Waits and dumps are not counted as actions, so a setting may still follow them. Neither is
    // an empty text, which was skipped above.
    if (step.kind == ScriptStep::Press || step.kind == ScriptStep::Type || step.kind == ScriptStep::Pointer)
      actionSeen_ = true;
    step.line = token.line;
    out = std::move(step);
    return true;
  }
}

// The inverse of readData(): a quote becomes \", a line break \x0A, and ç in UTF-8 \xC3\xA7. As no
// raw line break is left, the token stays on one line, as closingQuote() demands.
std::string dataToken(std::string_view fileText) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string token = "data:\"";
  for (const char c : fileText) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      token += '\\';
      token += c;
    } else if (b >= ' ' && b <= '~') {
      token += c;
    } else {
      token += "\\x";
      // High half of the byte first, the order in which readData() puts the digits together.
      token += hex[b >> 4];
      token += hex[b & 15];
    }
  }
  return token + '"';
}

// Reads the script to its end or first fault and drops the steps. next() clears error at each
// call, so what it holds after the loop comes from the last call alone.
bool checkKeyScript(const std::string& text, std::string& error) {
  KeyScriptReader reader = KeyScriptReader::over(text);
  ScriptStep step;
  while (reader.next(step, error)) {
  }
  return error.empty();
}
