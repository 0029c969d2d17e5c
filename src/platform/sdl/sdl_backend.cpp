#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/app_icon.h"
#include "platform/cp437.h"
#include "platform/input_stage.h"
#include "platform/machine.h"
#include "platform/poll_pacer.h"
#include "platform/screen_render.h"
#include "platform/screen_scale.h"
#include "platform/screenshot.h"
#include "platform/sdl/display_wait.h"
#include "platform/sdl/window_manager.h"
#include "platform/utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program polls at every step; the event queue is read at most this often.
constexpr auto pumpInterval = std::chrono::milliseconds(1);
// An empty poll of a counted wait (the title screen's), and the longest
// sleep of one: the polls after it pass at once for the time slept.
constexpr auto briefPoll = std::chrono::microseconds(1000);
constexpr auto longestBriefSleep = std::chrono::microseconds(100000);
// One display frame: the screen is presented at most this often while the
// program works (a wait without limit always presents first).
constexpr auto frameInterval = std::chrono::microseconds(16667);

constexpr int defaultWindowWidth = 960;
constexpr int defaultWindowHeight = 720;
// Half the image across, at 4:3.
constexpr int minimumWidth = renderWidth / 2;
constexpr int minimumHeight = renderWidth * 3 / 8;

constexpr int beepRate = 22050;
constexpr int beepFrequency = 900;
constexpr int beepSamples = beepRate / 3;
constexpr std::int16_t beepAmplitude = 6000;
// An open audio device keeps a thread feeding silence; once the tone has
// played out the device is closed, so that a waiting program sleeps.
constexpr auto audioLinger = std::chrono::milliseconds(1000 * beepSamples / beepRate + 250);

// The keypad's digit keys: with NumLock off they are the cursor keys; with
// it on they type digits, which arrive as text input.
struct KeypadKey {
  SDL_Scancode scancode;
  int code;
};
constexpr KeypadKey keypadKeys[] = {
    {SDL_SCANCODE_KP_7, keycode::home},   {SDL_SCANCODE_KP_8, keycode::up},
    {SDL_SCANCODE_KP_9, keycode::pageUp}, {SDL_SCANCODE_KP_4, keycode::left},
    {SDL_SCANCODE_KP_6, keycode::right},  {SDL_SCANCODE_KP_1, keycode::end},
    {SDL_SCANCODE_KP_2, keycode::down},   {SDL_SCANCODE_KP_3, keycode::pageDown},
    {SDL_SCANCODE_KP_0, keycode::insert}, {SDL_SCANCODE_KP_PERIOD, keycode::del},
};

struct NamedKey {
  SDL_Keycode sym;
  Key key;
};
const NamedKey namedKeys[] = {
    {SDLK_HOME, Key::extended(keycode::home)},      {SDLK_UP, Key::extended(keycode::up)},
    {SDLK_PAGEUP, Key::extended(keycode::pageUp)},  {SDLK_LEFT, Key::extended(keycode::left)},
    {SDLK_RIGHT, Key::extended(keycode::right)},    {SDLK_END, Key::extended(keycode::end)},
    {SDLK_DOWN, Key::extended(keycode::down)},      {SDLK_PAGEDOWN, Key::extended(keycode::pageDown)},
    {SDLK_INSERT, Key::extended(keycode::insert)},  {SDLK_DELETE, Key::extended(keycode::del)},
    {SDLK_RETURN, Key::character(keycode::enter)},  {SDLK_KP_ENTER, Key::character(keycode::enter)},
    {SDLK_ESCAPE, Key::character(keycode::escape)}, {SDLK_BACKSPACE, Key::character(keycode::backspace)},
    {SDLK_TAB, Key::character(keycode::tab)},
};

// The PC key of a key press. Printable characters are not among them: they
// come from text input, which knows the keyboard layout.
Key translateKey(const SDL_Keysym& keysym) {
  for (const KeypadKey& k : keypadKeys)
    if (k.scancode == keysym.scancode) return (keysym.mod & KMOD_NUM) ? Key{} : Key::extended(k.code);
  if (keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F10)
    return Key::extended(functionKeyCode(static_cast<int>(keysym.sym - SDLK_F1) + 1));
  for (const NamedKey& k : namedKeys)
    if (k.sym == keysym.sym) return k.key;
  return Key{};
}

