/*
 * Turns key script text into steps. KeyScriptReader::next does the parsing: it skips blanks and
 * comments, cuts out one token, strips a repeat count and then picks the kind of step from what is
 * left. parseKeyScript collects the steps and checkKeyScript drops them, so both accept the same
 * scripts. Since next returns false both at the end and on a malformed token, a caller must look
 * at error after its loop.
 */
#include "platform/headless/key_script.h"

#include <cctype>
#include <charconv>
#include <utility>

namespace {

// Bounds both wait:N and *N, so their product is at most 10^16 and fits in 64 bits.
constexpr std::uint64_t maxRepeat = 100000000;

struct NamedKey {
  const char* name;
  Key key;
};

const NamedKey namedKeys[] = {
    {"F1", Key::extended(59)},  {"F2", Key::extended(60)},   {"F3", Key::extended(61)},
    {"F4", Key::extended(62)},  {"F5", Key::extended(63)},   {"F6", Key::extended(64)},
    {"F7", Key::extended(65)},  {"F8", Key::extended(66)},   {"F9", Key::extended(67)},
    {"F10", Key::extended(68)}, {"F11", Key::extended(keycode::f11)}, {"F12", Key::extended(keycode::f12)},
    {"HOME", Key::extended(keycode::home)}, {"END", Key::extended(keycode::end)},
    {"UP", Key::extended(keycode::up)}, {"DOWN", Key::extended(keycode::down)},
    {"LEFT", Key::extended(keycode::left)}, {"RIGHT", Key::extended(keycode::right)},
    {"PGUP", Key::extended(keycode::pageUp)}, {"PGDN", Key::extended(keycode::pageDown)},
    {"INS", Key::extended(keycode::insert)}, {"DEL", Key::extended(keycode::del)},
    {"ENTER", Key::character(keycode::enter)}, {"ESC", Key::character(keycode::escape)},
    {"SPACE", Key::character(keycode::space)}, {"BKSP", Key::character(keycode::backspace)},
    {"TAB", Key::character(keycode::tab)},
};

// Digits only: a sign or a blank is refused. Twelve digits cannot overflow 64 bits, and leading
// zeros count towards the twelve.
bool parseCount(const std::string& digits, std::uint64_t& value) {
  if (digits.empty() || digits.size() > 12) return false;
  for (const char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return ec == std::errc{} && end == digits.data() + digits.size();
}

// Dump names become folder names: one plain path component only.
bool safeDumpName(const std::string& name) {
  // "." and ".." consist of permitted characters, so they need their own test; a slash fails the
  // character test below.
  if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string describe(int line, const std::string& token, const std::string& why) {
  return "key script line " + std::to_string(line) + ": token '" + token + "': " + why;
}

}  // namespace

// Three outcomes: true for a good token, false with error untouched for some other token, false
// with error set for a malformed one. The step is written only after all the numbers have passed.
bool parsePointerToken(const std::string& token, ScriptStep& step, std::string& error) {
  const bool drag = token.rfind("DRAG:", 0) == 0;
  if (!drag && token.rfind("CLICK:", 0) != 0) return false;
  const std::size_t count = drag ? 4 : 2;
  int values[4] = {};
  std::size_t at = token.find(':') + 1;
  for (std::size_t k = 0; k < count; ++k) {
    // The last number runs to the end of the token, so a surplus comma lands among its digits and
    // parseCount refuses it. For CLICK:10,20 the comma is at 8, giving 10; then at is 9 and the
    // token's size 11, giving 20.
    const std::size_t comma = k + 1 < count ? token.find(',', at) : token.size();
    std::uint64_t v = 0;
    // Even positions are X, below 640; odd ones are Y, below 400.
    const bool across = k % 2 == 0;
    if (comma == std::string::npos || !parseCount(token.substr(at, comma - at), v) || v >= (across ? 640u : 400u)) {
      error = drag ? "DRAG:X1,Y1,X2,Y2 needs four pixels of the 640 x 400 image, X 0-639 and Y 0-399"
                   : "CLICK:X,Y needs a pixel of the 640 x 400 image, X 0-639 and Y 0-399";
      return false;
    }
    values[k] = static_cast<int>(v);
    at = comma + 1;
  }
  // repeat is left alone, so a count that next has already stripped from the token survives.
  step.kind = ScriptStep::Pointer;
  step.drag = drag;
  step.x1 = values[0];
  step.y1 = values[1];
  step.x2 = drag ? values[2] : values[0];
  step.y2 = drag ? values[3] : values[1];
  return true;
}

// Names match exactly, case included. One character means one byte here, so a character of several
// UTF-8 bytes is not a key.
bool keyFromName(const std::string& name, Key& key) {
  for (const NamedKey& named : namedKeys) {
    if (name == named.name) {
      key = named.key;
      return true;
    }
  }
  if (name.size() == 1) {
    key = Key::character(static_cast<std::uint8_t>(name[0]));
    return true;
  }
  return false;
}

bool KeyScriptReader::next(ScriptStep& out, std::string& error) {
  error.clear();
  // References to the members, so the position and line number are kept on every return and the
  // next call resumes after this token.
  const std::string& text = text_;
  std::size_t& i = at_;
  int& line = line_;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    // Only at the start of a token; a '#' further inside belongs to the token, and the key itself
    // has to be written in quotes.
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    // One token: a quoted text may hold blanks.
    const std::size_t start = i;
    if (c == '"') {
      ++i;
      while (i < text.size() && text[i] != '"' && text[i] != '\n') ++i;
      // A quoted text may not run over a line end, so a token lies on one line and the line number
      // reported is right.
      if (i >= text.size() || text[i] != '"') {
        error = describe(line, text.substr(start, i - start), "the quoted text has no closing quote");
        return false;
      }
      ++i;
    }
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::string token = text.substr(start, i - start);

    ScriptStep step;
    std::string body = token;
    // TOKEN*N, where TOKEN is not empty ("*" alone is the character).
    const std::size_t star = token.rfind('*');
    // The last star counts: UP*3 gives body UP and repeat 3, and **5 gives the character * five
    // times. With nothing after the star, as in A*, the token stays whole and fails later as a key
    // name.
    if (star != std::string::npos && star > 0 && star + 1 < token.size()) {
      std::uint64_t n = 0;
      if (!parseCount(token.substr(star + 1), n) || n > maxRepeat) {
        error = describe(line, token, "the repeat count must be a whole number up to 100000000");
        return false;
      }
      step.repeat = n;
      body = token.substr(0, star);
    }

    if (body.size() >= 2 && body.front() == '"' && body.back() == '"') {
      for (std::size_t k = 1; k + 1 < body.size(); ++k)
        step.keys.push_back(Key::character(static_cast<std::uint8_t>(body[k])));
      step.kind = ScriptStep::Press;
    } else if (body.front() == '"') {
      error = describe(line, token, "text after the closing quote");
      return false;
    } else if (body.rfind("wait:", 0) == 0 && body.size() > 5) {
      std::uint64_t n = 0;
      if (!parseCount(body.substr(5), n) || n > maxRepeat) {
        error = describe(line, token, "wait needs a whole number of polls up to 100000000");
        return false;
      }
      step.kind = ScriptStep::Wait;
      // A repeated wait becomes one longer wait: wait:5*3 is 15 polls.
      step.repeat = n * step.repeat;
    } else if (body.rfind("dump:", 0) == 0 && body.size() > 5) {
      step.kind = ScriptStep::Dump;
      step.name = body.substr(5);
      if (!safeDumpName(step.name)) {
        error = describe(line, token, "a dump name may hold only letters, digits, '-', '_' and '.'");
        return false;
      }
    } else if (std::string why; parsePointerToken(body, step, why) || !why.empty()) {
      // The condition above also holds for a malformed pointer token, and a non-empty why tells it
      // from a good one.
      if (!why.empty()) {
        error = describe(line, token, why);
        return false;
      }
    } else {
      Key key;
      if (!keyFromName(body, key)) {
        error = describe(line, token, "not a key name");
        return false;
      }
      step.keys.push_back(key);
    }
    // An empty text or a count of 0 presses nothing, so it is skipped and callers never receive an
    // empty Press step.
    if (step.kind == ScriptStep::Press && (step.keys.empty() || step.repeat == 0)) continue;
    out = std::move(step);
    return true;
  }
  return false;
}

// On failure the script keeps the steps read before the malformed token.
bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error) {
  script.steps.clear();
  KeyScriptReader reader(text);
  ScriptStep step;
  while (reader.next(step, error)) script.steps.push_back(std::move(step));
  return error.empty();
}

bool checkKeyScript(const std::string& text, std::string& error) {
  KeyScriptReader reader(text);
  ScriptStep step;
  while (reader.next(step, error)) {
  }
  return error.empty();
}
