#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"

// What the main window takes from the world around the process. The
// program entry fills it with the real things; tests build the window
// in-process with their own device path and recorders in its place.
struct TProgramEnvironment {
  // The serial device of the measurement-and-drive electronics.
  std::string SerialDevice = "/dev/ttyAMA0";
  // The program file; its folder holds the test and simulation files.
  std::string ProgramFile;
  // Starts a command line (program and arguments, no shell) and returns at
  // once; the caller polls it, so the main loop goes on meanwhile. The
  // network set-up copies its file and reboots through it.
  std::function<std::unique_ptr<TRunningCommand>(const std::vector<std::string>& argv)> RunCommand;
  // Ends the process at once with the given exit code.
  std::function<void(int exitCode)> ExitProcess;
  // Shows a failure that start-up reports and goes on from; unset, the
  // application's exception dialog shows it.
  std::function<void(std::exception_ptr failure)> ShowException;
};

// The environment of the real program: commands run for real, the process
// really ends.
TProgramEnvironment RealProgramEnvironment(const std::string& programFile);
