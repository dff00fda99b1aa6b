#pragma once

#include <string>
#include <vector>

// What a run of the velloquin-font program gave.
struct ToolResult {
  int status = -1;      // the exit status; -1 when it did not exit normally
  std::string out;      // standard output
  std::string err;      // standard error
  long peakKiB = 0;     // the largest resident memory of the run and the processes it waited for
};

// Runs the velloquin-font program built with the tests with args, in directory (the
// current one when empty), and waits for it.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& directory = {});

// Runs commandLine with /bin/sh in directory, as a user types it: velloquin-font is the
// program built with the tests (its directory comes first on PATH).
ToolResult RunShell(const std::string& commandLine, const std::string& directory);
