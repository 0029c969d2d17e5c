#include "platform/sdl/window_manager.h"

// clang-format off
// Ours first: Xlib defines None, which our key names use.
#include "platform/input_stage.h"
// clang-format on

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <csignal>

namespace {

XErrorHandler previousHandler = nullptr;
Window ourWindow = 0;

int judgeError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && ourWindow != 0 &&
      error->resourceid == ourWindow) {
    postClose();
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

[[noreturn]] int displayLost(Display*) {
  completeRecord();
  static const char line[] = "veldamor: the connection to the display was lost; the program ends\n";
  // Nothing more can be done if the line cannot be written.
  const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
  (void)written;
  _exit(1);
}

void passHangUpOn(int) { std::raise(SIGTERM); }

}  // namespace

// A window manager that follows the desktop conventions names its window
// in this property of the root window.
bool windowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                       &format, &count, &after, &data) == Success;
  const bool found = read && data != nullptr && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

void watchTheDisplay() {
  // Before SDL starts: SDL puts back, as it quits, the handler it found, and
  // errors can still come as it closes its connections.
  if (previousHandler != nullptr) return;
  previousHandler = XSetErrorHandler(judgeError);
  XSetIOErrorHandler(displayLost);
}

void watchTheWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) ourWindow = info.info.x11.window;
}

void closeOnHangUp() {
  // SDL turns SIGTERM into a request to quit, which reaches the program as
  // closing the window does.
  struct sigaction action {};
  action.sa_handler = passHangUpOn;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);
}
