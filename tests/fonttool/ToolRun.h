#pragma once

#include <string>
#include <vector>

#include "RequireTools.h"
#include "TempFile.h"

// What a run of the velloquin-font program gave.
struct ToolResult {
  int status = -1;   // the exit status; -1 when it did not exit normally
  std::string out;   // standard output
  std::string err;   // standard error
  long peakKiB = 0;  // the largest resident memory of the run and the processes it waited for
};

// Runs the velloquin-font program built with the tests with args, in directory (the
// current one when empty), and waits for it.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& directory = {});

// Runs commandLine with /bin/sh in directory, as a user types it: velloquin-font is the
// program built with the tests (its directory comes first on PATH).
ToolResult RunShell(const std::string& commandLine, const std::string& directory);

// A directory of its own for a test's files, removed with it.
class ToolDirectory {
 public:
  // The path of name in the directory.
  std::string In(const std::string& name) const;
  // Writes content to name in the directory, replacing it; returns its path.
  std::string Put(const std::string& name, const std::string& content) const;
  std::string Put(const std::string& name, const Bytes& content) const;

  TempFile dir;
};
