// Starts a program on the X display, then clicks its window or presses keys on it again
// and again with XTEST and times each event until the window's screen area stops
// changing, as the X server reports it (DAMAGE): from just before the event is sent to
// the last change before --quiet ms without one, counted from the event's first change
// (the probe waits for that as long as --timeout allows). Also sums the area changed.
//
// Usage: click_probe (--click X,Y | --keys KEY[,KEY...]) [-n EVENTS] [--warmup EVENTS]
//                    [--quiet MS] [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]
//   --click   each event is a press and release of button 1 at (X, Y) in the window
//   --keys    each event is a press and release of the next key of the list, in turn
//             (X keysym names such as Left); the pointer rests at (1, 1) in the window
//   -n        events measured (20), after --warmup events not measured (3)
//   --quiet   the screen counts as settled after this many ms without a change (60)
//   --settle  the same before the first event, while the program starts up (500)
//   --timeout gives up when the window is not mapped or an event's changes do not end
//             within this many ms (20000)
// Prints "window=<w>x<h>", then one line per measured event:
//   ms=<time to the last change> bytes=<4 x pixels changed> rects=<rectangles changed>
// Pixels are counted once for every rectangle the server reports, so an area repainted
// twice counts twice. Ends the program; exits 1 on failure (an event that changed
// nothing fails), 2 on wrong usage.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ProbedProgram.h"

namespace {

struct Options {
  bool click = false;
  int x = 1, y = 1;
  std::vector<std::string> keys;
  int events = 20;
  int warmup = 3;
  int quietMs = 60;
  int settleMs = 500;
  int timeoutMs = 20000;
  char** program = nullptr;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: click_probe (--click X,Y | --keys KEY[,KEY...]) [-n EVENTS] "
               "[--warmup EVENTS]\n"
               "                   [--quiet MS] [--settle MS] [--timeout MS] -- PROGRAM "
               "[ARGS...]\n");
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options options;
  options.program = ParseOptions(argc, argv, [&](const std::string& name, const char* value) {
    if (name == "--click") {
      options.click = true;
      return std::sscanf(value, "%d,%d", &options.x, &options.y) == 2;
    }
    if (name == "--keys") {
      std::istringstream list(value);
      for (std::string key; std::getline(list, key, ',');) options.keys.push_back(key);
    } else if (name == "-n") {
      options.events = std::atoi(value);
    } else if (name == "--warmup") {
      options.warmup = std::atoi(value);
    } else if (name == "--quiet") {
      options.quietMs = std::atoi(value);
    } else if (name == "--settle") {
      options.settleMs = std::atoi(value);
    } else if (name == "--timeout") {
      options.timeoutMs = std::atoi(value);
    } else {
      return false;
    }
    return true;
  });
  if (options.program == nullptr || options.click == !options.keys.empty() || options.events < 1 ||
      options.warmup < 0 || options.quietMs < 1)
    Usage();
  return options;
}

// The screen changes the server reports for a window.
class Changes {
 public:
  Changes(Display* display, Window window) : display_(display) {
    int error = 0;
    if (!XDamageQueryExtension(display, &eventBase_, &error))
      Fail("the X server has no DAMAGE extension");
    damage_ = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
  }

  struct Summary {
    double lastMs = -1;  // since start, of the last change; -1 when nothing changed
    long pixels = 0;
    int rects = 0;
  };

  // Collects the changes until quietMs pass without one, or time runs out. With
  // firstChange, the quiet time starts only at the first change: on a busy machine the
  // program may take longer than quietMs to answer an event at all, and the event's
  // changes would then be counted for the next one (two clicks on the same pixel would
  // even cancel out).
  Summary Await(Clock::time_point start, int quietMs, Clock::time_point deadline,
                bool firstChange = false) {
    Summary summary;
    Clock::time_point last = Clock::now();
    while (Clock::now() < deadline) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != eventBase_ + XDamageNotify) continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        last = Clock::now();
        summary.lastMs = MillisecondsSince(start);
        summary.pixels += static_cast<long>(damage.area.width) * damage.area.height;
        ++summary.rects;
      }
      const bool waiting = firstChange && summary.rects == 0;
      const double quietLeft = waiting ? quietMs : quietMs - MillisecondsSince(last);
      if (quietLeft <= 0) return summary;
      pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
      ::poll(&descriptor, 1, static_cast<int>(quietLeft) + 1);
    }
    if (firstChange && summary.rects == 0) return summary;
    Fail("the window's screen did not stop changing in time");
  }

 private:
  Display* display_;
  int eventBase_ = 0;
  Damage damage_ = 0;
};

int Probe(const Options& options) {
  Display* display = OpenDisplay();
  int unused = 0;
  if (!XTestQueryExtension(display, &unused, &unused, &unused, &unused))
    Fail("the X server has no XTEST extension");
  const Window root = DefaultRootWindow(display);
  std::vector<KeyCode> keys;
  for (const std::string& name : options.keys) {
    const KeySym symbol = XStringToKeysym(name.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) Fail("no key " + name);
    keys.push_back(code);
  }

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
  ProbedProgram program(options.program);
  const std::optional<Window> window = AwaitMap(display, deadline);
  if (!window) Fail("no window was mapped in time");
  Changes changes(display, *window);

  // Xvfb draws the pointer into the screen: hide it, and move it before the first
  // event, so that no event moves it.
  XFixesHideCursor(display, root);
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(display, *window, root, 0, 0, &left, &top, &child);
  XTestFakeMotionEvent(display, -1, left + options.x, top + options.y, CurrentTime);
  XSetInputFocus(display, *window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  changes.Await(Clock::now(), options.settleMs, deadline);

  XWindowAttributes attributes{};
  XGetWindowAttributes(display, *window, &attributes);
  std::printf("window=%dx%d\n", attributes.width, attributes.height);
  for (int i = 0; i < options.warmup + options.events; ++i) {
    const Clock::time_point start = Clock::now();
    if (options.click) {
      XTestFakeButtonEvent(display, Button1, True, CurrentTime);
      XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    } else {
      const KeyCode key = keys[static_cast<std::size_t>(i) % keys.size()];
      XTestFakeKeyEvent(display, key, True, CurrentTime);
      XTestFakeKeyEvent(display, key, False, CurrentTime);
    }
    XFlush(display);
    const Changes::Summary summary = changes.Await(
        start, options.quietMs, Clock::now() + std::chrono::milliseconds(options.timeoutMs), true);
    if (summary.rects == 0)
      Fail("event " + std::to_string(i + 1) + " changed nothing within --timeout");
    if (i >= options.warmup)
      std::printf("ms=%.2f bytes=%ld rects=%d\n", summary.lastMs, 4 * summary.pixels,
                  summary.rects);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  return ProbeMain([&] { return Probe(options); });
}
