// The check that interop tests make for their outside programs and files, in C++ and in
// the shell: skipped where one is missing, failed when VELLOQUIN_REQUIRE_TOOLS=1 asks
// for every one, as ./test.sh does.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "RequireTools.h"

namespace {

// Sets or removes VELLOQUIN_REQUIRE_TOOLS while alive.
class RequireToolsSetting {
 public:
  explicit RequireToolsSetting(const char* value) {
    if (const char* old = getenv("VELLOQUIN_REQUIRE_TOOLS")) saved_ = old, hadOne_ = true;
    if (value)
      setenv("VELLOQUIN_REQUIRE_TOOLS", value, 1);
    else
      unsetenv("VELLOQUIN_REQUIRE_TOOLS");
  }
  ~RequireToolsSetting() {
    if (hadOne_)
      setenv("VELLOQUIN_REQUIRE_TOOLS", saved_.c_str(), 1);
    else
      unsetenv("VELLOQUIN_REQUIRE_TOOLS");
  }
  RequireToolsSetting(const RequireToolsSetting&) = delete;
  RequireToolsSetting& operator=(const RequireToolsSetting&) = delete;

 private:
  std::string saved_;
  bool hadOne_ = false;
};

const char* const Missing = "vq-no-such-program-anywhere";

}  // namespace

TEST(RequireTools, NamesTheFirstProgramOrFileMissing) {
  EXPECT_EQ(vq_test::MissingTool({"sh", "/", "/bin/sh"}), "");
  EXPECT_EQ(vq_test::MissingTool({"sh", Missing, "/no/such/file"}), Missing);
  EXPECT_EQ(vq_test::MissingTool({"/no/such/file", Missing}), "/no/such/file");
  // A file's path is not looked up as a program, nor a program's name as a file.
  EXPECT_EQ(vq_test::MissingTool({"bin/sh"}), "bin/sh");
}

TEST(RequireTools, OnlyOneAsksForEveryTool) {
  for (const auto& [value, required] : {std::pair<const char*, bool>{nullptr, false},
                                        {"", false},
                                        {"0", false},
                                        {"yes", false},
                                        {"1", true}}) {
    RequireToolsSetting setting(value);
    EXPECT_EQ(vq_test::ToolsRequired(), required) << (value ? value : "(unset)");
  }
}

static void RequireAMissingTool() { VQ_REQUIRE_TOOLS("sh", Missing); }

TEST(RequireTools, AMissingToolFailsTheTestWhenEveryToolIsRequired) {
  RequireToolsSetting setting("1");
  EXPECT_FATAL_FAILURE(RequireAMissingTool(), "vq-no-such-program-anywhere is missing");
}

// The shell helper, sourced as the test scripts source it: 0 when all are there, 77
// (skipped) when one is missing, 1 when VELLOQUIN_REQUIRE_TOOLS=1.
TEST(RequireTools, TheShellHelperSkipsOrFails) {
  struct Case {
    std::string environment;
    std::string tools;
    int status;
    std::string said;
  } cases[] = {
      {"", "sh /bin/sh", 0, ""},
      {"VELLOQUIN_REQUIRE_TOOLS=1", "sh /", 0, ""},
      {"", std::string("sh ") + Missing, 77, std::string("SKIP: ") + Missing + " is missing"},
      {"", "/no/such/file sh", 77, "SKIP: /no/such/file is missing"},
      {"VELLOQUIN_REQUIRE_TOOLS=0", Missing, 77, "SKIP: "},
      {"VELLOQUIN_REQUIRE_TOOLS=1", std::string("sh ") + Missing, 1,
       std::string("FAIL: ") + Missing + " is missing"},
  };
  for (const Case& c : cases) {
    const std::string command = "env -u VELLOQUIN_REQUIRE_TOOLS " + c.environment + " sh -c '. " +
                                VELLOQUIN_REQUIRE_TOOLS_SH + "; vq_require_tools " + c.tools +
                                "; echo reached' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) said += buffer;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << command;
    if (c.status == 0)
      EXPECT_EQ(said, "reached\n") << command;
    else
      EXPECT_EQ(said.rfind(c.said, 0), 0u) << command << "\n" << said;
  }
}
