#pragma once

#include <cstddef>
#include <string>

// The device end of a serial line for tests: the master side of a
// pseudo-terminal; the code under test opens SlavePath() as its port.
class TPseudoTerminal {
 public:
  TPseudoTerminal();  // raises std::runtime_error when no pseudo-terminal can be had
  ~TPseudoTerminal();

  TPseudoTerminal(const TPseudoTerminal&) = delete;
  TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }

  // Everything, to the other end.
  void Write(const std::string& bytes);
  // What has arrived from the other end, waiting at most timeoutMs for at
  // least `atLeast` bytes.
  std::string Read(std::size_t atLeast, int timeoutMs = 5000);
  // Whether some process holds the other end open.
  bool SlaveOpen() const;

 private:
  int master_ = -1;
  std::string slavePath_;
};

// Waits until the tty `fd` has at least `count` input bytes waiting, so that
// one read takes them all.
bool WaitForInput(int fd, std::size_t count, int timeoutMs = 5000);
