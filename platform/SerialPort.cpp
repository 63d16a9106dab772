/*
 * Wraps a tty device file as a non-blocking raw serial port. The constructor opens the file and
 * applies raw 8N1 settings at baudRate_, while SetBaudRate changes only the speeds. Reads and
 * writes return counts rather than errors, and WriteWhole builds on Write by polling between
 * partial writes.
 */
#include "platform/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Maps a numeric rate to its termios speed constant; any other rate throws.
speed_t SpeedOf(std::uint32_t rate) {
  switch (rate) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: throw std::invalid_argument("Unsupported baud rate " + std::to_string(rate));
  }
}

}  // namespace

ESysfsUARTOpen::ESysfsUARTOpen(const std::string& path)
    : std::runtime_error("Cannot open UART file <" + path + "> for reading and writing.") {}

TSysfsUART::TSysfsUART(TCustomSystemCore* /*systemCore*/, const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw ESysfsUARTOpen(path);
  ConfigureRaw();
}

TSysfsUART::~TSysfsUART() {
  if (fd_ >= 0) ::close(fd_);
}

void TSysfsUART::ConfigureRaw() {
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) return;  // not a terminal: plain reads and writes still work
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With VMIN and VTIME both zero, read returns at once with whatever is buffered.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, SpeedOf(baudRate_));
  ::cfsetospeed(&tio, SpeedOf(baudRate_));
  ::tcsetattr(fd_, TCSANOW, &tio);
}

void TSysfsUART::SetBaudRate(std::uint32_t rate) {
  // The rate is converted first, so an unsupported rate throws before baudRate_ changes. On a
  // device that is not a terminal, the rate is stored but not applied.
  const speed_t speed = SpeedOf(rate);
  baudRate_ = rate;
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) return;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  ::tcsetattr(fd_, TCSANOW, &tio);
}

int TSysfsUART::Read(void* buffer, int size) {
  if (size <= 0) return 0;
  const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(size));
  // With O_NONBLOCK, an empty port makes read fail with EAGAIN, and that is reported as 0 like any
  // other error.
  return n > 0 ? static_cast<int>(n) : 0;
}

int TSysfsUART::Write(const void* buffer, int size) {
  if (size <= 0) return 0;
  ssize_t n;
  do {
    n = ::write(fd_, buffer, static_cast<size_t>(size));
  } while (n < 0 && errno == EINTR);
  return n > 0 ? static_cast<int>(n) : 0;
}

int TSysfsUART::WriteWhole(const void* buffer, int size) {
  constexpr int WritableWaitMs = 100;
  constexpr int WaitAttempts = 20;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  int written = 0;
  int attempts = 0;
  // attempts counts only the writes that took nothing, and progress does not reset it, so one call
  // waits at most 20 times 100 ms in total. A size of 0 or less returns 0 without writing.
  while (written < size && attempts < WaitAttempts) {
    const int n = Write(bytes + written, size - written);
    if (n > 0) {
      written += n;
      continue;
    }
    ++attempts;
    pollfd writable{fd_, POLLOUT, 0};
    ::poll(&writable, 1, WritableWaitMs);
  }
  return written;
}

void TSysfsUART::Drain() {
  // tcdrain is restarted after a signal; any other failure ends the wait.
  while (::tcdrain(fd_) != 0 && errno == EINTR) {
  }
}
