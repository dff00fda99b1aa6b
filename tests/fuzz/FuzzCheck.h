#pragma once

#include <errno.h>   // program_invocation_short_name
#include <stdlib.h>  // mkstemp

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

// Ends the fuzz target with a finding, naming what went wrong, unless ok: libFuzzer
// saves the input that aborted it.
template <typename... Parts>
void Check(bool ok, const Parts&... parts) {
  if (ok) return;
  std::ostringstream message;
  (message << ... << parts);
  std::fprintf(stderr, "%s: check failed: %s\n", program_invocation_short_name,
               message.str().c_str());
  std::abort();
}

// Makes an empty file of its own for the fuzz target in the temporary directory ($TMPDIR,
// which fuzz.sh gives each run and removes afterwards, so that nothing stays behind even
// when the target dies) and returns its descriptor; path gets its name. Aborts when it
// cannot.
inline int MakeScratchFile(const char* prefix, std::string& path) {
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) std::abort();
  path = pattern;
  return fd;
}
