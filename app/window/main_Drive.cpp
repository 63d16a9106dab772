// Drive directions and reference switches: the direction bits of the drive
// command, guarded by the reference switches, and the manual drive buttons.

#include "app/machine/DriveSteps.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"

int TForm_Main::RefPointMode() const { return RadioGroup_RefPointMode->ItemIndex(); }

bool TForm_Main::DeviceSilent() const { return steps::DeviceSilentNow(Machine, DriveSnapshot()); }

TDriveSnapshot TForm_Main::DriveSnapshot() const {
  TDriveSnapshot in;
  in.RefPointMode = RefPointMode();
  in.SerialLinkRunning = SerialLink != nullptr && SerialLink->Enabled() && SerialLink->UART() != nullptr;
  in.SettingsPageShown = TabSheet_setup->Visible();
  in.MaximumForce = Edit_MaximumForce->Value();
  in.PumpSpeedMax = Edit_PumpSpeedMax->Value();
  in.ConverterDirectionChanged = CheckBox_FUDirChange->Checked();
  return in;
}

void TForm_Main::DriveUp() { DriveTowards(dsUp); }
void TForm_Main::DriveDown() { DriveTowards(dsDown); }
void TForm_Main::DriveTowards(TDriveStatus Dir) { steps::DriveTowards(Machine, Dir, DriveSnapshot()); }

// Nothing calls these two; they do what DriveUp and DriveDown do.
void TForm_Main::DriveUp2() { DriveUp(); }
void TForm_Main::DriveDown2() { DriveDown(); }

TDriveStatus TForm_Main::CloseOpenDirection(bool Close) const {
  return steps::CloseOpenDirection(Machine, Close, CheckBox_CrossHead->Checked(), CheckBox_ToolDirection->Checked());
}

void TForm_Main::DriveCloseOpen(bool Close) {
  steps::DriveCloseOpen(Machine, Close, CheckBox_CrossHead->Checked(), CheckBox_ToolDirection->Checked(), DriveSnapshot());
}

void TForm_Main::StopDrive() { steps::StopDrive(Machine); }

// Only answers: a pending switch hit stays pending, so the next tick still
// backs off from the switch.
bool TForm_Main::DirectionAllowed(TDriveStatus Dir) {
  return SwitchesAllowDirection(RefPointMode(), Machine.Measurement.DeviceStatus, Machine.Drive.RefBackOff, Dir);
}

void TForm_Main::RefPointHit() {
  TStepEffects effects = EffectsAsDecided();
  steps::RefPointHit(Machine, MoveSnapshot(), effects);
}

// The hold-to-run buttons drive while pressed; the widget layer delivers the
// release however the finger leaves the button.
void TForm_Main::BitBtn_CloseMouseDown(TObject*, TMouseButton, TShiftState, int, int) { DriveCloseOpen(true); }
void TForm_Main::BitBtn_CloseMouseUp(TObject*, TMouseButton, TShiftState, int, int) { StopDrive(); }
void TForm_Main::BitBtn_CloseClick(TObject*) {}
void TForm_Main::BitBtn_OpenMouseDown(TObject*, TMouseButton, TShiftState, int, int) { DriveCloseOpen(false); }
void TForm_Main::BitBtn_OpenMouseUp(TObject*, TMouseButton, TShiftState, int, int) { StopDrive(); }

// "Schalt" starts a move that goes on after the release, at no more than 20 %.
void TForm_Main::itBtn_CloseSchaltMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (GetSpeed() > SlowMoveSpeed) SetSpeed(SlowMoveSpeed);
  DriveCloseOpen(true);
}
void TForm_Main::BitBtn_CloseSchaltClick(TObject*) {}
void TForm_Main::BitBtn_OpenSchaltMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (GetSpeed() > SlowMoveSpeed) SetSpeed(SlowMoveSpeed);
  DriveCloseOpen(false);
}
