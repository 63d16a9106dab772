#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

// The program (or a probe built on its entry seam) started as a child in
// the sandbox of tests/sim/sandbox.sh: its own network namespace, and
// /dev/ttyAMA0 pointing at the simulator's pseudo-terminal. Every wait is
// bounded; whatever is still running when the object goes is stopped.
struct TKxLaunch {
  std::vector<std::string> command;  // program and arguments
  std::string slavePath;             // the simulator's pseudo-terminal
  std::string workDir;               // working directory; kx.log goes there
  std::string display;               // DISPLAY for the child; empty: none
  bool pipeStdin = false;            // a pipe to the child's input
};

class TKxProcess {
 public:
  // Empty, with the reason in whyNot, when the sandbox cannot be made here.
  static std::unique_ptr<TKxProcess> Start(const TKxLaunch& launch, std::string& whyNot);
  ~TKxProcess();
  TKxProcess(const TKxProcess&) = delete;
  TKxProcess& operator=(const TKxProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  // Waits at most timeoutMs for the end; true when it has ended.
  bool WaitExit(int timeoutMs);
  // Valid once ended: the wait status and the resources the child used.
  int WaitStatus() const { return status_; }
  const rusage& Usage() const { return usage_; }
  // Resources used so far while it still runs (from /proc), in ms of CPU.
  double CpuMsSoFar() const;

  void WriteInput(const std::string& text);
  // SIGTERM, then SIGKILL if it does not end within a few seconds.
  void Stop();
  // What the child wrote to its output, for failure messages.
  std::string Log() const;

 private:
  TKxProcess() = default;
  bool Reap(bool block);

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int input_ = -1;
  bool ended_ = false;
  int status_ = 0;
  rusage usage_{};
  std::string logPath_;
};

// Whether private mount and network namespaces can be made here; the
// reason when not.
bool SandboxAvailable(std::string& whyNot);
