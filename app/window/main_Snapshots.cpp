// What the controls say as a machine step runs: every control a step reads
// is read here, into the step's snapshot or as one of the few plain values
// a step takes.

#include <algorithm>
#include <array>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"

int TForm_Main::RefPointMode() const { return RadioGroup_RefPointMode->ItemIndex(); }

double TForm_Main::MaximumForce() const { return Edit_MaximumForce->Value(); }

bool TForm_Main::CrossHeadLinkage() const { return CheckBox_CrossHead->Checked(); }

bool TForm_Main::ToolClosesDown() const { return CheckBox_ToolDirection->Checked(); }

bool TForm_Main::NotSteerable() const { return CheckBox_NotStearable->Checked(); }

TReplaySnapshot TForm_Main::ReplaySnapshot() const {
  return {CheckBox_SimulateEndless->Checked(), CheckBox_InvertsonClose->Checked()};
}

std::uint32_t TForm_Main::CameraBitsOfControls() const {
  // Value-initialised, so any flag the check group has no item for stays false.
  std::array<bool, 7> recordItems{};
  // Caps the count at seven: with 5 items, flags 0 to 4 are read and flags 5 and 6 stay false;
  // with 9 items, items 7 and 8 are ignored.
  const int items = std::min<int>(CheckGroup_KAMSpeichern->Items().Count(), static_cast<int>(recordItems.size()));
  for (int item = 0; item < items; ++item) recordItems[static_cast<std::size_t>(item)] = CheckGroup_KAMSpeichern->Checked(item);
  // CameraBits gets the seven flags together with the two radio indexes, and its 32-bit result is
  // passed on unchanged.
  return CameraBits(recordItems, RadioGroup_KameraMessFunktion->ItemIndex(), RadioGroup_Auswertung->ItemIndex());
}

float TForm_Main::CameraBorderOfControls() const {
  // The scroll bar positions go to CameraBorder as they stand.
  return CameraBorder(ScrollBar_borderx->Position(), ScrollBar_bordery->Position());
}

// Records go out while the port is open; the device counts as heard while
// the link is enabled too.
bool TForm_Main::SerialPortOpen() const { return SerialLink != nullptr && SerialLink->UART() != nullptr; }

// Built afresh on every call, so each snapshot that embeds it reads the controls at that moment.
// Nothing is cached between steps.
TDriveSnapshot TForm_Main::DriveSnapshot() const {
  TDriveSnapshot in;
  in.RefPointMode = RefPointMode();
  // The short-circuit matters: SerialLink is dereferenced for Enabled() only after SerialPortOpen
  // has confirmed it is non-null.
  in.SerialLinkRunning = SerialPortOpen() && SerialLink->Enabled();
  in.SettingsPageShown = TabSheet_setup->Visible();
  in.MaximumForce = MaximumForce();
  in.PumpSpeedMax = Edit_PumpSpeedMax->Value();
  in.ConverterDirectionChanged = CheckBox_FUDirChange->Checked();
  return in;
}

// Builds a new drive snapshot on each call, so two calls within one step may read changed
// controls.
bool TForm_Main::DeviceSilent() const { return steps::DeviceSilentNow(Machine, DriveSnapshot()); }

// Depends on DeviceSilent, so reading the control values also re-reads the drive controls.
TControlValues TForm_Main::ControlValues() const { return steps::ControlValuesNow(Machine, DeviceSilent()); }

TMoveSnapshot TForm_Main::MoveSnapshot() const {
  TMoveSnapshot in;
  in.Drive = DriveSnapshot();
  in.NotSteerable = NotSteerable();
  in.RampDriveLengthUp = Edit_RampDriveLengthUp->Value();
  in.RampDriveLengthDown = Edit_RampDriveLengthDown->Value();
  in.SlowDriveLength = Edit_SlowDriveLength->Value();
  in.PositioningSpeed = Edit_PositioningSpeed->Value();
  in.RefPointBack = Edit_RefPointBack->Value();
  return in;
}

THandWheelSnapshot TForm_Main::HandWheelSnapshot() const {
  THandWheelSnapshot wheel;
  wheel.Activated = CheckBox_FuehlradActivate->Checked();
  wheel.Shown = GroupBox_Fuehlrad->Visible();
  wheel.TorqueTest = CheckBox_FuehlradTest->Checked();
  wheel.CrossHeadLinkage = CrossHeadLinkage();
  wheel.ToolClosesDown = ToolClosesDown();
  return wheel;
}

TRecordSnapshot TForm_Main::RecordSnapshot() const {
  TRecordSnapshot in;
  in.ForceFactor = Edit_F_Fac->Value();
  in.PistonAreaRelation = Edit_PistonAreaRelation->Value();
  in.HandWheel = HandWheelSnapshot();
  in.Drive = DriveSnapshot();
  return in;
}

// Brace order is Kp, Tn, Tv, ApFak. It must match the field order of TControlGains, and VRGains
// and VKGains follow the same order.
TControlGains TForm_Main::ForceGains() const {
  return {Edit_Ctrl_F_Kp->Value(), Edit_Ctrl_F_Tn->Value(), Edit_Ctrl_F_Tv->Value(), Edit_Ctrl_F_ApFak->Value()};
}

TControlGains TForm_Main::VRGains() const {
  return {Edit_Ctrl_VR_Kp->Value(), Edit_Ctrl_VR_Tn->Value(), Edit_Ctrl_VR_Tv->Value(), Edit_Ctrl_VR_ApFak->Value()};
}

TControlGains TForm_Main::VKGains() const {
  return {Edit_Ctrl_VK_Kp->Value(), Edit_Ctrl_VK_Tn->Value(), Edit_Ctrl_VK_Tv->Value(), Edit_Ctrl_VK_ApFak->Value()};
}

TControlStartSnapshot TForm_Main::ControlStartSnapshot(const TControlGains& gains) const {
  // A whole drive snapshot is built here, but only its SerialLinkRunning flag is kept.
  return {gains, NotSteerable(), DriveSnapshot().SerialLinkRunning};
}

TTestStartSnapshot TForm_Main::TestStartSnapshot() const {
  TTestStartSnapshot in;
  in.Drive = DriveSnapshot();
  in.MinimumSpeedUp = Edit_MinimumSpeedUp->Value();
  in.MinimumSpeedDown = Edit_MinimumSpeedDown->Value();
  in.CrossHeadLinkage = CrossHeadLinkage();
  in.ToolClosesDown = ToolClosesDown();
  in.NotSteerable = NotSteerable();
  in.VRGains = VRGains();
  in.VKGains = VKGains();
  return in;
}

TTestActionSnapshot TForm_Main::TestActionSnapshot() const {
  TTestActionSnapshot in;
  in.Move = MoveSnapshot();
  in.ForceGains = ForceGains();
  in.VRGains = VRGains();
  in.VKGains = VKGains();
  return in;
}

TTickSnapshot TForm_Main::TickSnapshot() const {
  TTickSnapshot in;
  in.Test = TestActionSnapshot();
  in.InvertsOnClose = CheckBox_InvertsonClose->Checked();
  // Debug output is also on whenever the self-test panel is visible, even with the debug box
  // unticked.
  in.Debug = CheckBox_Debug->Checked() || Panel_MsgSelfTest->Visible();
  return in;
}

// Each half builds its own drive snapshot, so the controls are read twice for one command word.
TCommandWordSnapshot TForm_Main::CommandWordSnapshot() const { return {TestStartSnapshot(), TestActionSnapshot()}; }
