/*
 * Fills the real program's environment; ExitProcess uses std::_Exit, which skips atexit handlers
 * and stream flushing.
 */
#include "app/window/ProgramEnvironment.h"

#include <cstdlib>

TProgramEnvironment RealProgramEnvironment(const std::string& programFile) {
  TProgramEnvironment env;
  env.ProgramFile = programFile;
  env.RunCommand = StartCommand;
  env.ExitProcess = [](int exitCode) { std::_Exit(exitCode); };
  return env;
}
