#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/KxProcess.h"
#include "tests/sim/SimRunner.h"
#include "tests/support/TempFolder.h"

// One drive command as the device received it.
struct TDriveSeen {
  std::int64_t timeMs = 0;
  TBytes wire;
  TDriveCommandSeen drive;
};

// A run of the real program against the device simulator: a temporary
// working directory, the simulator on its own thread, the program in the
// sandbox. Stops everything it started when it goes.
class TE2ESession {
 public:
  // Empty, with the reason in whyNot, when the sandbox is not possible here.
  static std::unique_ptr<TE2ESession> Start(const std::vector<std::string>& command, const std::string& display,
                                            bool pipeStdin, std::string& whyNot,
                                            const TSimDeviceConfig& device = {},
                                            // files (name, content) put into the working directory
                                            // before the program starts
                                            const std::vector<std::pair<std::string, std::string>>& files = {});
  ~TE2ESession();

  TSimRunner& Sim() { return *sim_; }
  TKxProcess& Program() { return *program_; }
  const std::filesystem::path& WorkDir() const { return workDir_; }

  std::vector<TDriveSeen> DriveCommands();
  std::size_t FrameCount();
  // Waits, at most timeoutMs, until a drive command received at or after
  // sinceMs satisfies pred; that one, or nothing.
  template <typename Pred>
  std::optional<TDriveSeen> WaitForDriveCommand(std::int64_t sinceMs, Pred pred, std::int64_t timeoutMs) {
    std::optional<TDriveSeen> found;
    sim_->WaitFor(
        [&](TSimDevice& d) {
          for (const auto& r : d.ReceivedFrames()) {
            if (r.timeMs < sinceMs || r.frame.recordType != SimRecordType::kDriveCommand) continue;
            auto drive = DecodeDriveCommand(r.frame.payload);
            if (drive && pred(*drive)) {
              found = TDriveSeen{r.timeMs, r.frame.wire, *drive};
              return true;
            }
          }
          return false;
        },
        timeoutMs);
    return found;
  }
  bool WaitForDriveCommandCount(std::size_t count, std::int64_t timeoutMs);
  // Waits, at most timeoutMs, until a measurement record sent at or after
  // sinceMs satisfies pred; that one, or nothing.
  template <typename Pred>
  std::optional<TSentMeasurement> WaitForMeasurement(std::int64_t sinceMs, Pred pred, std::int64_t timeoutMs) {
    std::optional<TSentMeasurement> found;
    sim_->WaitFor(
        [&](TSimDevice& d) {
          // The log runs in time order: start at sinceMs.
          const auto& log = d.SentMeasurementLog();
          auto it = std::lower_bound(log.begin(), log.end(), sinceMs,
                                     [](const TSentMeasurement& s, std::int64_t t) { return s.timeMs < t; });
          for (; it != log.end(); ++it) {
            if (pred(it->measurement)) {
              found = *it;
              return true;
            }
          }
          return false;
        },
        timeoutMs);
    return found;
  }

 private:
  TE2ESession() = default;

  int displayLock_ = -1;
  std::unique_ptr<TTempFolder> workFolder_;
  std::filesystem::path workDir_;
  std::unique_ptr<TSimRunner> sim_;
  std::unique_ptr<TKxProcess> program_;
};

// The program under test and its probe, as built.
std::string KxBinary();
std::string ExitProbeBinary();