// A point of the window as a pixel of the 640 x 400 image, through the
// same letterboxing as the picture (outside it: beyond the image's edges).
void windowToImage(SDL_Window* window, int wx, int wy, int& x, int& y) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  outputToImage(width, height, wx, wy, x, y);
}

void windowSize(int& width, int& height) {
  width = defaultWindowWidth;
  height = defaultWindowHeight;
  // The tests ask for a size whose scale they can undo exactly.
  const char* size = std::getenv("VELDAMOR_WINDOW_SIZE");
  int w = 0;
  int h = 0;
  if (size != nullptr && std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
    width = w;
    height = h;
  }
}

// Latency trace for benchmarks, written only when VELDAMOR_TRACE names a
// file: "key T" per key press and "present T L" per present, T in
// microseconds since the window opened, L the age of the oldest key press
// whose effect had not been shown yet ("-" when there is none).
class Trace {
 public:
  Trace() : start_(Clock::now()) {
    const char* path = std::getenv("VELDAMOR_TRACE");
    if (path == nullptr || *path == '\0') return;
    file_ = std::fopen(path, "a");
    if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOLBF, 0);
  }
  ~Trace() {
    if (file_ != nullptr) std::fclose(file_);
  }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  void key() {
    if (file_ == nullptr) return;
    const auto now = Clock::now();
    std::fprintf(file_, "key %lld\n", micros(now - start_));
    if (!keyPending_) {
      keyPending_ = true;
      keyTime_ = now;
      keyVersion_ = machine.screenVersion;
    }
  }

  // A key counts as shown by the first present after the screen changed.
  void present() {
    if (file_ == nullptr) return;
    const auto now = Clock::now();
    if (keyPending_ && machine.screenVersion != keyVersion_) {
      std::fprintf(file_, "present %lld %lld\n", micros(now - start_), micros(now - keyTime_));
      keyPending_ = false;
    } else {
      std::fprintf(file_, "present %lld -\n", micros(now - start_));
    }
  }

  // The program waits again and the screen has not changed since the key:
  // the key showed nothing.
  void waitingUnchanged() {
    if (keyPending_ && machine.screenVersion == keyVersion_) keyPending_ = false;
  }

 private:
  static long long micros(Clock::duration d) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
  }

  Clock::time_point start_;
  std::FILE* file_ = nullptr;
  bool keyPending_ = false;
  Clock::time_point keyTime_;
  std::uint64_t keyVersion_ = 0;
};

// The window system shows this beside the title and in the task switcher.
void setWindowIcon(SDL_Window* window) {
  constexpr int size = 64;
  std::vector<std::uint32_t> pixels = drawAppIcon(size);
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The sound systems SDL may try for the beep. On a machine without a sound
// card ALSA is left out, and sndio, which goes through it: ALSA's library
// prints a screenful of errors on the terminal there, with nothing it could
// play on anyway. The sound servers fail quietly. SDL_AUDIODRIVER in the
// environment still overrides this.
std::string audioDrivers() {
  bool card = false;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/snd", error), end; !error && it != end; it.increment(error))
    if (it->path().filename().string().rfind("pcmC", 0) == 0) card = true;
  return card ? "pulseaudio,pipewire,alsa,sndio,dsp" : "pulseaudio,pipewire,dsp";
}

// Whether libdbus could reach a session bus, or start one: SDL connects to
// it at start-up. With no address, no bus socket of the user's session and
// no dbus-launch to start one, libdbus still forks a child that looks for
// dbus-launch along the PATH and fails, 2 to 3 ms of the start-up.
bool sessionBusPossible() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
  std::error_code error;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && *runtime != '\0' && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error))
    return true;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  for (std::string_view rest = path; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    const std::filesystem::path launcher = std::filesystem::path(dir.empty() ? "." : dir) / "dbus-launch";
    if (::access(launcher.c_str(), X_OK) == 0) return true;
  }
  return false;
}

