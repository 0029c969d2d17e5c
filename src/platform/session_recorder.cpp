/*
 * Turns the keys a run takes, and the waits between them, into the text of a key script. emptyPoll
 * counts polls, and keyTaken writes that count as a wait before it adds the key to the current run
 * of equal keys. A closed run is settled and never rewritten, while the open run can still grow.
 * Each recorded key ends in a report to the sink.
 */
#include "platform/session_recorder.h"

#include <utility>

#include "platform/headless/key_script.h"

namespace {

const char* const keyNames[] = {"F1",   "F2",   "F3",  "F4",   "F5",    "F6",  "F7",    "F8",   "F9",
                                "F10",  "F11",  "F12", "HOME", "END",   "UP",  "DOWN",  "LEFT", "RIGHT",
                                "PGUP", "PGDN", "INS", "DEL",  "ENTER", "ESC", "SPACE", "BKSP", "TAB"};

constexpr int tokensPerLine = 16;

SessionRecorder* recorderInUse = nullptr;

// A run of two reads better as the key twice.
std::string runText(const std::string& token, std::uint64_t length) {
  if (length == 1) return token;
  if (length == 2) return token + " " + token;
  return token + "*" + std::to_string(length);
}

}  // namespace

void setSessionRecorder(SessionRecorder* recorder) { recorderInUse = recorder; }

SessionRecorder* sessionRecorder() { return recorderInUse; }

std::string keyToken(Key key) {
  for (const char* name : keyNames) {
    Key named;
    if (keyFromName(name, named) && named == key) return name;
  }
  // A space or control character has a token only if a name above matched it. A key with no token
  // gives an empty string: keyTaken counts it but writes nothing.
  if (key.kind != Key::Char || key.ch <= 32 || key.ch >= 127) return {};
  // '#' would open a comment and '"' a text: they go quoted.
  if (key.ch == '#') return "\"#\"";
  if (key.ch == '"') return "\"\\\"\"";
  return std::string(1, static_cast<char>(key.ch));
}

SessionRecorder::SessionRecorder(std::string header, Sink sink) : sink_(std::move(sink)) {
  settled_ = std::move(header);
  if (!settled_.empty() && settled_.back() != '\n') settled_ += '\n';
  fresh_ = settled_;
  report();
}

void SessionRecorder::emptyPoll(Wait kind) {
  ++emptyPolls_;
  // Polls of another kind count only once a brief one follows: brief, brief, other gives 2, and
  // one more brief makes it 4.
  if (kind == Wait::Brief) lastCounted_ = emptyPolls_;
}

void SessionRecorder::keyTaken(Key key) {
  ++keysTaken_;
  const std::string token = keyToken(key);
  if (token.empty()) return;
  if (lastCounted_ > 0) {
    // The open run is older than the wait, so it settles first: A, three brief polls, A gives A
    // wait:3 A.
    closeRun();
    settle("wait:" + std::to_string(lastCounted_));
  }
  emptyPolls_ = 0;
  lastCounted_ = 0;
  if (token != runToken_) {
    closeRun();
    runToken_ = token;
  }
  ++runLength_;
  report();
}

void SessionRecorder::finish() {
  if (finished_) return;
  finished_ = true;
  closeRun();
  if (lastCounted_ > 0) settle("wait:" + std::to_string(lastCounted_));
  if (tokensOnLine_ > 0) {
    settled_ += '\n';
    fresh_ += '\n';
  }
  report();
}

std::string SessionRecorder::text() const {
  std::string all = settled_ + openText();
  if (!all.empty() && all.back() != '\n') all += '\n';
  return all;
}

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
  settle(runText(runToken_, runLength_));
  runToken_.clear();
  runLength_ = 0;
}

std::string SessionRecorder::openText() const {
  if (runLength_ == 0) return {};
  const std::string run = runText(runToken_, runLength_);
  return tokensOnLine_ == 0 ? run : " " + run;
}

void SessionRecorder::report() {
  // Settled text goes out once; the open run is sent in full at each report, since A A may have
  // become A*3.
  if (sink_) sink_(fresh_, openText());
  fresh_.clear();
}
