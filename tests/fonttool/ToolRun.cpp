/*
 * Runs the font program or a shell command in a child process and hands back its exit status, both
 * output streams and peak memory. RunTool and RunShell only prepare the arguments and the
 * environment; Run then forks, executes, waits and reads the captured files. Each run captures
 * into a fresh temporary directory, which is removed before the result is returned. The
 * ToolDirectory methods place input files for such runs.
 */
#include "ToolRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "FileText.h"

extern char** environ;

namespace {

// Runs argv[0] with argv and env in directory, standard output and error into files
// (not pipes, so a chatty program never blocks on a full pipe), and waits for it.
ToolResult Run(std::vector<std::string> command, std::vector<std::string> env,
               const std::string& directory) {
  // mkdtemp replaces the six X's in place, so dir holds the real name only after the call.
  std::string dir = (std::filesystem::temp_directory_path() / "velloquin-run-XXXXXX").string();
  if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
  const std::string outPath = dir + "/out", errPath = dir + "/err";

  // Everything the child needs is made before fork: it only opens, changes directory
  // and execs.
  std::vector<char*> argv, envp;
  // The pointers refer to the strings of command and env, which must stay unchanged until execve
  // has used them.
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& variable : env) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Status 126 tells a failed setup from 127, a failed execve.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int wstatus = 0;
  struct rusage usage {};
  ToolResult result;
  // wait4 also reports the child's resource use. If fork fails or a signal ends the child, status
  // keeps its -1.
  if (child > 0 && ::wait4(child, &wstatus, 0, &usage) == child) {
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.peakKiB = usage.ru_maxrss;
  }
  // The output must be read before remove_all deletes it.
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  std::filesystem::remove_all(dir);
  return result;
}

std::vector<std::string> Environment() {
  std::vector<std::string> env;
  for (char** variable = environ; *variable; ++variable) env.emplace_back(*variable);
  return env;
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args, const std::string& directory) {
  std::vector<std::string> command = {VELLOQUIN_FONT};
  command.insert(command.end(), args.begin(), args.end());
  return Run(command, Environment(), directory);
}

ToolResult RunShell(const std::string& commandLine, const std::string& directory) {
  std::vector<std::string> env;
  const std::string toolDir = std::filesystem::path(VELLOQUIN_FONT).parent_path().string();
  const char* path = std::getenv("PATH");
  env.push_back("PATH=" + toolDir + ":" + (path ? path : "/usr/bin:/bin"));
  // The inherited PATH is dropped, so the one built above is the only one.
  for (const std::string& variable : Environment())
    if (variable.rfind("PATH=", 0) != 0) env.push_back(variable);
  return Run({"/bin/sh", "-c", commandLine}, env, directory);
}

std::string ToolDirectory::In(const std::string& name) const { return (dir.Dir() / name).string(); }

std::string ToolDirectory::Put(const std::string& name, const std::string& content) const {
  std::ofstream(In(name), std::ios::binary) << content;
  return In(name);
}

std::string ToolDirectory::Put(const std::string& name, const Bytes& content) const {
  return Put(name, std::string(content.begin(), content.end()));
}
