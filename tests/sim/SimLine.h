#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/PseudoTerminal.h"

// The device's end of the serial line: the master side of a pseudo-terminal.
// The device keeps the slave side open too, raw, so that the line stays up
// and nothing is echoed while the program is not attached.
class TSimLine {
 public:
  TSimLine();  // throws std::runtime_error when no pseudo-terminal can be made
  ~TSimLine();
  TSimLine(const TSimLine&) = delete;
  TSimLine& operator=(const TSimLine&) = delete;

  const std::string& SlavePath() const { return pty_.SlavePath(); }
  int MasterFd() const { return pty_.MasterFd(); }

  // Never blocks; bytes the line does not take now are dropped, as a
  // device with a full output buffer would.
  void Write(const std::uint8_t* data, std::size_t count);
  // Never blocks; 0 when nothing waits.
  std::size_t Read(std::uint8_t* data, std::size_t capacity);

 private:
  TPseudoTerminal pty_;  // the master side, non-blocking, not inherited
  int slave_ = -1;
};
