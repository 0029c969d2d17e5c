// Starts a program on the X display and tells how long it took to show its
// first frame: from just before the program is started to the first moment a
// window of it shows a pixel that is not black. The same measure serves for
// any program (ours and the emulator beside it), with no help from inside.
//
//   first_frame [--timeout-ms N] PROGRAM [ARGUMENT...]
//
// Prints "pid P", "map_ms T" (its first window mapped) and "frame_ms T"
// ("-" for what did not happen before the timeout) and exits, leaving the
// program running. Needs a server whose root window is black
// and holds no other window (Xvfb -br with nothing else on it).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A window may vanish between its map and our look at it.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

struct Area {
  int x, y, width, height;
};

// Enough of the window's top-left corner to see a first frame (a DOS prompt
// or a text screen) while keeping each look well under a millisecond.
constexpr int lookWidth = 320;
constexpr int lookHeight = 200;

bool showsSomething(Display* display, Window root, const Area& area) {
  XImage* image = XGetImage(display, root, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < area.height && !lit; ++y)
    for (int x = 0; x < area.width && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  double timeoutMs = 10000;
  if (argc > 2 && std::strcmp(argv[1], "--timeout-ms") == 0) {
    timeoutMs = std::atof(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: first_frame [--timeout-ms N] PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_frame: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);
  const Window root = DefaultRootWindow(display);
  // Told of every top-level window that is mapped from now on.
  XSelectInput(display, root, SubstructureNotifyMask);
  // A new window shows whatever the screen held before (the last run's
  // window, say) until its program draws: black it out first.
  const int screen = DefaultScreen(display);
  GC gc = XCreateGC(display, root, 0, nullptr);
  XSetForeground(display, gc, BlackPixel(display, screen));
  XSetSubwindowMode(display, gc, IncludeInferiors);
  XFillRectangle(display, root, gc, 0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
                 static_cast<unsigned>(DisplayHeight(display, screen)));
  XFreeGC(display, gc);
  XSync(display, False);

  const double start = nowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    close(ConnectionNumber(display));
    execvp(argv[first], argv + first);
    std::perror("first_frame: exec");
    _exit(127);
  }
  if (pid < 0) {
    std::perror("first_frame: fork");
    return 1;
  }

  std::vector<Area> mapped;
  double mapMs = -1;
  double frameMs = -1;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (frameMs < 0 && nowMs() - start < timeoutMs) {
    // Before a window exists, sleep on the server; after, look at once.
    if (mapped.empty() && XPending(display) == 0) poll(&connection, 1, 5);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, event.xmap.window, &attributes) == 0) continue;
      const int x = std::max(attributes.x, 0);
      const int y = std::max(attributes.y, 0);
      const int width = std::min({attributes.width, lookWidth, DisplayWidth(display, screen) - x});
      const int height = std::min({attributes.height, lookHeight, DisplayHeight(display, screen) - y});
      if (width > 0 && height > 0) mapped.push_back(Area{x, y, width, height});
      if (mapMs < 0) mapMs = nowMs() - start;
    }
    for (const Area& area : mapped)
      if (showsSomething(display, root, area)) {
        frameMs = nowMs() - start;
        break;
      }
  }
  std::printf("pid %d\n", static_cast<int>(pid));
  if (mapMs < 0)
    std::printf("map_ms -\n");
  else
    std::printf("map_ms %.1f\n", mapMs);
  if (frameMs < 0)
    std::printf("frame_ms -\n");
  else
    std::printf("frame_ms %.1f\n", frameMs);
  XCloseDisplay(display);
  return 0;
}
