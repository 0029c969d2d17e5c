#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <utility>

#include "platform/cp437.h"
#include "platform/input_stage.h"
#include "platform/machine.h"
#include "platform/screen_render.h"
#include "platform/screen_text.h"

// The page's side is Module.veldamor (page/main.js).
// The page's JavaScript, which clang-format must leave as it is.
// clang-format off
EM_JS(void, pagePresent, (const std::uint8_t* rgba, int length, int border),
      { Module.veldamor.present(HEAPU8.subarray(rgba, rgba + length), border); });
EM_JS(int, pageTakeKey, (), { return Module.veldamor.takeKey(); });
EM_JS(double, pagePointerScale, (), { return Module.veldamor.pointerScale(); });
EM_JS(void, pageKeyTaken, (), { Module.veldamor.keyTaken(); });
EM_JS(void, pageSleeping, (), { Module.veldamor.sleeping(); });
EM_ASYNC_JS(void, pageNextKey, (), { await Module.veldamor.nextKey(); });
EM_ASYNC_JS(void, pageNextKeyWithin, (int ms), { await Module.veldamor.nextKeyWithin(ms); });
EM_JS(void, pagePlaying, (const char* title), { Module.veldamor.playing(title ? UTF8ToString(title) : null); });
// The length in bytes of a parameter of the page's address, -1 without it.
EM_JS(int, pageParameterLength, (const char* name), {
  const text = Module.veldamor.parameter(UTF8ToString(name));
  return text === null ? -1 : lengthBytesUTF8(text);
});
EM_JS(void, pageParameterCopy, (const char* name, char* buffer, int size),
      { stringToUTF8(Module.veldamor.parameter(UTF8ToString(name)), buffer, size); });
EM_JS(void, pageRecord, (const char* settled, int settledLength, const char* open, int openLength),
      { Module.veldamor.record(UTF8ToString(settled, settledLength), UTF8ToString(open, openLength)); });
EM_JS(void, pageBeep, (), { Module.veldamor.beep(); });
EM_JS(void, pageMirror, (const char* lines, const char* points),
      { Module.veldamor.mirror(UTF8ToString(lines), UTF8ToString(points)); });
EM_JS(void, pageEnded, (), { Module.veldamor.ended(); });
EM_ASYNC_JS(void, pageRestartWanted, (), { await Module.veldamor.restartWanted(); });
EM_JS(void, pageFail, (const char* message), { Module.veldamor.fail(UTF8ToString(message)); });
EM_JS(void, pageOfferLanguages, (const char* list), { Module.veldamor.offerLanguages(UTF8ToString(list)); });
EM_JS(int, pagePreferredLanguage, (), { return Module.veldamor.preferredLanguage(); });
EM_JS(void, pageSpeak, (const char* code, const char* yes, const char* no),
      { Module.veldamor.speak(UTF8ToString(code), UTF8ToString(yes), UTF8ToString(no)); });
EM_JS(int, pageLanguageWanted, (), { return Module.veldamor.languageWanted(); });
EM_JS(void, pageRestarted, (), { Module.veldamor.restarted(); });
EM_JS(int, pagePreferredAdditionsChoice, (), { return Module.veldamor.preferredAdditions(); });
EM_JS(void, pageAdditions, (int on), { Module.veldamor.additions(on !== 0); });
EM_JS(int, pageAdditionsWanted, (), { return Module.veldamor.additionsWanted(); });
EM_JS(void, pageDataLimit, (int bytes), { Module.veldamor.dataLimit(bytes); });
// The bytes the page offers (those being checked, else those taken), -1
// without; the copy takes them.
EM_JS(int, pageDataLength, (), {
  const bytes = Module.veldamor.dataBytes();
  return bytes === null ? -1 : bytes.length;
});
EM_JS(void, pageDataCopy, (std::uint8_t* buffer), {
  HEAPU8.set(Module.veldamor.dataBytes(), buffer);
  Module.veldamor.dataTaken();
});
// clang-format on

