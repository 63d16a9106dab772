// Program start-up inside the main window's creation, and the two buttons
// that stop the drive, one of which ends the program.
#include "app/main.h"

TForm_Main::TForm_Main(TEventLoop& loop, TProgramEnvironment environment)
    : TComponent(loop), Env(std::move(environment)) {
  FormCreate(this);
}

TForm_Main::~TForm_Main() = default;

void TForm_Main::FormCreate(TObject*) {
  StateChanged = true;
  ResetMaxPending = true;
  ResetMachineState();
}

void TForm_Main::ResetMachineState() {
  ForceExitCountdown = -1;
  RefHit = false;
  EndCountdown = 0;
  TestParam.L0 = 100.0f;
  TestParam.S0 = 100.0f;
  SetSpeed(0.0f);
  SetControlMode(cmNoControl);
  RecordingDriveBack = false;
  DrivePointState = dpsOff;
  DriveStatus = dsStop;
  LastDirection = dsStop;
  ForceMax = 0.0f;
  Impulses = 0;
  PrevImpulses = 0;
  ReturnDistance = 0.0f;
  DirectionHold = 10;
  StopDrive();
}

void TForm_Main::Timer_StartFirstTimer(TObject*) {}

void TForm_Main::BitBtn_HaltClick(TObject*) {
  StopDrive();
  PCStartedTest = false;
  StopDriveBackRecording();
}

void TForm_Main::Button_HaltClick(TObject* Sender) {
  BitBtn_HaltClick(Sender);
  SendDriveCommand();
  Env.ExitProcess(0);
}
