#include "app/window/ProgramEnvironment.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// Runs the program with its arguments, no shell in between, and waits.
int RunWithoutShell(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TProgramEnvironment RealProgramEnvironment(const std::string& programFile) {
  TProgramEnvironment env;
  env.ProgramFile = programFile;
  env.RunCommand = RunWithoutShell;
  env.ExitProcess = [](int exitCode) { std::_Exit(exitCode); };
  return env;
}
