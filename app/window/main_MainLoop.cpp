// Main loop: the 100 ms tick. The machine's tick decides; the window reads
// its controls into the snapshot, carries out the commands and shows the
// lamps and broadcasts the fast register table.

#include "app/machine/MainLoopSteps.h"
#include "app/machine/UdpMessages.h"
#include "app/window/main.h"

void TForm_Main::Timer_100msTimer(TObject*) {
  RunStep([&](TStepEffects& effects) { steps::MainLoopTick(Machine, TickSnapshot(), *Controller, effects); });
  UpdateLights();
  if (FastBroadcastActive(Machine.PCLink)) SendRegisters(urRegisterTableFast);
}

