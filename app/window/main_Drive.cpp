// Drive directions and reference switches: the direction bits of the drive
// command, guarded by the reference switches, the manual drive buttons, and
// the two buttons that stop the drive, one of which ends the program.

#include <cstdlib>

#include "app/machine/DriveSteps.h"
#include "app/machine/OperatorSteps.h"
#include "app/window/main.h"

void TForm_Main::DriveUp() { DriveTowards(dsUp); }
void TForm_Main::DriveDown() { DriveTowards(dsDown); }
void TForm_Main::DriveTowards(TDriveStatus Dir) { steps::DriveTowards(Machine, Dir, DriveSnapshot()); }

// Nothing calls these two; they do what DriveUp and DriveDown do.
void TForm_Main::DriveUp2() { DriveUp(); }
void TForm_Main::DriveDown2() { DriveDown(); }

TDriveStatus TForm_Main::CloseOpenDirection(bool Close) const {
  return steps::CloseOpenDirection(Machine, Close, CrossHeadLinkage(), ToolClosesDown());
}

void TForm_Main::DriveCloseOpen(bool Close) {
  steps::DriveCloseOpen(Machine, Close, CrossHeadLinkage(), ToolClosesDown(), DriveSnapshot());
}

void TForm_Main::StopDrive() { steps::StopDrive(Machine); }

// Only answers: a pending switch hit stays pending, so the next tick still
// backs off from the switch.
bool TForm_Main::DirectionAllowed(TDriveStatus Dir) {
  return SwitchesAllowDirection(RefPointMode(), Machine.Measurement.DeviceStatus, Machine.Drive.RefBackOff, Dir);
}

void TForm_Main::RefPointHit() {
  RunStep([&](TStepEffects& effects) { steps::RefPointHit(Machine, MoveSnapshot(), effects); });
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

void TForm_Main::BitBtn_HaltClick(TObject*) { steps::Halt(Machine, MaximumForce()); }

void TForm_Main::Button_HaltClick(TObject* Sender) {
  BitBtn_HaltClick(Sender);
  SendLastDriveCommand();
  if (Env.ExitProcess) {
    Env.ExitProcess(0);
  } else {
    std::_Exit(0);
  }
}
