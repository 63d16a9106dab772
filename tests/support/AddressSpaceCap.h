#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <stdexcept>

// Runs the check in a child process whose address space may grow by only
// `headroomBytes` beyond what it holds at the start, as on a machine short of
// memory; the child's answer comes back as its exit status.
inline bool RunWithAddressSpaceCap(std::size_t headroomBytes, const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    if (pages == 0) ::_exit(2);
    const rlim_t cap = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroomBytes;
    const rlimit limit{cap, cap};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) throw std::runtime_error("the capped child failed");
  return WEXITSTATUS(status) == 0;
}
