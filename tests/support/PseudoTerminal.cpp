/*
 * Holds the master side of a pseudo-terminal as a test's device end. Writes and reads wait against
 * a monotonic deadline. It also offers a check that some process holds the slave, and a wait for
 * bytes queued at a tty.
 */
#include "tests/support/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace {

long long MonotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

}  // namespace

TPseudoTerminal::TPseudoTerminal() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Both grantpt and unlockpt must succeed before the slave path can be opened.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    if (master_ >= 0) ::close(master_);
    throw std::runtime_error("no pseudo-terminal available");
  }
  char name[128] = {};
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    ::close(master_);
    throw std::runtime_error("pseudo-terminal without a name");
  }
  slavePath_ = name;
}

TPseudoTerminal::~TPseudoTerminal() {
  if (master_ >= 0) ::close(master_);
}

void TPseudoTerminal::Write(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error("cannot write to the pseudo-terminal");
    } else {
      pollfd out{master_, POLLOUT, 0};
      ::poll(&out, 1, 1000);
    }
  }
}

std::string TPseudoTerminal::Read(std::size_t atLeast, int timeoutMs) {
  std::string got;
  const long long deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    char buffer[4096];
    // Drains everything already waiting before it checks the count, so the result may be longer
    // than atLeast, and on timeout it may be shorter.
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    const long long left = deadline - MonotonicMs();
    if (got.size() >= atLeast || left <= 0) return got;
    pollfd in{master_, POLLIN, 0};
    ::poll(&in, 1, static_cast<int>(left));
  }
}

bool TPseudoTerminal::SlaveOpen() const {
  pollfd probe{master_, POLLIN, 0};
  ::poll(&probe, 1, 0);
  // The master reports POLLHUP while no process has the slave open.
  return (probe.revents & POLLHUP) == 0;
}

bool WaitForInput(int fd, std::size_t count, int timeoutMs) {
  const long long deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) == 0 && static_cast<std::size_t>(waiting) >= count) return true;
    if (MonotonicMs() >= deadline) return false;
    // The line discipline moves the bytes over on its own; give it the CPU.
    pollfd in{fd, POLLIN, 0};
    // Until the first byte arrives, poll in 100 ms steps. Once some bytes are queued, for example
    // 5 of 12, recheck every 200 microseconds so the rest can follow.
    if (waiting == 0) ::poll(&in, 1, 100); else ::usleep(200);
  }
}
