#include "platform/web/web_backend.h"

#include <emscripten.h>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/pointer.h"
#include "platform/screen_render.h"
#include "platform/screen_text.h"

// The page's side is Module.veldamor (page.js).
EM_JS(void, pagePresent, (const std::uint8_t* rgba, int length, int border), {
  Module.veldamor.present(HEAPU8.subarray(rgba, rgba + length), border);
});
EM_JS(int, pageTakeKey, (), { return Module.veldamor.takeKey(); });
EM_JS(void, pageKeyTaken, (), { Module.veldamor.keyTaken(); });
EM_JS(void, pageSleeping, (), { Module.veldamor.sleeping(); });
EM_ASYNC_JS(void, pageNextKey, (), { await Module.veldamor.nextKey(); });
EM_JS(void, pageBeep, (), { Module.veldamor.beep(); });
EM_JS(void, pageScreenTexts, (const char* texts), { Module.veldamor.screenTexts(UTF8ToString(texts)); });
EM_JS(void, pageEnded, (), { Module.veldamor.ended(); });
EM_ASYNC_JS(void, pageRestartWanted, (), { await Module.veldamor.restartWanted(); });
EM_JS(void, pageFail, (const char* message), { Module.veldamor.fail(UTF8ToString(message)); });

namespace {

// A counted wait lasts about a millisecond per empty poll. The browser runs
// a chain of timers no more often than every 4 ms or so, so the polls keep
// account of the time they are due and sleep once it adds up.
constexpr double pollMilliseconds = 1.0;
constexpr double shortestSleep = 4.0;
// Polls that come this long after the account's end start a new account.
constexpr double accountLapse = 50.0;

// The page queues a character as its Unicode code point, an extended key as
// minus its code and a pointer event from pointerBase up.
constexpr int pointerBase = 0x40000000;

void pointerEvent(int code) {
  const int value = code - pointerBase;
  const int kind = value >> 20;
  const int x = (value >> 10) & 0x3FF;
  const int y = value & 0x3FF;
  if (kind == 0)
    pointerPressed(x, y);
  else if (kind == 1)
    pointerMoved(x, y);
  else
    pointerReleased(x, y);
}

Key pageKey(int code) {
  if (code < 0) return Key::extended(-code);
  const int byte = unicodeToCp437(static_cast<char32_t>(code));
  return byte < 0 ? Key{} : Key::character(static_cast<std::uint8_t>(byte));
}

}  // namespace

void WebBackend::pumpEvents() { takeKeys(); }

void WebBackend::waitForInput(Wait kind) {
  if (machine.screenVersion != presentedVersion_) present();
  mirrorScreenTexts();
  if (kind == Wait::Brief) {
    sleepBriefly();
  } else {
    pageNextKey();
  }
  takeKeys();
}

void WebBackend::beep() { pageBeep(); }

void WebBackend::finish() {
  present();
  mirrorScreenTexts();
  pageEnded();
}

void WebBackend::present() {
  renderScreen(rgb_);
  rgba_.resize(rgb_.size() * 4);
  for (std::size_t i = 0; i < rgb_.size(); ++i) {
    const std::uint32_t c = rgb_[i];
    rgba_[4 * i] = static_cast<std::uint8_t>(c >> 16);
    rgba_[4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    rgba_[4 * i + 2] = static_cast<std::uint8_t>(c);
    rgba_[4 * i + 3] = 255;
  }
  pagePresent(rgba_.data(), static_cast<int>(rgba_.size()), static_cast<int>(borderColour()));
  presentedVersion_ = machine.screenVersion;
}

// The page's text mirror gets the list whenever it has changed, one text a
// line, as the screen stands when the program waits.
void WebBackend::mirrorScreenTexts() {
  const std::uint64_t version = screenTextVersion();
  if (textsMirrored_ && version == mirroredVersion_) return;
  std::string lines;
  for (const ScreenText& text : screenTexts()) {
    if (!lines.empty()) lines += '\n';
    lines += text.text;
  }
  pageScreenTexts(lines.c_str());
  mirroredVersion_ = version;
  textsMirrored_ = true;
}

void WebBackend::takeKeys() {
  while (const int code = pageTakeKey()) {
    pageKeyTaken();
    if (code >= pointerBase)
      pointerEvent(code);
    else if (const Key key = pageKey(code); !key.none())
      pressKey(key);
  }
}

void WebBackend::sleepBriefly() {
  const double now = emscripten_get_now();
  if (briefUntil_ < now - accountLapse) briefUntil_ = now;
  briefUntil_ += pollMilliseconds;
  const double ahead = briefUntil_ - now;
  if (ahead < shortestSleep) return;
  pageSleeping();
  emscripten_sleep(static_cast<unsigned>(ahead));
}

void waitForWebRestart() { pageRestartWanted(); }

void showWebFailure(const std::string& message) { pageFail(message.c_str()); }
