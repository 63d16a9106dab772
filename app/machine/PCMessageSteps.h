#pragma once

// What a message of the PC program or the camera unit does to the machine,
// and the second's watchdogs over both peers.

#include <cstdint>
#include <span>
#include <string>

#include "app/machine/CommandWordSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

class TPIDControler;

namespace steps {

// One message from a sender the link has heard; unknown kinds (among them
// our own broadcasts) and short payloads do nothing. A register write acts
// on the command word as it then stands.
void PCMessage(TMachine& m, std::uint8_t recordType, std::span<const std::uint8_t> payload, const std::string& host,
               const TCommandWordSnapshot& in, TPIDControler& c, TStepEffects& out);
// One second of the PC and camera watchdogs. A PC that went away leaves
// nothing running on its word: its drive stops, and its test gives the
// operator's buttons back.
void PeerWatchdogs(TMachine& m);

}  // namespace steps
