/*
 * Turns keys and empty polls into script text. Equal keys gather in an open run while polls are
 * only counted; a different key or a counted wait closes the run, and settle appends it to both
 * settled_ and fresh_. Each report hands over fresh_ with the open run and then clears fresh_, so
 * a settled piece is reported once. The last run and wait are settled only by finish.
 */
#include "platform/script/session_recorder.h"

#include <utility>

#include "platform/cp437.h"
#include "platform/key.h"
#include "platform/script/key_names.h"
#include "platform/utf8.h"

namespace {

constexpr int tokensPerLine = 16;

// The token of every key, looked up by its byte or extended code: a
// recorded run of millions of keys costs no more than the run itself.
struct TokenTable {
  std::string characters[256];
  std::string extended[256];
  TokenTable() {
    for (int c = 33; c < 127; ++c) characters[c] = std::string(1, static_cast<char>(c));
    for (int c = 128; c < 256; ++c) appendUtf8(characters[c], cp437ToUnicode(static_cast<std::uint8_t>(c)));
    // '#' would open a comment and '"' a text: they go quoted.
    characters[static_cast<unsigned char>('#')] = "\"#\"";
    characters[static_cast<unsigned char>('"')] = "\"\\\"\"";
    // Names are filled in last, so they replace a character token set above.
    for (const KeyName& named : keyNames())
      (named.key.kind == Key::Char ? characters[named.key.ch] : extended[named.key.code & 0xFF]) = named.name;
  }
  const std::string& of(Key key) const {
    return key.kind == Key::Char ? characters[key.ch] : extended[key.code & 0xFF];
  }
};

const TokenTable& tokens() {
  static const TokenTable table;
  return table;
}

// A run of two reads better as the key twice; a run longer than a repeat
// can be is written as several.
std::string runText(const std::string& token, std::uint64_t length, std::uint64_t longest) {
  std::string text;
  // The strict comparison never leaves a rest of 0: with longest 100, 250 gives *100 *100 *50, and
  // 200 gives *100 twice.
  for (; length > longest; length -= longest) text += token + "*" + std::to_string(longest) + " ";
  if (length == 1) return text + token;
  if (length == 2) return text + token + " " + token;
  return text + token + "*" + std::to_string(length);
}

}  // namespace

const std::string& keyToken(Key key) { return tokens().of(key); }

SessionRecorder::SessionRecorder(std::string header, Sink sink, bool reportOpen, std::uint64_t longestRun)
    : sink_(std::move(sink)), reportOpen_(reportOpen), longestRun_(longestRun) {
  settled_ = std::move(header);
  if (!settled_.empty() && settled_.back() != '\n') settled_ += '\n';
  fresh_ = settled_;
  report();
}

// Two brief polls and then one of another kind leave emptyPolls_ at 3 but lastCounted_ at 2, which
// is written as wait:2.
void SessionRecorder::emptyPoll(Wait kind) {
  ++emptyPolls_;
  if (kind == Wait::Brief) lastCounted_ = emptyPolls_;
}

void SessionRecorder::keyTaken(Key key) {
  ++keysTaken_;
  const std::string& token = keyToken(key);
  if (token.empty()) return;
  const bool continues = lastCounted_ == 0 && runLength_ > 0 && token == runToken_;
  // The run goes out before the wait because its keys were taken first. closeRun also clears
  // runToken_, so the same key after a wait starts a new run.
  if (lastCounted_ > 0) {
    closeRun();
    settleWait();
  }
  emptyPolls_ = 0;
  lastCounted_ = 0;
  if (token != runToken_) {
    closeRun();
    runToken_ = token;
  }
  ++runLength_;
  // A run that only grows changes nothing settled.
  if (!continues || reportOpen_) report();
}

void SessionRecorder::settleWait() {
  std::uint64_t polls = lastCounted_;
  for (; polls > longestRun_; polls -= longestRun_) settle("wait:" + std::to_string(longestRun_));
  settle("wait:" + std::to_string(polls));
}

void SessionRecorder::finish() {
  if (finished_) return;
  finished_ = true;
  closeRun();
  if (lastCounted_ > 0) settleWait();
  if (tokensOnLine_ > 0) {
    settled_ += '\n';
    fresh_ += '\n';
  }
  report();
}

// Counted polls since the last key are not in this text until finish settles them.
std::string SessionRecorder::text() const {
  std::string all = settled_ + openText();
  if (!all.empty() && all.back() != '\n') all += '\n';
  return all;
}

// The token that fills a line brings the newline, so the next piece starts without a space.
void SessionRecorder::settle(const std::string& token) {
  std::string piece = tokensOnLine_ == 0 ? token : " " + token;
  if (++tokensOnLine_ == tokensPerLine) {
    piece += '\n';
    tokensOnLine_ = 0;
  }
  settled_ += piece;
  fresh_ += piece;
}

void SessionRecorder::closeRun() {
  if (runLength_ == 0) return;
  settle(runText(runToken_, runLength_, longestRun_));
  runToken_.clear();
  runLength_ = 0;
}

// Puts the same space in front as settle would, so the open text can follow the settled text
// directly.
std::string SessionRecorder::openText() const {
  if (runLength_ == 0) return {};
  const std::string run = runText(runToken_, runLength_, longestRun_);
  return tokensOnLine_ == 0 ? run : " " + run;
}

void SessionRecorder::report() {
  if (sink_) sink_(fresh_, openText());
  fresh_.clear();
}
