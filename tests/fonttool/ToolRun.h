#pragma once

#include <string>
#include <vector>

// What a run of the velloquin-font program gave.
struct ToolResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the velloquin-font program built with the tests with args, in directory (the
// current one when empty), and waits for it.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& directory = {});
