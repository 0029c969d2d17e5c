#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"

// What the program gives the page's mirror for screen readers: the lines
// to read, and the points of the cloud on the plot for the page's table as
// JSON, an array of [x, y] ("null" while no cloud is on the screen).
struct PageMirror {
  std::vector<std::string> lines;
  std::string points;
};

// The browser page: shows the machine's screen on the page's canvas and
// what the program reads of it in the page's mirror, takes the keys the
// page queued and sounds the beep through the page. Waiting gives the page
// back its event loop: a counted wait sleeps on a timer, a wait without
// limit sleeps until the page has a key.
class WebBackend : public Backend {
 public:
  // `read` is asked whenever the screen has changed, as the program waits.
  explicit WebBackend(std::function<PageMirror()> read) : read_(std::move(read)) {}

  void pumpEvents() override;
  void waitForInput(Wait kind) override;
  void beep() override;

  void sleepUpTo(int milliseconds) override;
  double nowMs() override;
  void lessonPlaying(bool playing) override;

  // Shows the screen the program left and the page's end of the run; the
  // page takes no more keys.
  void finish();

 private:
  void present();
  void mirror();
  void takeKeys();
  void sleepBriefly();

  std::function<PageMirror()> read_;
  std::vector<std::uint32_t> rgb_;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t presentedVersion_ = 0;
  std::uint64_t mirroredScreen_ = 0;
  std::uint64_t mirroredTexts_ = 0;
  bool mirrored_ = false;
  PageMirror sent_;
  double briefUntil_ = 0;  // when the counted polls so far are due to end, in ms
};

// Sleeps until the user asks at the end for the program to start again.
void waitForWebRestart();

// Shows on the page why the program cannot go on.
void showWebFailure(const std::string& message);

// A parameter of the page's address ("seed" for ?seed=...), none when the
// address has none.
std::optional<std::string> pageParameter(const char* name);

// The languages for the page's select, by code and name in its own
// language (UTF-8), in the program's order.
void offerLanguagesOnPage(const std::vector<std::pair<std::string, std::string>>& languages);
// The page's own choice among them (remembered from an earlier visit, or
// the browser's), as an index of that list; -1 for none.
int pagePreferredLanguageIndex();
// The language of the run that starts, and the keys that answer yes and no
// in it: the page's texts and on-screen keys follow.
void speakOnPage(const std::string& code, char yes, char no);
// A language chosen on the page's select since the last call, as an index
// of the list; -1 for none. A run that went on is ended for it, as closing
// the window ends it.
int pageLanguageChosen();
// After a run ended for a language chosen: the page starts the next afresh
// (no key, record or reading of the run before).
void startAfreshOnPage();

// Keeps the page's copy of the session's record, for its save button.
void showRecordOnPage(std::string_view settled, std::string_view open);

// The additions as the page remembers them from an earlier visit: 1 on,
// 0 off, -1 no choice yet.
int pagePreferredAdditions();
// The additions of the run that starts: the page's switch shows them, its
// touch row has F5 while they are on.
void additionsOnPage(bool on);
// The additions switched on (1) or off (0) on the page since the last
// call; -1 for none. A run that went on is ended for it.
int pageAdditionsChosen();

// A teacher's file of data chosen on the page: `check` gives the refusal of
// its bytes (fileSize of them; none read when over `limit`) in the page's
// language, empty when the program takes them; the page shows a refusal
// and uses nothing of that file. A file taken ends the run that went on.
void checkDataOnPage(std::size_t limit, std::function<std::string(std::size_t fileSize, std::string_view bytes)> check);
// The bytes of a file taken on the page since the last call, if any.
std::optional<std::string> pageDataChosen();