// How long the title tells where a screenshot went.
constexpr std::chrono::seconds noticeShown{5};

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(SDL_Window* window) : window_(window), displayWait_(window) {
    rgb_.resize(static_cast<std::size_t>(renderWidth * renderHeight));
    tone_.resize(beepSamples);
    for (int i = 0; i < beepSamples; ++i)
      tone_[static_cast<std::size_t>(i)] = ((i * 2 * beepFrequency / beepRate) & 1) ? -beepAmplitude : beepAmplitude;
    SDL_StartTextInput();
    // The title screen is the window's first picture, shown at the
    // program's first wait, a moment from now: no frame of the blank
    // machine before it, and no look at the queue until then.
    lastPresent_ = lastPump_ = Clock::now();
  }

  ~SdlBackend() override {
    closeAudio();
    SDL_FreeSurface(scaled_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void pumpEvents() override {
    const auto now = Clock::now();
    if (now - lastPump_ >= pumpInterval) takeEvents();
    if (machine.screenVersion != presentedVersion_ && now - lastPresent_ >= frameInterval) present();
    takeTimedChanges();
  }

  void waitForInput(Wait kind) override {
    // A wait means the screen is finished: show it at once, also in a
    // counted wait (a frame's delay there held the title screen back 17 ms).
    if (machine.screenVersion != presentedVersion_)
      present();
    else
      trace_.waitingUnchanged();
    if (kind == Wait::Brief) {
      countedPoll();
      return;
    }
    pacer_.forget();
    SDL_Event event;
    int got = 0;
    if (audio_ != 0 || noticeShowing_) {
      got = SDL_WaitEventTimeout(&event, millisecondsUntil(nextTimedChange()));
    } else {
      got = SDL_WaitEvent(&event);
    }
    if (got != 0) {
      handle(event);
      takeEvents();
    } else {
      lastPump_ = Clock::now();  // SDL has just found the queue empty
    }
    takeTimedChanges();
  }

  void sleepUpTo(int milliseconds) override {
    pacer_.forget();
    if (machine.screenVersion != presentedVersion_) present();
    // The lesson sleeps again for what is left.
    if (noticeShowing_) milliseconds = std::min(milliseconds, millisecondsUntil(noticeEndsAt_));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds) != 0) {
      handle(event);
      takeEvents();
    } else {
      lastPump_ = Clock::now();
    }
    takeTimedChanges();
  }

  double nowMs() override { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

  void lessonPlaying(bool playing) override {
    playing_ = playing;
    if (!noticeShowing_) setTitle(playing ? lessonPlayingTitle() : "Veldamor");
  }

  void beep() override {
    if (!openAudio()) return;
    // A beep while one sounds starts it again.
    SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(tone_[0])));
    audioCloseAt_ = Clock::now() + audioLinger;
  }

 private:
  // An empty poll of a counted wait: a sleep on the display of up to a
  // tenth of a second, which input cuts short, and the polls after it pass
  // at once for the time slept; then SDL's look at its queue, when the
  // display sent something and at least once a frame (SDL also keeps the
  // screen saver off and delivers a quit signal in its look). The title
  // screen's wait then wakes ten times a second, not a thousand.
  void countedPoll() {
    const auto sleep = pacer_.sleepFor(Clock::now(), untilTimedChange());
    if (sleep == PollPacer::Duration::zero()) {
      takeTimedChanges();
      return;
    }
    const std::uint64_t ends = waitEnders_;
    const bool input = displayWait_.sleepUnlessInput(sleep);
    const auto now = Clock::now();
    if (input || now - lastLook_ >= frameInterval) {
      lastLook_ = now;
      takeEvents();
    } else {
      lastPump_ = now;
    }
    // Input cut the poll's own time short: it still lasts its millisecond.
    const auto rest = pacer_.woke(Clock::now());
    if (waitEnders_ != ends) pacer_.forget();
    if (rest > PollPacer::Duration::zero()) std::this_thread::sleep_for(rest);
    takeTimedChanges();
  }

  // How long a counted poll may sleep before something timed is due.
  PollPacer::Duration untilTimedChange() const {
    if (audio_ == 0 && !noticeShowing_) return longestBriefSleep;
    return std::chrono::duration_cast<PollPacer::Duration>(nextTimedChange() - Clock::now());
  }

  void takeEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    lastPump_ = Clock::now();
    if (redrawNeeded_) present();
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        ++waitEnders_;
        postClose();
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            keepMinimumSize(event.window.data1, event.window.data2);
            [[fallthrough]];
          case SDL_WINDOWEVENT_EXPOSED:
            redrawNeeded_ = true;
            wholePicture_ = true;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            ++waitEnders_;
            postClose();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        keyDown(event.key);
        break;
      case SDL_TEXTINPUT:
        textInput(event.text.text);
        break;
      // The mouse; touches and pens come as the mouse too.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
        mouse(event);
        break;
      default:
        break;
    }
  }

  void keyDown(const SDL_KeyboardEvent& event) {
    // Held keys repeat as SDL repeats them; SDL releases every key when the
    // window loses the focus, so nothing goes on repeating then.
    const SDL_Keysym& keysym = event.keysym;
    const bool enterKey = keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER;
    if (keysym.sym == SDLK_F11 || (enterKey && (keysym.mod & KMOD_ALT))) {
      if (event.repeat == 0) toggleFullscreen();
      return;
    }
    // The screenshot is the window's own: the program never sees F12.
    if (keysym.sym == SDLK_F12) {
      if (event.repeat == 0) showNotice(takeScreenshot());
      return;
    }
    const Key key = translateKey(keysym);
    if (!key.none()) deliver(key);
  }

  // Typed text gives the printable characters only: Enter, Tab, Escape and
  // Backspace come as key events, and byte 127 (the house sign) is no key
  // of the PC's keyboard.
  void textInput(const char* text) {
    const std::string_view typed(text);
    for (std::size_t at = 0; at < typed.size();) {
      const int byte = unicodeToCp437(nextUtf8(typed, at));
      if (byte >= 32 && byte != 127) deliver(Key::character(static_cast<std::uint8_t>(byte)));
    }
  }

  void mouse(const SDL_Event& event) {
    int x = 0;
    int y = 0;
    if (event.type == SDL_MOUSEMOTION) {
      if ((event.motion.state & SDL_BUTTON_LMASK) == 0) return;
      windowToImage(window_, event.motion.x, event.motion.y, x, y);
      postPointer(PointerAction::move, x, y);
      return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    windowToImage(window_, event.button.x, event.button.y, x, y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
      trace_.key();
      ++waitEnders_;
      // A finger's reach is set in a page's CSS pixels: the window has none,
      // so a touch keeps the mouse's rules.
      postPointer(PointerAction::press, x, y,
                  {event.button.which == SDL_TOUCH_MOUSEID ? PointerKind::touch : PointerKind::mouse, 0});
    } else {
      postPointer(PointerAction::release, x, y);
    }
  }

  void deliver(Key key) {
    trace_.key();
    ++waitEnders_;
    postKey(key);
  }

  // With a window manager SDL's full screen; without one SDL would take
  // the screen's size for the window while the window stayed as it was, and
  // the picture came out clipped: the window itself then covers the screen,
  // and goes back to where it was.
  void toggleFullscreen() {
    if (coveringScreen_) {
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      coveringScreen_ = false;
    } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
      SDL_SetWindowFullscreen(window_, 0);
    } else if (windowManagerRuns(window_)) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_Rect screen;
      if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) != 0) return;
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
      SDL_RaiseWindow(window_);
      coveringScreen_ = true;
    }
    redrawNeeded_ = true;
    wholePicture_ = true;
  }

  // A window manager keeps the window's minimum size; without one nothing
  // would, and the window itself grows back to it.
  void keepMinimumSize(int width, int height) {
    int minWidth = 0;
    int minHeight = 0;
    SDL_GetWindowMinimumSize(window_, &minWidth, &minHeight);
    if ((width >= minWidth && height >= minHeight) || windowManagerRuns(window_)) return;
    SDL_SetWindowSize(window_, std::max(width, minWidth), std::max(height, minHeight));
  }

  void present() {
    renderScreen(rgb_);
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_); surface != nullptr) {
      drawPicture(surface);
      SDL_UpdateWindowSurface(window_);
    }
    presentedVersion_ = machine.screenVersion;
    lastPresent_ = Clock::now();
    redrawNeeded_ = false;
    trace_.present();
    if (!finished_) {
      // What the window manager alone shows waits for the first picture.
      SDL_SetWindowMinimumSize(window_, minimumWidth, minimumHeight);
      setWindowIcon(window_);
      finished_ = true;
    }
  }

  // The picture at 4:3 in the middle of the surface, sharply scaled, and
  // the border colour around it.
  void drawPicture(SDL_Surface* surface) {
    const ImageRect rect = imageRect(surface->w, surface->h);
    const std::uint32_t border = borderColour();
    const SDL_Rect bars[4] = {{0, 0, surface->w, rect.y},
                              {0, rect.y + rect.h, surface->w, surface->h - rect.y - rect.h},
                              {0, rect.y, rect.x, rect.h},
                              {rect.x + rect.w, rect.y, surface->w - rect.x - rect.w, rect.h}};
    SDL_FillRects(surface, bars, 4,
                  SDL_MapRGB(surface->format, static_cast<Uint8>(border >> 16), static_cast<Uint8>(border >> 8),
                             static_cast<Uint8>(border)));
    if (rect.w <= 0 || rect.h <= 0) return;
    // The scaler writes 0x00RRGGBB: straight into a surface of that form,
    // otherwise through a buffer that SDL converts.
    // Only what changed is scaled again, unless the surface may be new.
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 && SDL_LockSurface(surface) == 0) {
      const bool kept = !wholePicture_ && surface == drawnSurface_;
      auto* pixels = static_cast<std::uint32_t*>(surface->pixels) + rect.y * (surface->pitch / 4) + rect.x;
      scaler_.scale(rgb_.data(), rect.w, rect.h, pixels, surface->pitch / 4, kept);
      SDL_UnlockSurface(surface);
      drawnSurface_ = surface;
      wholePicture_ = false;
      return;
    }
    bool kept = true;
    if (scaled_ == nullptr || scaled_->w != rect.w || scaled_->h != rect.h) {
      SDL_FreeSurface(scaled_);
      scaled_ = SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, SDL_PIXELFORMAT_RGB888);
      if (scaled_ == nullptr) return;
      kept = false;
    }
    drawnSurface_ = nullptr;
    scaler_.scale(rgb_.data(), rect.w, rect.h, static_cast<std::uint32_t*>(scaled_->pixels), scaled_->pitch / 4, kept);
    SDL_Rect target{rect.x, rect.y, rect.w, rect.h};
    SDL_BlitSurface(scaled_, nullptr, surface, &target);
  }

  // Audio opens at the first beep and closes after the last; without a
  // device the beep is silent.
  bool openAudio() {
    if (audio_ != 0) return true;
    if (audioFailed_) return false;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, audioDrivers().c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audioFailed_ = true;
      return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = beepRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (audio_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioFailed_ = true;
      return false;
    }
    SDL_PauseAudioDevice(audio_, 0);
    return true;
  }

  void closeAudio() {
    if (audio_ == 0) return;
    SDL_CloseAudioDevice(audio_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_ = 0;
  }

  // What waits for its time: the beep's device closes, a notice in the
  // title ends.
  void takeTimedChanges() {
    if (audio_ != 0 && Clock::now() >= audioCloseAt_) closeAudio();
    endNoticeWhenDue();
  }

  void setTitle(const std::string& title) {
    // Xlib writes a title beyond ASCII only in the user's own character
    // set. Only for this: the program's locale stays as SDL expects it,
    // which the keyboard's text input depends on. An ASCII title stays a
    // plain string, as the window was made with, which every tool that
    // looks for the window by its name can read.
    if (std::all_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      SDL_SetWindowTitle(window_, title.c_str());
      return;
    }
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "");
    SDL_SetWindowTitle(window_, title.c_str());
    std::setlocale(LC_CTYPE, previous.c_str());
  }

  // A message in the title bar for a few seconds, then the usual title.
  void showNotice(const std::string& text) {
    if (text.empty()) return;
    setTitle("Veldamor \u2014 " + text);
    noticeShowing_ = true;
    noticeEndsAt_ = Clock::now() + noticeShown;
  }

  void endNoticeWhenDue() {
    if (!noticeShowing_ || Clock::now() < noticeEndsAt_) return;
    noticeShowing_ = false;
    setTitle(playing_ ? lessonPlayingTitle() : "Veldamor");
  }

  // The next moment a wait without limit must wake for: the beep's device
  // to close, the title to change back.
  Clock::time_point nextTimedChange() const {
    if (audio_ != 0 && noticeShowing_) return std::min(audioCloseAt_, noticeEndsAt_);
    return audio_ != 0 ? audioCloseAt_ : noticeEndsAt_;
  }

  static int millisecondsUntil(Clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms < 1 ? 1 : static_cast<int>(ms);
  }

  SDL_Window* window_;
  DisplayWait displayWait_;
  std::vector<std::uint32_t> rgb_;  // the rendered screen
  SharpScaler scaler_;
  SDL_Surface* scaled_ = nullptr;  // only for a window surface of another pixel format
  // The window surface that holds the scaler's last result, unless
  // wholePicture_ says it may have been replaced since.
  SDL_Surface* drawnSurface_ = nullptr;
  bool wholePicture_ = true;
  bool coveringScreen_ = false;  // full screen without a window manager
  SDL_Rect windowed_{};          // the window's place before that
  std::uint64_t presentedVersion_ = 0;
  Clock::time_point lastPresent_{};
  Clock::time_point lastPump_{};  // the queue was last known empty
  Clock::time_point lastLook_{};  // SDL last looked in a counted poll
  PollPacer pacer_{briefPoll, longestBriefSleep};
  std::uint64_t waitEnders_ = 0;  // keys, presses and closings that came
  bool redrawNeeded_ = false;
  bool finished_ = false;  // the minimum size and the icon set

  std::vector<std::int16_t> tone_;
  SDL_AudioDeviceID audio_ = 0;
  bool audioFailed_ = false;
  Clock::time_point audioCloseAt_{};

  bool playing_ = false;  // a lesson plays: its title
  bool noticeShowing_ = false;
  Clock::time_point noticeEndsAt_{};

  Trace trace_;
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(std::string& error) {
  // The window system's own framebuffer starts fast and small; without this
  // hint SDL would set up OpenGL behind the window's surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only window systems: left to itself SDL would fall back to its offscreen
  // driver and run invisibly. Wayland is tried only where a session could
  // exist, so that its client library prints nothing. SDL_VIDEODRIVER in the
  // environment still overrides this.
  const bool waylandSession = std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("XDG_RUNTIME_DIR") != nullptr;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, waylandSession ? "x11,wayland" : "x11");
  watchTheDisplay();
  // A session bus that cannot exist is not looked for: SDL gives up on the
  // bus as it would after the child's failure, and never asks again. Only
  // SDL's start-up sees the address.
  const bool noBus = !sessionBusPossible();
  if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  // SDL opens the input method in the locale of the environment, and in a
  // UTF-8 locale Xlib then reads its whole table of compose sequences (5,700
  // lines, three quarters of SDL's start-up). The C locale's table holds
  // the dead keys and compositions of Latin-1, every accented letter of code
  // page 437; what a key of the layout types comes as Unicode in any locale.
  // Only compositions of a few symbols (such as Compose < = for the sign
  // less than or equal) are lost. Only SDL's start-up sees it.
  const char* userLocale = std::getenv("LC_ALL");
  const std::optional<std::string> locale =
      userLocale != nullptr ? std::optional<std::string>(userLocale) : std::nullopt;
  setenv("LC_ALL", "C", 1);
  const int initialised = SDL_Init(SDL_INIT_VIDEO);
  if (locale)
    setenv("LC_ALL", locale->c_str(), 1);
  else
    unsetenv("LC_ALL");
  if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  if (initialised != 0) {
    error = std::string("cannot open a window, no display found (") + SDL_GetError() + ")";
    return nullptr;
  }
  int width = 0;
  int height = 0;
  windowSize(width, height);
  SDL_Window* window =
      SDL_CreateWindow("Veldamor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  // The window's surface: no renderer and no texture, so one copy less a
  // frame.
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  watchTheWindow(window);
  closeOnHangUp();
  return std::make_unique<SdlBackend>(window);
}
