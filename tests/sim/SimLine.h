#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The device's end of the serial line: the master side of a pseudo-terminal.
// The device keeps the slave side open too, raw, so that the line stays up
// and nothing is echoed while the program is not attached.
class TSimLine {
 public:
  TSimLine();  // throws std::runtime_error when no pseudo-terminal can be made
  ~TSimLine();
  TSimLine(const TSimLine&) = delete;
  TSimLine& operator=(const TSimLine&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }

  // Never blocks; bytes the line does not take now are dropped, as a
  // device with a full output buffer would.
  void Write(const std::uint8_t* data, std::size_t count);
  // Never blocks; 0 when nothing waits.
  std::size_t Read(std::uint8_t* data, std::size_t capacity);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};
