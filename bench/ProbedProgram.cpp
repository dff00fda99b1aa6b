/*
 * Holds the common steps of a probe: read the options, open the display, start the program, wait
 * for its window. OpenDisplay must come before the program is started, because AwaitMap only sees
 * windows mapped after the events were selected. Failures travel as ProbeFailure up to ProbeMain,
 * which lets the destructor of ProbedProgram end the child on the way.
 */
#include "ProbedProgram.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

void Fail(const std::string& message) { throw ProbeFailure(message); }

int ProbeMain(const std::function<int()>& body) {
  try {
    return body();
  } catch (const ProbeFailure& failure) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, failure.what());
    return 1;
  }
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

char** ParseOptions(int argc, char** argv,
                    const std::function<bool(const std::string& name, const char* value)>& take) {
  // For "probe -n 5 -- prog", i steps from 1 to 3, the "--", and argv + 4 is returned.
  int i = 1;
  for (; i < argc && std::string(argv[i]) != "--"; i += 2) {
    if (i + 1 >= argc || !take(argv[i], argv[i + 1])) return nullptr;
  }
  return i + 1 < argc ? argv + i + 1 : nullptr;
}

namespace {

int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

Display* OpenDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Fail("cannot open the display");
  XSetErrorHandler(IgnoreError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // Waits until the server has handled the selection, so that no later mapping is missed.
  XSync(display, False);
  return display;
}

std::optional<Window> AwaitMap(Display* display, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    // Empties Xlib's queue before polling: events already read from the socket would not wake
    // poll.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // Override-redirect windows, such as menus and tooltips, are passed over.
      if (event.type == MapNotify && !event.xmap.override_redirect) return event.xmap.window;
    }
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    ::poll(&descriptor, 1, 5);
  }
  return std::nullopt;
}

ProbedProgram::ProbedProgram(char** argv) : pid_(::fork()) {
  if (pid_ < 0) Fail("cannot fork");
  if (pid_ == 0) {
    ::execvp(argv[0], argv);
    // Reached only when execvp failed. _exit then leaves the parent's copied stdio buffers and
    // exit handlers alone.
    std::perror(argv[0]);
    ::_exit(127);
  }
}

ProbedProgram::~ProbedProgram() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}
