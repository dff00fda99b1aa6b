#include "ToolRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args, const std::string& directory) {
  // Output goes to files, not pipes, so a chatty program never blocks on a full pipe.
  std::string dir = (std::filesystem::temp_directory_path() / "velloquin-run-XXXXXX").string();
  if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
  const std::string outPath = dir + "/out", errPath = dir + "/err";

  std::vector<std::string> command = {VELLOQUIN_FONT};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int wstatus = 0;
  ToolResult result;
  if (child > 0 && ::waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus))
    result.status = WEXITSTATUS(wstatus);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  std::filesystem::remove_all(dir);
  return result;
}
