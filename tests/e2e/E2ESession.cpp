#include "tests/e2e/E2ESession.h"

#include <cstdlib>

#ifndef KX_BINARY
#error "KX_BINARY names the program under test"
#endif
#ifndef KX_EXIT_PROBE
#error "KX_EXIT_PROBE names the exit probe"
#endif

std::string KxBinary() { return KX_BINARY; }
std::string ExitProbeBinary() { return KX_EXIT_PROBE; }

std::unique_ptr<TE2ESession> TE2ESession::Start(const std::vector<std::string>& command, const std::string& display,
                                                bool pipeStdin, std::string& whyNot) {
  if (!SandboxAvailable(whyNot)) return nullptr;
  std::unique_ptr<TE2ESession> s(new TE2ESession);
  std::string pattern = (std::filesystem::temp_directory_path() / "kx-e2e.XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    whyNot = "no temporary folder";
    return nullptr;
  }
  s->workDir_ = pattern;
  s->sim_ = std::make_unique<TSimRunner>();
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
  std::error_code ec;
  if (!workDir_.empty()) std::filesystem::remove_all(workDir_, ec);
}

std::vector<TDriveSeen> TE2ESession::DriveCommands() {
  return sim_->With([](TSimDevice& d) {
    std::vector<TDriveSeen> out;
    for (const auto& r : d.ReceivedFrames()) {
      if (r.frame.recordType != SimRecordType::kDriveCommand) continue;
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
        for (const auto& r : d.ReceivedFrames()) n += r.frame.recordType == SimRecordType::kDriveCommand;
        return n >= count;
      },
      timeoutMs);
}
