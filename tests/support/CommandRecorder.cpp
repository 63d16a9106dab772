/*
 * Records each command line passed to Start and returns a scripted command built from the next
 * queued TScript. That command ends or refuses to be killed as its script says, and it counts
 * kills and refusals in the recorder's Killed and KillsRefused fields.
 */
#include "tests/support/CommandRecorder.h"

namespace {

class TScriptedCommand : public TRunningCommand {
 public:
  TScriptedCommand(TCommandRecorder::TScript script, int& killed, int& refused)
      : script_(script), killed_(killed), refused_(refused) {}
  std::optional<int> Poll() override {
    if (ended_) return ended_;
    // polls_ counts every poll, so PollsBeforeEnd 2 ends on the third poll; with no ExitCode the
    // command never ends by itself.
    if (polls_++ < script_.PollsBeforeEnd || !script_.ExitCode) return std::nullopt;
    ended_ = script_.ExitCode;
    return ended_;
  }
  bool Kill() override {
    // A command that has already ended counts no kill.
    if (ended_) return true;
    if (script_.KillRefused) {
      ++refused_;
      return false;
    }
    ended_ = -1;
    ++killed_;
    return true;
  }

 private:
  TCommandRecorder::TScript script_;
  int& killed_;
  int& refused_;
  int polls_ = 0;
  std::optional<int> ended_;
};

}  // namespace

std::unique_ptr<TRunningCommand> TCommandRecorder::Start(const std::vector<std::string>& argv) {
  Commands.push_back(argv);
  TScript script;
  // With no script queued, a default TScript is used.
  if (!scripts_.empty()) {
    script = scripts_.front();
    scripts_.pop_front();
  }
  // The command holds references to Killed and KillsRefused, so the recorder must outlive it.
  return std::make_unique<TScriptedCommand>(script, Killed, KillsRefused);
}
