#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// What the probes that start a program on the X display and watch its window share.

using Clock = std::chrono::steady_clock;

struct ProbeFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws ProbeFailure: the program started is ended on the way out.
[[noreturn]] void Fail(const std::string& message);

// Runs body, a probe's main work, and returns its exit status; a ProbeFailure is
// printed to standard error as "PROBE: message" and gives 1.
int ProbeMain(const std::function<int()>& body);

double MillisecondsSince(Clock::time_point start);

// Reads the options "NAME VALUE" up to "--" and returns what follows it, the program to
// run; take(NAME, VALUE) handles one and says whether it knows NAME. Returns nullptr on
// wrong usage: an unknown name, a name without a value, no program.
char** ParseOptions(int argc, char** argv,
                    const std::function<bool(const std::string& name, const char* value)>& take);

// Opens the display, ignores the X errors a window that changes or goes away causes,
// and selects the mapping of top-level windows for AwaitMap(). Fails when it cannot.
Display* OpenDisplay();

// Waits for the first top-level window that is mapped (as selected by OpenDisplay());
// nothing when time runs out.
std::optional<Window> AwaitMap(Display* display, Clock::time_point deadline);

// A program started with execvp, ended with SIGTERM and waited for on destruction.
class ProbedProgram {
 public:
  explicit ProbedProgram(char** argv);
  ~ProbedProgram();
  ProbedProgram(const ProbedProgram&) = delete;
  ProbedProgram& operator=(const ProbedProgram&) = delete;

  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
};
