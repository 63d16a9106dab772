/*
 * Starts one end-to-end run and reads what the simulated device received. Start checks the
 * sandbox, takes an exclusive lock per display when a display is named, creates a temporary
 * working folder, writes the given files into it, starts the simulator, and launches the program
 * with the simulator's slave path as its line. The destructor stops the program, then the
 * simulator, then releases the display lock. The query and wait methods all reach the device's
 * received frames through the runner's With and WaitFor.
 */
#include "tests/e2e/E2ESession.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// One program at a time on a display: its window is maximised and the
// tests point at places on it. Waits at most two minutes for the others.
int LockDisplay(const std::string& display) {
  // For display ":0" the name becomes "kx-e2e-display:0.lock"; the replace turns it into
  // "kx-e2e-display-0.lock".
  std::string name = "kx-e2e-display" + display + ".lock";
  std::replace(name.begin(), name.end(), ':', '-');
  // O_CLOEXEC closes the descriptor in any program this process execs, so a launched program does
  // not inherit the lock.
  const int fd = open((std::filesystem::temp_directory_path() / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  // A non-blocking flock is polled every 50 ms rather than blocking, so the two-minute deadline
  // can end the wait.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      close(fd);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // another run holds the display
  }
  // The lock is held for as long as this descriptor stays open; the session closes it in its
  // destructor.
  return fd;
}

}  // namespace

#ifndef KX_BINARY
#error "KX_BINARY names the program under test"
#endif
#ifndef KX_EXIT_PROBE
#error "KX_EXIT_PROBE names the exit probe"
#endif

// Both paths are fixed at build time; the #error checks above stop the build without them.
std::string KxBinary() { return KX_BINARY; }
std::string ExitProbeBinary() { return KX_EXIT_PROBE; }

std::unique_ptr<TE2ESession> TE2ESession::Start(const std::vector<std::string>& command, const std::string& display,
                                                bool pipeStdin, std::string& whyNot,
                                                const TSimDeviceConfig& device,
                                                const std::vector<std::pair<std::string, std::string>>& files) {
  if (!SandboxAvailable(whyNot)) return nullptr;
  std::unique_ptr<TE2ESession> s(new TE2ESession);
  // An empty display takes no lock, so runs without a screen can run side by side.
  if (!display.empty()) {
    s->displayLock_ = LockDisplay(display);
    // On any early return the partly built session is destroyed, and its destructor undoes
    // whatever was already started.
    if (s->displayLock_ < 0) {
      whyNot = "the display stayed busy with another end-to-end run";
      return nullptr;
    }
  }
  s->workFolder_ = std::make_unique<TTempFolder>("kx-e2e");
  s->workDir_ = s->workFolder_->Path();
  // Written in binary mode so the content reaches the file byte for byte.
  for (const auto& [name, content] : files) std::ofstream(s->workDir_ / name, std::ios::binary) << content;
  s->sim_ = std::make_unique<TSimRunner>(device);
  TKxLaunch launch;
  launch.command = command;
  launch.slavePath = s->sim_->SlavePath();
  launch.workDir = s->workDir_.string();
  launch.display = display;
  launch.pipeStdin = pipeStdin;
  s->program_ = TKxProcess::Start(launch, whyNot);
  if (!s->program_) return nullptr;
  return s;
}

TE2ESession::~TE2ESession() {
  if (program_) program_->Stop();
  if (sim_) sim_->Stop();
  if (displayLock_ >= 0) close(displayLock_);
}

std::vector<TDriveSeen> TE2ESession::DriveCommands() {
  return sim_->With([](TSimDevice& d) {
    std::vector<TDriveSeen> out;
    for (const auto& r : d.ReceivedFrames()) {
      if (r.frame.recordType != SimRecordType::kDriveCommand) continue;
      // Frames whose payload does not decode are left out.
      if (auto drive = DecodeDriveCommand(r.frame.payload)) out.push_back({r.timeMs, r.frame.wire, *drive});
    }
    return out;
  });
}

std::size_t TE2ESession::FrameCount() {
  return sim_->With([](TSimDevice& d) { return d.ReceivedFrames().size(); });
}

bool TE2ESession::WaitForDriveCommandCount(std::size_t count, std::int64_t timeoutMs) {
  return sim_->WaitFor(
      [&](TSimDevice& d) {
        std::size_t n = 0;
        // Counts every drive command record, including ones DecodeDriveCommand would reject.
        for (const auto& r : d.ReceivedFrames()) n += r.frame.recordType == SimRecordType::kDriveCommand;
        return n >= count;
      },
      timeoutMs);
}
