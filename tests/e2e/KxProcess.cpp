/*
 * Starts a command as a child inside the sandbox script and keeps a handle on it until it ends.
 * The command runs through env so that DISPLAY is set or removed. Its output goes to kx.log in
 * workDir, and its input comes from a pipe or /dev/null. Start fills pid_, pidfd_ and the pipe's
 * write end. Reap is the only caller of wait4, and once the child has ended it keeps the status
 * and usage so later calls return at once. Running, WaitExit and Stop all go through Reap, and the
 * destructor stops the child before closing the descriptors.
 */
#include "tests/e2e/KxProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef KX_SANDBOX_SCRIPT
#error "KX_SANDBOX_SCRIPT names tests/sim/sandbox.sh"
#endif

bool SandboxAvailable(std::string& whyNot) {
  if (geteuid() != 0) {
    whyNot = "namespaces for the program need root";
    return false;
  }
  // A nonzero result covers both a failing unshare and a shell that cannot run; all output is
  // discarded.
  if (std::system("unshare --mount --net true >/dev/null 2>&1") != 0) {
    whyNot = "unshare --mount --net does not work here";
    return false;
  }
  return true;
}

std::unique_ptr<TKxProcess> TKxProcess::Start(const TKxLaunch& launch, std::string& whyNot) {
  if (!SandboxAvailable(whyNot)) return nullptr;
  int inputPipe[2] = {-1, -1};
  // O_CLOEXEC keeps both ends out of the exec'd program, except the read end that dup2 puts on fd
  // 0, since dup2 clears the flag on the new descriptor.
  if (launch.pipeStdin && pipe2(inputPipe, O_CLOEXEC) != 0) {
    whyNot = "no pipe";
    return nullptr;
  }
  std::unique_ptr<TKxProcess> p(new TKxProcess);
  p->logPath_ = launch.workDir + "/kx.log";

  // The display goes in through env(1): between fork and exec the child may
  // only make async-signal-safe calls, and the simulator's thread runs.
  std::vector<std::string> args{"env"};
  if (launch.display.empty()) args.insert(args.end(), {"-u", "DISPLAY"});
  else args.push_back("DISPLAY=" + launch.display);
  args.insert(args.end(), {"bash", KX_SANDBOX_SCRIPT, launch.slavePath});
  args.insert(args.end(), launch.command.begin(), launch.command.end());
  std::vector<char*> argv;
  // The pointers point into the strings of args, so args must not change until exec in the child.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The pointer is taken before fork so the child only reads memory and never allocates.
  const char* logPath = p->logPath_.c_str();
  const pid_t pid = fork();
  if (pid < 0) {
    whyNot = "fork failed";
    return nullptr;
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    if (chdir(launch.workDir.c_str()) != 0) _exit(126);
    const int log = open(logPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // If the log cannot be opened, the child keeps the parent's stdout and stderr.
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    if (launch.pipeStdin) dup2(inputPipe[0], 0);
    else {
      const int null = open("/dev/null", O_RDONLY);
      if (null >= 0) dup2(null, 0);
    }
    execvp("env", argv.data());
    _exit(127);
  }
  p->pid_ = pid;
  // pidfd_open may return -1; WaitExit then checks again every 10 ms instead of polling the
  // descriptor.
  p->pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (launch.pipeStdin) {
    // Only the child now holds the read end, so closing input_ in the destructor gives it end of
    // input.
    close(inputPipe[0]);
    p->input_ = inputPipe[1];
  }
  return p;
}

TKxProcess::~TKxProcess() {
  Stop();
  if (pidfd_ >= 0) close(pidfd_);
  if (input_ >= 0) close(input_);
}

bool TKxProcess::Reap(bool block) {
  if (ended_) return true;
  // With WNOHANG, wait4 returns 0 while the child runs and -1 on error; both leave ended_ false.
  const pid_t r = wait4(pid_, &status_, block ? 0 : WNOHANG, &usage_);
  if (r == pid_) ended_ = true;
  return ended_;
}

bool TKxProcess::Running() { return !Reap(false); }

bool TKxProcess::WaitExit(int timeoutMs) {
  if (Reap(false)) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (pidfd_ >= 0) {
      pollfd p{pidfd_, POLLIN, 0};
      // The pidfd becomes readable when the child exits. The timeout is at least 1 ms so that a
      // remainder rounded to 0 does not turn into a busy loop.
      poll(&p, 1, static_cast<int>(std::max<long>(1, left.count())));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // no pidfd: look again shortly
    }
    if (Reap(false)) return true;
  }
  return false;
}

double TKxProcess::CpuMsSoFar() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces or ')', so the last ')' is used, and +2 skips
  // ") " to field 3.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  // utime and stime are fields 14 and 15, counted in clock ticks. For example, 150 + 50 ticks at
  // 100 ticks/s gives 200 * 1000 / 100 = 2000 ms.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void TKxProcess::WriteInput(const std::string& text) {
  if (input_ >= 0) {
    // A short or failed write is ignored.
    [[maybe_unused]] const ssize_t n = write(input_, text.data(), text.size());
  }
}

void TKxProcess::Stop() {
  // A pid_ of 0 or less means the child never started; an ended child needs no signal.
  if (pid_ <= 0 || Reap(false)) return;
  kill(pid_, SIGTERM);
  if (WaitExit(3000)) return;
  kill(pid_, SIGKILL);
  // The blocking reap after SIGKILL collects the final status and usage.
  Reap(true);
}

std::string TKxProcess::Log() const {
  std::ifstream in(logPath_);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
