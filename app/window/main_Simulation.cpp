// Simulation replay: once a second the next line of a recorded ".tab" file
// gives path and force in place of the device's, until the file is through.
#include "app/machine/OperatorSteps.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "platform/ui/Application.h"

void TForm_Main::Panel_MsgSimulateClick(TObject*) {
  if (Machine.Simulation.Simulating) {
    steps::ReplayPanelTapWhileReplaying(Machine, ReplaySnapshot());
  } else if (!SimFileLoader.Loading()) {  // a tap while the file loads changes nothing
    // The file is read between the loop's turns, so that records, limit
    // checks and drive commands go on while it loads.
    SimFileLoader.Begin(ProgramDir, Edit_SimFilename->Text());
    if (SimFileLoader.Over()) {
      SimFileLoaded();
    } else {
      Timer_SimFileLoad->SetEnabled(true);
    }
  }
  Machine.Display.AskForRefresh();
}

void TForm_Main::Timer_SimFileLoadTimer(TObject*) {
  if (SimFileLoader.ReadSlice()) SimFileLoaded();
}

void TForm_Main::SimFileLoaded() {
  Timer_SimFileLoad->SetEnabled(false);
  TSimFileLoad file = SimFileLoader.TakeResult();
  const std::string failure = file.Message;
  StartReplay(Machine.Simulation, std::move(file));
  if (!failure.empty()) {
    if (TApplication* application = Application()) application->ShowMessage(failure);
  }
  Machine.Display.AskForRefresh();
}

void TForm_Main::SimulationStep() { steps::ReplayStep(Machine, ReplaySnapshot()); }

void TForm_Main::Button_SelSimFileClick(TObject*) { FileListBox_Tab->SetVisible(true); }

void TForm_Main::FileListBox_TabClick(TObject*) {
  const int selected = FileListBox_Tab->ItemIndex();
  if (selected >= 0) {
    TestParamsFromGui();
    Edit_SimFilename->SetText(FileListBox_Tab->Items()[selected]);
  }
  FileListBox_Tab->SetVisible(false);
  SimFileLoader.Cancel();
  Timer_SimFileLoad->SetEnabled(false);
  steps::EndReplayForFileChoice(Machine, ReplaySnapshot());
}
