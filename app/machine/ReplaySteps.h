#pragma once

// The ends of a replay over the whole machine. Whichever way it ends (the
// file is through, a tap on the panel, a choice in the file list), the
// device's last values take over at once, as if its record had just come:
// nothing decides on the file's values until the next record.

#include "app/machine/Machine.h"

// What the replay's steps read of the controls.
struct TReplaySnapshot {
  bool Endless = false;         // "Endlos simulieren"
  bool InvertsOnClose = false;  // register 2 shows the path negated in a closing test
};

namespace steps {

// A replay has just ended: shown force and path, registers 1, 2, 8 and 9
// are the device's last values, and the shown rate filters start again
// from them, so that the jump from the file's values feeds no rate. A
// device that never reported still counts as silent.
void ReplayEnded(TMachine& m, const TReplaySnapshot& in);
// A tap on the panel while a replay runs: within the first three lines it
// ends the replay, later it starts over.
void ReplayPanelTapWhileReplaying(TMachine& m, const TReplaySnapshot& in);
// A file is chosen from the list: a running replay ends.
void EndReplayForFileChoice(TMachine& m, const TReplaySnapshot& in);

}  // namespace steps
