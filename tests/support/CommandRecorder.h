#pragma once

// In place of the commands the system runs: every command line is recorded
// and nothing is started. Each command ends with the next scripted exit
// code (0 when none is left), after a scripted number of polls; a command
// scripted never to end runs until it is killed, or on when its kill is
// scripted to be refused.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"

class TCommandRecorder {
 public:
  struct TScript {
    std::optional<int> ExitCode = 0;  // empty: never ends by itself
    int PollsBeforeEnd = 0;           // polls that still see it running
    bool KillRefused = false;         // it cannot be ended: a kill leaves it running
  };

  // The seam's form: records argv, hands back a command that plays the script.
  std::unique_ptr<TRunningCommand> Start(const std::vector<std::string>& argv);

  // Scripts for the next commands, in order.
  void Then(TScript script) { scripts_.push_back(script); }

  std::vector<std::vector<std::string>> Commands;
  // How many commands were killed, and how many kills were refused.
  int Killed = 0;
  int KillsRefused = 0;

 private:
  std::deque<TScript> scripts_;
};
