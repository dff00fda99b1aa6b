#pragma once

#include <errno.h>  // program_invocation_short_name

#include <cstdio>
#include <cstdlib>
#include <sstream>

// Ends the fuzz target with a finding, naming what went wrong, unless ok: libFuzzer
// saves the input that aborted it.
template <typename... Parts>
void Check(bool ok, const Parts&... parts) {
  if (ok) return;
  std::ostringstream message;
  (message << ... << parts);
  std::fprintf(stderr, "%s: check failed: %s\n", program_invocation_short_name, message.str().c_str());
  std::abort();
}
