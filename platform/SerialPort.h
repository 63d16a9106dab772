#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The serial port objects that the serial link is built on: a tty opened by
// path, non-blocking, raw, 8 data bits, no parity, one stop bit, no flow
// control.

// Only satisfies the port object's constructor; it holds nothing.
class TCustomSystemCore {
 public:
  TCustomSystemCore() = default;
  TCustomSystemCore(const TCustomSystemCore&) = delete;
  TCustomSystemCore& operator=(const TCustomSystemCore&) = delete;
};

class ESysfsUARTOpen : public std::runtime_error {
 public:
  explicit ESysfsUARTOpen(const std::string& path);
};

class TSysfsUART {
 public:
  static constexpr std::uint32_t DefaultBaudRate = 115200;

  // Opens `path` for reading and writing, not as controlling terminal, at
  // DefaultBaudRate; raises ESysfsUARTOpen when it cannot be opened.
  TSysfsUART(TCustomSystemCore* systemCore, const std::string& path);
  ~TSysfsUART();

  TSysfsUART(const TSysfsUART&) = delete;
  TSysfsUART& operator=(const TSysfsUART&) = delete;

  std::uint32_t BaudRate() const { return baudRate_; }
  // Raises std::invalid_argument for a rate the line discipline does not know.
  void SetBaudRate(std::uint32_t rate);

  // Never blocks: the number of bytes read, 0 when nothing waits or on error.
  int Read(void* buffer, int size);
  // Writes what the device takes at once; the count taken, 0 on error.
  int Write(const void* buffer, int size);
  // Writes all of the buffer even when the device takes it in pieces,
  // waiting for it to become writable; gives up when it stays unwritable
  // for about two seconds. The count written.
  int WriteWhole(const void* buffer, int size);
  // Blocks until everything written has left the port (for the last frame
  // before the process ends).
  void Drain();

  const std::string& Path() const { return path_; }
  int Handle() const { return fd_; }

 private:
  void ConfigureRaw();

  std::string path_;
  int fd_ = -1;
  std::uint32_t baudRate_ = DefaultBaudRate;
};
