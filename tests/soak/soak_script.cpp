/*
 * Writes recorded soak steps as a key script and reads such a script back. A step is one of three
 * things: a wait when waits is above 0, a key pressed at a poll point when duringWork is above 0,
 * otherwise a key pressed at a wait. For writing, stepToken turns one or more steps into one piece
 * of text and reports where the next piece starts. For reading, stepsOfKeyScript cuts the text
 * into tokens, handles KEY@N itself and leaves the rest to KeyScriptReader.
 */
#include "soak/soak_script.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/script/key_script.h"

namespace soak {

namespace {

std::size_t waitToken(const SoakStep* steps, std::size_t count, std::size_t at, char* token, std::size_t& next) {
  // Waits in a row become one token: steps of 3 and 4 waits give wait:7, and next moves past both.
  std::uint64_t total = steps[at].waits;
  while (next < count && steps[next].waits > 0) total += steps[next++].waits;
  return static_cast<std::size_t>(std::snprintf(token, tokenSize, "wait:%llu", static_cast<unsigned long long>(total)));
}

std::size_t duringWorkToken(const SoakStep& step, char* token) {
  const std::size_t length = keyToken(step.key, token);
  return length + static_cast<std::size_t>(
                      std::snprintf(token + length, tokenSize - length, "@%u", static_cast<unsigned>(step.duringWork)));
}

// Twice is written out, more often as KEY*N.
std::size_t repeatedKeyToken(const SoakStep* steps, std::size_t count, std::size_t at, char* token, std::size_t& next) {
  while (next < count && steps[next].waits == 0 && steps[next].duringWork == 0 && steps[next].key == steps[at].key)
    ++next;
  // The caller has set next to at + 1, so a key without repeats gives 1 and is written bare; five
  // equal presses give KEY*5.
  const std::uint64_t repeat = next - at;
  std::size_t length = keyToken(steps[at].key, token);
  if (repeat == 2) {
    token[length] = ' ';
    // Copies the name behind the space, so a name of 2 characters gives 5 in all.
    std::memcpy(token + length + 1, token, length);
    length = 2 * length + 1;
  } else if (repeat > 2) {
    length += static_cast<std::size_t>(
        std::snprintf(token + length, tokenSize - length, "*%llu", static_cast<unsigned long long>(repeat)));
  }
  return length;
}

// Adds to steps without clearing them, so steps read before an error stay in the list.
bool appendParsed(const std::string& text, SoakSteps& steps, std::string& error) {
  KeyScriptReader reader = KeyScriptReader::over(text);
  ScriptStep s;
  while (reader.next(s, error)) {
    if (s.kind == ScriptStep::Dump) continue;
    if (s.kind == ScriptStep::Wait) {
      steps.push_back(SoakStep{Key{}, static_cast<std::uint32_t>(s.repeat), 0});
      continue;
    }
    // The repeat covers the whole text: ab with a repeat of 2 becomes a, b, a, b.
    for (std::uint64_t r = 0; r < s.repeat; ++r) {
      if (s.kind == ScriptStep::Press) steps.push_back(SoakStep{s.key, 0, 0});
      for (const char c : s.text) steps.push_back(SoakStep{Key::character(static_cast<std::uint8_t>(c)), 0, 0});
    }
  }
  // next returns false both at the end and on an error; only the error text tells which.
  return error.empty();
}

// KEY@N: the key pressed at poll point N after the last wait.
bool keyDuringWork(const std::string& token, SoakStep& step) {
  // The last @ is the separator, so the name before it may itself contain one. At most 9 digits
  // are let through, which keeps the number within 32 bits and std::stoul from throwing.
  const std::size_t at = token.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == token.size() || token.size() - at > 10) return false;
  for (std::size_t k = at + 1; k < token.size(); ++k)
    if (token[k] < '0' || token[k] > '9') return false;
  if (!keyFromName(token.substr(0, at), step.key)) return false;
  step.waits = 0;
  step.duringWork = static_cast<std::uint32_t>(std::stoul(token.substr(at + 1)));
  // Poll point 0 is refused, because a duringWork of 0 marks an ordinary key press.
  return step.duringWork > 0;
}

// Where the token that starts at script[at] ends: a comment runs to the
// end of the line, a quoted text to its closing quote.
std::size_t tokenEnd(const std::string& script, std::size_t at) {
  std::size_t end = at;
  if (script[at] == '#') {
    while (end < script.size() && script[end] != '\n') ++end;
    return end;
  }
  if (script[at] == '"') {
    ++end;
    // A backslash takes the next character with it, so an escaped quote does not close the text.
    // Whatever follows the closing quote up to a space stays in the token.
    while (end < script.size() && script[end] != '"' && script[end] != '\n')
      end += script[end] == '\\' && end + 1 < script.size() ? 2 : 1;
    if (end < script.size() && script[end] == '"') ++end;
  }
  while (end < script.size() && !std::isspace(static_cast<unsigned char>(script[end]))) ++end;
  return end;
}

}  // namespace

std::size_t stepToken(const SoakStep* steps, std::size_t count, std::size_t at, char* token, std::size_t& next) {
  // Set first, since the helpers for waits and repeated keys move it on from here. A key at a poll
  // point is never merged with its neighbours.
  next = at + 1;
  if (steps[at].waits > 0) return waitToken(steps, count, at, token, next);
  if (steps[at].duringWork > 0) return duringWorkToken(steps[at], token);
  return repeatedKeyToken(steps, count, at, token, next);
}

}  // namespace soak

std::string keyScriptOf(const SoakSteps& steps) {
  std::string out;
  soak::formatScript(steps.data(), steps.size(),
                     [&](const char* text, std::size_t length) { out.append(text, length); });
  return out;
}

// The script parser reads all but the KEY@N tokens, which only the soak
// understands: the text between two of them goes to it in one piece.
bool stepsOfKeyScript(const std::string& script, SoakSteps& steps, std::string& error) {
  steps.clear();
  std::string plain;  // the text since the last KEY@N
  std::size_t i = 0;
  while (i < script.size()) {
    const char c = script[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      // White space is kept, or neighbouring tokens would run together and a comment would swallow
      // the line after it.
      plain += c;
      ++i;
      continue;
    }
    const std::size_t end = soak::tokenEnd(script, i);
    const std::string token = script.substr(i, end - i);
    SoakStep step;
    if (c != '#' && c != '"' && soak::keyDuringWork(token, step)) {
      // The text gathered so far is parsed before the step is added, which keeps the order: in "a
      // F1@20 b", a goes in first, then the key at poll point 20, and b with the final call.
      if (!soak::appendParsed(plain, steps, error)) return false;
      plain.clear();
      steps.push_back(step);
    } else {
      plain += token;
    }
    i = end;
  }
  return soak::appendParsed(plain, steps, error);
}
