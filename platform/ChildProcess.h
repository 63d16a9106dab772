#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A command line that runs beside the program: started, then asked now and
// then whether it has ended, so that the one thread never waits on it.
class TRunningCommand {
 public:
  virtual ~TRunningCommand() = default;
  // The exit code once the command has ended (-1 when it could not start or
  // was ended by a signal); empty while it runs.
  virtual std::optional<int> Poll() = 0;
  // Tells the command and everything it started to end at once, without
  // waiting for it: Poll gives the end once it is there. False when the
  // command cannot be ended (the signal is refused).
  virtual bool Kill() = 0;
};

// A program started without a shell, found on PATH, in a session of its own
// without a controlling terminal, standard input from /dev/null and its
// output discarded: a program that would ask for a password finds no one
// to ask. No descriptor of ours but those three reaches it.
class TChildProcess : public TRunningCommand {
 public:
  explicit TChildProcess(const std::vector<std::string>& argv);
  ~TChildProcess() override;  // kills a command still running, reaping it when it has already ended
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  std::optional<int> Poll() override;
  bool Kill() override;

  // Readable once the command has ended; -1 when it never started.
  int Handle() const { return pidfd_; }

 private:
  int pid_ = -1;
  int pidfd_ = -1;
  std::optional<int> exitCode_;
};

// The command seam's real form.
std::unique_ptr<TRunningCommand> StartCommand(const std::vector<std::string>& argv);
