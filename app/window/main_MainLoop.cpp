// Main loop: the 100 ms tick. The machine's tick decides; the window reads
// its controls into the snapshot, carries out the commands and shows the
// lamps and broadcasts the fast register table.

#include <cmath>

#include "app/machine/MainLoopSteps.h"
#include "app/machine/UdpMessages.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

TTickSnapshot TForm_Main::TickSnapshot() const {
  TTickSnapshot in;
  in.Test = TestActionSnapshot();
  in.InvertsOnClose = CheckBox_InvertsonClose->Checked();
  in.Debug = CheckBox_Debug->Checked() || Panel_MsgSelfTest->Visible();
  return in;
}

void TForm_Main::Timer_100msTimer(TObject*) {
  TStepEffects effects = EffectsAsDecided();
  steps::MainLoopTick(Machine, TickSnapshot(), *Controller, effects);
  UpdateLights();
  if (FastBroadcastActive(Machine.PCLink)) SendRegisters(urRegisterTableFast);
}

void TForm_Main::UpdateLights() {
  const std::uint16_t status = Machine.Measurement.DeviceStatus;
  const TTestControlsView test = TestControlsView(Machine.TestSequence, Machine.Control.Approaching, Machine.TestParameters.TestParam.TestMode, Machine.Display.Blink);
  Panel_MsgMove->SetVisible((status & ds::OwnMove) != 0 ||
                            RegisterBitSet(Machine.RegisterTable[regConfigBits], cfg::MoveOrForceExit));
  const TReferenceLamps reference = ReferenceLamps(RefPointMode(), status);
  Panel_MsgRefUp->SetVisible(reference.Upper);
  Panel_MsgRefDown->SetVisible(reference.Lower);
  Panel_LightUp->SetVisible((status & ds::DrivesUp) != 0);
  Panel_LightDown->SetVisible((status & ds::DrivesDown) != 0);
  Panel_Pause->SetVisible(test.PauseLamp);
  Panel_TestStart->SetVisible(test.StartLamp);
  Panel_Yield->SetVisible(test.YieldLamp);
  BitBtn_Yield->SetVisible(test.YieldButtonVisible);
  Panel_LAN->SetVisible(Machine.PCLink.PCPresent);
  Panel_CAM->SetVisible(Machine.PCLink.CameraPresent);
  Panel_FRAD->SetVisible(HandWheelConnected(Machine.HandWheel.HandWheelDir));
  Panel_ForceCheckVal->SetColor(std::fabs(Machine.Measurement.Force) > Machine.ForceLimits.ForceLimit ? clRed : clYellow);
  Panel_ForceCheck->SetColor(Panel_ForceCheckVal->Color());
}
