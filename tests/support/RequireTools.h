#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Tests that need an outside program or a file of another package call
// VQ_REQUIRE_TOOLS("pcf2bdf", "/usr/share/fonts/X11/misc/6x13.pcf.gz", ...) first: a
// name without a slash is a program looked up on PATH, one with a slash a file that
// must exist. When one is missing the test is skipped (CTest shows it as skipped), so
// that ctest is usable on a machine with only the build's packages; with
// VELLOQUIN_REQUIRE_TOOLS=1 in the environment, as ./test.sh sets it after installing
// every tool, it fails instead. tests/support/require_tools.sh is the same for scripts.
namespace vq_test {

// The first of tools that is missing, or an empty string when all are there.
std::string MissingTool(std::initializer_list<const char*> tools);
// Whether VELLOQUIN_REQUIRE_TOOLS=1 asks for a missing tool to fail the test.
bool ToolsRequired();

}  // namespace vq_test

#define VQ_REQUIRE_TOOLS(...)                                                                \
  do {                                                                                       \
    const std::string vqMissingTool = vq_test::MissingTool({__VA_ARGS__});                   \
    if (!vqMissingTool.empty()) {                                                            \
      if (vq_test::ToolsRequired())                                                          \
        FAIL() << vqMissingTool << " is missing, and VELLOQUIN_REQUIRE_TOOLS=1 requires it " \
               << "(./test.sh installs it)";                                                 \
      else                                                                                   \
        GTEST_SKIP() << vqMissingTool << " is missing (./test.sh installs it)";              \
    }                                                                                        \
  } while (false)
