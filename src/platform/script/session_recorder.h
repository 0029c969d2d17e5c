#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/key.h"
#include "platform/script/key_script.h"

// Writes the keys the program takes, in the order it takes them, as a key
// script that replays them: a key that the backend handed over at an empty
// poll becomes its token (a run of one key becomes TOKEN*N), and the empty
// polls before it become wait:N when a counted wait was among them. The
// polls of a wait without limit change nothing, so the ones after the last
// counted poll are left out.
class SessionRecorder {
 public:
  // The sink gets each piece of text as it is settled, and what is still
  // open (a run that may grow), so that a page can save the record so far.
  using Sink = std::function<void(std::string_view settled, std::string_view open)>;

  // With reportOpen the sink hears of every key, the open run included;
  // else only when settled text grows (a file needs no more).
  // A run longer than longestRun is written as several (the reader takes
  // no larger repeat).
  SessionRecorder(std::string header, Sink sink, bool reportOpen = false, std::uint64_t longestRun = maxRepeat);

  void emptyPoll(Wait kind);
  void keyTaken(Key key);
  // Keys taken so far (whether a poll was empty).
  std::uint64_t keysTaken() const { return keysTaken_; }
  // Settles what is open; the record is complete.
  void finish();

  // Everything so far, as a script.
  std::string text() const;

 private:
  void settle(const std::string& token);
  void settleWait();
  void closeRun();
  void report();
  std::string openText() const;

  Sink sink_;
  bool reportOpen_;
  std::uint64_t longestRun_;
  std::string settled_;
  std::string fresh_;  // settled since the sink last heard
  std::string runToken_;
  std::uint64_t runLength_ = 0;
  std::uint64_t emptyPolls_ = 0;
  std::uint64_t lastCounted_ = 0;  // empty polls up to the last counted one
  std::uint64_t keysTaken_ = 0;
  int tokensOnLine_ = 0;
  bool finished_ = false;
};

// The token a key script writes for the key; empty for a key that no script
// can hold (a control character without a name). '#' and '"' are written
// as quoted texts. A run longer than a repeat can be goes as several.
const std::string& keyToken(Key key);
