#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/AtomicFile.h"

// Leaves what a save killed before its rename leaves: a child replaces
// `target` through the program's own atomic replace under a file-size limit
// of one byte, so the second write of the temporary file raises SIGXFSZ and
// ends the child there. Returns the path of the temporary file left beside
// the target.
inline std::filesystem::path LeaveKilledSave(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  const fs::path folder = target.parent_path();
  std::set<fs::path> before;
  for (const auto& entry : fs::directory_iterator(folder)) before.insert(entry.path());
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit oneByte{1, 1};
    ::setrlimit(RLIMIT_FSIZE, &oneByte);
    ReplaceFileAtomically(target.string(), std::string(4096, 'x'));
    ::_exit(0);  // not reached when the limit holds
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGXFSZ) throw std::runtime_error("the save was not killed");
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!before.count(entry.path())) return entry.path();
  }
  throw std::runtime_error("the killed save left nothing");
}
