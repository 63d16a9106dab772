/*
 * Starts a command with posix_spawnp in a new session, with its standard streams on /dev/null and
 * descriptors 3 and up closed, then keeps its pid and a pidfd. Poll reaps without blocking and
 * stores the exit code in exitCode_, which then answers every later Poll; an empty argv or a
 * failed spawn sets it to -1 at once. Kill signals the whole process group, then polls once. The
 * destructor kills a command whose end has not been seen. StartCommand hands out this
 * implementation behind TRunningCommand.
 */
#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// Exit code of a reaped child: its own code, or -1 when a signal ended it.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Holds the settings for one start: no blocked signals in the child, and SIGPIPE, SIGINT, SIGTERM
// and SIGHUP reset to their default action, because a signal ignored here would stay ignored
// across exec.
class TSpawnSettings {
 public:
  TSpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~TSpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

TChildProcess::TChildProcess(const std::vector<std::string>& argv) {
  if (argv.empty()) {
    exitCode_ = -1;
    return;
  }
  std::vector<char*> args;
  // posix_spawnp wants non-const pointers; they point into the caller's strings, which outlive the
  // call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const TSpawnSettings settings;
  pid_t child = -1;
  if (posix_spawnp(&child, args[0], settings.Actions(), settings.Attributes(), args.data(), environ) != 0) {
    exitCode_ = -1;
    return;
  }
  pid_ = child;
  // Stays -1 when pidfd_open fails; the child runs regardless.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
}

TChildProcess::~TChildProcess() {
  if (!exitCode_) Kill();
  if (pidfd_ >= 0) ::close(pidfd_);
}

std::optional<int> TChildProcess::Poll() {
  if (exitCode_ || pid_ < 0) return exitCode_;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    exitCode_ = ExitCodeOf(status);
  } else if (done < 0 && errno != EINTR) {
    exitCode_ = -1;  // reaped elsewhere: nothing more to learn
  }
  return exitCode_;
}

bool TChildProcess::Kill() {
  if (Poll()) return true;
  // The command leads its own session and group: the signal reaches what it started too.
  if (::kill(-pid_, SIGKILL) == 0) {
    // Poll uses WNOHANG, so right after the signal it may still find the command running.
    Poll();
    return true;
  }
  // No group of that number any more: the command itself may still be there.
  if (errno != ESRCH) return false;
  // ESRCH here means the command is already gone, which counts as ended.
  const bool signalled = ::kill(pid_, SIGKILL) == 0 || errno == ESRCH;
  Poll();
  return signalled;
}

std::unique_ptr<TRunningCommand> StartCommand(const std::vector<std::string>& argv) {
  return std::make_unique<TChildProcess>(argv);
}
