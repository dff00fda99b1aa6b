/*
 * Searches for the programs and files a test needs, and reads the setting that makes a missing one
 * fatal.
 */
#include "RequireTools.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace vq_test {

namespace {

bool OnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty entry, as from a doubled or trailing colon, means the current directory.
    if (dir.empty()) dir = ".";
    if (access((dir + "/" + std::string(program)).c_str(), X_OK) == 0) return true;
    // Must come before the next line: npos + 1 wraps to 0, which would remove nothing and loop
    // forever.
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string MissingTool(std::initializer_list<const char*> tools) {
  for (const std::string_view tool : tools) {
    const bool found = tool.find('/') == std::string_view::npos
                           ? OnPath(tool)
                           : access(std::string(tool).c_str(), F_OK) == 0;
    if (!found) return std::string(tool);
  }
  return {};
}

bool ToolsRequired() {
  const char* value = std::getenv("VELLOQUIN_REQUIRE_TOOLS");
  return value && std::string_view(value) == "1";
}

}  // namespace vq_test
