/*
 * Gives the device a pseudo-terminal with a raw 115200-baud slave end, which it holds open, and
 * does all reads and writes on the non-blocking master end, retrying only when a call is
 * interrupted.
 */
#include "tests/sim/SimLine.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string("pseudo-terminal: ") + what + ": " + std::strerror(errno));
}

}  // namespace

TSimLine::TSimLine() {
  // The program that the device serves is started from this process; it
  // must not inherit the device's ends of the line.
  slave_ = open(SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave_ < 0) Fail("open slave");
  // Setting the slave raw means that whoever opens the path later gets bytes unchanged, with no
  // echo or line editing.
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  cfsetispeed(&t, B115200);
  cfsetospeed(&t, B115200);
  tcsetattr(slave_, TCSANOW, &t);
}

TSimLine::~TSimLine() {
  if (slave_ >= 0) close(slave_);
}

void TSimLine::Write(const std::uint8_t* data, std::size_t count) {
  while (count > 0) {
    const ssize_t n = write(MasterFd(), data, count);
    // A full buffer or a closed line ends the write and drops the rest of the bytes; only an
    // interrupt retries.
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    data += n;
    count -= static_cast<std::size_t>(n);
  }
}

std::size_t TSimLine::Read(std::uint8_t* data, std::size_t capacity) {
  for (;;) {
    const ssize_t n = read(MasterFd(), data, capacity);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    // No waiting bytes, end of file and any other error all read as 0.
    return 0;
  }
}