namespace {

// A counted wait lasts about a millisecond per empty poll. The browser runs
// a chain of timers no more often than every 4 ms or so, so the polls keep
// account of the time they are due and sleep once it adds up.
constexpr double pollMilliseconds = 1.0;
constexpr double shortestSleep = 4.0;
// Polls that come this long after the account's end start a new account.
constexpr double accountLapse = 50.0;

// The page queues a character as its Unicode code point, an extended key as
// minus its code, a pointer event from pointerBase up, and closeCode for a
// run to end as closing the window ends it.
constexpr int pointerBase = 0x40000000;
constexpr int closeCode = 0x20000000;

void pointerEvent(int code) {
  const int value = code - pointerBase;
  const int device = value >> 22;
  const int kind = (value >> 20) & 3;
  const int x = (value >> 10) & 0x3FF;
  const int y = value & 0x3FF;
  if (kind == 0)
    postPointer(PointerAction::press, x, y,
                {device == 1   ? PointerKind::touch
                 : device == 2 ? PointerKind::pen
                               : PointerKind::mouse,
                 static_cast<float>(pagePointerScale())});
  else
    postPointer(kind == 1 ? PointerAction::move : PointerAction::release, x, y);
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
  mirror();
  if (kind == Wait::Brief) {
    sleepBriefly();
  } else {
    pageNextKey();
  }
  takeKeys();
}

void WebBackend::sleepUpTo(int milliseconds) {
  if (machine.screenVersion != presentedVersion_) present();
  mirror();
  pageNextKeyWithin(milliseconds);
  takeKeys();
}

double WebBackend::nowMs() { return emscripten_get_now(); }

void WebBackend::lessonPlaying(bool playing) { pagePlaying(playing ? lessonPlayingTitle().c_str() : nullptr); }

void WebBackend::beep() { pageBeep(); }

void WebBackend::finish() {
  present();
  mirror();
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

// The page's mirror gets what the program reads of the screen whenever
// that has changed, as the screen stands when the program waits.
void WebBackend::mirror() {
  const std::uint64_t texts = screenTextVersion();
  if (mirrored_ && machine.screenVersion == mirroredScreen_ && texts == mirroredTexts_) return;
  mirroredScreen_ = machine.screenVersion;
  mirroredTexts_ = texts;
  PageMirror now = read_();
  if (mirrored_ && now.lines == sent_.lines && now.points == sent_.points) return;
  std::string lines;
  for (const std::string& line : now.lines) {
    if (!lines.empty()) lines += '\n';
    lines += line;
  }
  pageMirror(lines.c_str(), now.points.c_str());
  sent_ = std::move(now);
  mirrored_ = true;
}

void WebBackend::takeKeys() {
  while (const int code = pageTakeKey()) {
    pageKeyTaken();
    if (code >= pointerBase) {
      pointerEvent(code);
      continue;
    }
    if (code == closeCode) {
      postClose();
      continue;
    }
    const Key key = pageKey(code);
    if (!key.none()) postKey(key);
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

std::optional<std::string> pageParameter(const char* name) {
  const int length = pageParameterLength(name);
  if (length < 0) return std::nullopt;
  std::string value(static_cast<std::size_t>(length) + 1, '\0');
  pageParameterCopy(name, value.data(), length + 1);
  value.resize(static_cast<std::size_t>(length));
  return value;
}

void offerLanguagesOnPage(const std::vector<std::pair<std::string, std::string>>& languages) {
  std::string list;
  for (const auto& [code, name] : languages) list += (list.empty() ? "" : "\n") + code + ' ' + name;
  pageOfferLanguages(list.c_str());
}

int pagePreferredLanguageIndex() { return pagePreferredLanguage(); }

void speakOnPage(const std::string& code, char yes, char no) {
  const char yesText[] = {yes, '\0'};
  const char noText[] = {no, '\0'};
  pageSpeak(code.c_str(), yesText, noText);
}

int pageLanguageChosen() { return pageLanguageWanted(); }

void startAfreshOnPage() { pageRestarted(); }

void showRecordOnPage(std::string_view settled, std::string_view open) {
  pageRecord(settled.data(), static_cast<int>(settled.size()), open.data(), static_cast<int>(open.size()));
}

int pagePreferredAdditions() { return pagePreferredAdditionsChoice(); }

void additionsOnPage(bool on) { pageAdditions(on ? 1 : 0); }

int pageAdditionsChosen() { return pageAdditionsWanted(); }

namespace {

std::function<std::string(std::size_t, std::string_view)> dataCheck;

// The bytes the page offers now, if any.
std::optional<std::string> offeredData() {
  const int length = pageDataLength();
  if (length < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  pageDataCopy(reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

}  // namespace

// Called by the page, while the program waits, with a file chosen there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* veldamor_check_data(double fileSize) {
  static std::string refusal;
  const std::optional<std::string> bytes = offeredData();
  refusal = dataCheck ? dataCheck(static_cast<std::size_t>(fileSize), bytes.value_or("")) : std::string();
  return refusal.c_str();
}

void checkDataOnPage(std::size_t limit,
                     std::function<std::string(std::size_t fileSize, std::string_view bytes)> check) {
  dataCheck = std::move(check);
  pageDataLimit(static_cast<int>(limit));
}

std::optional<std::string> pageDataChosen() { return offeredData(); }
