// Test-parameter files: the lists "Laden" and "Speichern" of the folder
// "test" beside the program, scrolled by dragging a finger; a tap loads a
// file or offers it for overwriting.
#include <algorithm>

#include "app/machine/FileListTouch.h"
#include "app/machine/FolderFiles.h"
#include "app/machine/OperatorSteps.h"
#include "app/machine/TestParamFiles.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "platform/FileNames.h"

namespace {

// Returns an empty string when nothing is selected (index -1) or the index lies past the list, for
// example index 3 of 3 items.
std::string SelectedName(const TFileListBox& list) {
  const int index = list.ItemIndex();
  return index >= 0 && index < list.Items().Count() ? list.Items()[index] : std::string();
}

}  // namespace

// Every part of the file comes from the machine state or the controls at the time of the call, so
// the caller must take the page values in first, as Button_SpeichernBestClick does.
void TForm_Main::SaveTestParams(const std::string& FileName) {
  TTestParamFileContents contents;
  contents.TestParam = Machine.TestParameters.TestParam;
  contents.CamMeasFunc = RadioGroup_KameraMessFunktion->ItemIndex();
  contents.PlotterEvaluation = RadioGroup_Auswertung->ItemIndex();
  contents.FLimitSetup = Machine.ForceLimits.FLimitSetup;
  // Only as many camera flags as both limits allow are written; further entries of CamSave keep
  // their default values.
  const int items = std::min(kCamSaveItems, CheckGroup_KAMSpeichern->Items().Count());
  for (int item = 0; item < items; ++item) contents.CamSave[item] = CheckGroup_KAMSpeichern->Checked(item);
  contents.BorderX = ScrollBar_borderx->Position();
  contents.BorderY = ScrollBar_bordery->Position();
  SaveTestParamFile(FileName, contents);
}

void TForm_Main::LoadTestParams(const std::string& FileName) {
  const TTestParamFileContents contents = LoadTestParamFile(FileName);
  // The machine takes the file's values first, checked against the current maximum force, and the
  // window controls are set from the file only after that.
  steps::TakeTestParamFile(Machine, contents, MaximumForce());
  RadioGroup_KameraMessFunktion->SetItemIndex(contents.CamMeasFunc);
  RadioGroup_Auswertung->SetItemIndex(contents.PlotterEvaluation);
  const int items = std::min(kCamSaveItems, CheckGroup_KAMSpeichern->Items().Count());
  for (int item = 0; item < items; ++item) CheckGroup_KAMSpeichern->SetChecked(item, contents.CamSave[item]);
  ScrollBar_borderx->SetPosition(contents.BorderX);
  ScrollBar_bordery->SetPosition(contents.BorderY);
}

void TForm_Main::FileListBox_LadenSpeichernMouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* list = dynamic_cast<TFileListBox*>(Sender);
  // If Sender is not a file list, the touch starts from the previous scroll top index, and
  // ScrollList keeps its old value.
  StartListTouch(Machine.FileListTouch, X, Y, list != nullptr ? list->TopIndex() : Machine.FileListTouch.ScrollStartTopIndex);
  if (list != nullptr) ScrollList = list;
}

void TForm_Main::FileListBox_LadenSpeichernMouseMove(TObject*, TShiftState, int X, int Y) {
  // A move counts only after a press on a list has set ScrollList.
  if (ScrollList == nullptr) return;
  const int top = FollowListTouch(Machine.FileListTouch, X, Y, ScrollList->Items().Count(), ScrollList->TopIndex());
  // Sets the top index only when it has actually changed.
  if (top != ScrollList->TopIndex()) ScrollList->SetTopIndex(top);
}

void TForm_Main::FileListBox_LadenSpeichernMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  // A tap goes to the click handler of whichever list was touched; any other Sender gets no
  // action.
  if (ListTouchIsTap(Machine.FileListTouch, X, Y)) {
    if (Sender == FileListBox_Speichern) FileListBox_SpeichernClick(Sender);
    if (Sender == FileListBox_Laden) FileListBox_LadenClick(Sender);
  } else if (auto* list = dynamic_cast<TFileListBox*>(Sender)) {
    // The press chose the entry under the finger; a drag chooses nothing.
    list->SetItemIndex(-1);
  }
  // Cleared on every release, so moves after the finger is lifted scroll nothing.
  ScrollList = nullptr;
}

void TForm_Main::FileListBox_LadenClick(TObject*) {
  const std::string name = SelectedName(*FileListBox_Laden);
  const TFolderFileVerdict file = CheckFolderFile(FileListBox_Laden->Directory(), name);
  // A refused file shows its message. Any other verdict except Usable returns silently without
  // loading.
  if (file.Check == TFolderFileCheck::Refused) {
    if (TApplication* application = Application()) application->ShowMessage(file.Message);
    return;
  }
  if (file.Check != TFolderFileCheck::Usable) return;
  LoadTestParams(file.Path);
  Panel_DateiAktivitaet->Show();
  // Timer_VersuchSpeichernTimer later hides the activity panel again and stops this timer.
  Timer_VersuchSpeichern->SetEnabled(true);
  Machine.Display.AskForRefresh();
  // The Test tab then shows the loaded file's name as its caption.
  TabSheet_Test->SetCaption(name);
}

void TForm_Main::FileListBox_SpeichernClick(TObject*) {
  const std::string name = SelectedName(*FileListBox_Speichern);
  // An empty name means nothing is selected, so no check and no offer follow.
  if (name.empty()) return;
  const TFolderFileVerdict file = CheckFolderFile(FileListBox_Speichern->Directory(), name);
  // The offer decides the save target and which of the two buttons appears, based on the password
  // setting and whether the settings are unlocked.
  const TSaveOffer offer = SaveOfferForTap(file, SettingsPasswordSet(), Machine.Pages.SettingsUnlocked);
  Machine.FileListTouch.TakeSaveTarget(offer.Target);
  Button_Werksdatei->SetVisible(offer.FactoryButton);
  Button_SpeichernBest->SetVisible(offer.ConfirmButton);
  if (Machine.FileListTouch.SaveTarget.empty()) FileListBox_Speichern->SetItemIndex(-1);  // the list shows what the buttons write
  if (file.Check == TFolderFileCheck::Refused) {
    if (TApplication* application = Application()) application->ShowMessage(file.Message);
  }
  // The timer starts only when a target exists; when it fires it hides both buttons again.
  if (!Machine.FileListTouch.SaveTarget.empty()) Timer_VersuchSpeichern->SetEnabled(true);
}

void TForm_Main::Button_SpeichernBestClick(TObject*) {
  if (Machine.FileListTouch.SaveTarget.empty()) return;
  // Checked again for the very file about to be written.
  const TFolderFileVerdict file =
      CheckFolderFile(FolderOf(Machine.FileListTouch.SaveTarget), BaseNameOf(Machine.FileListTouch.SaveTarget));
  if (file.Check == TFolderFileCheck::Refused) {
    if (TApplication* application = Application()) application->ShowMessage(file.Message);
    return;
  }
  if (file.Check != TFolderFileCheck::Usable) return;
  // For a locked factory file nothing is written; the confirm button gives way to the factory-file
  // button.
  if (FactoryFileLocked(file.Path, SettingsPasswordSet(), Machine.Pages.SettingsUnlocked)) {
    Button_SpeichernBest->Hide();
    Button_Werksdatei->Show();
    return;
  }
  // The page values go into TestParam first, so the file holds what the pages show.
  TestParamsFromGui();
  SaveTestParams(file.Path);
  Button_SpeichernBest->Hide();
  // Switching the timer off and on again restarts its interval, so the panel stays visible for a
  // full period after the save.
  Timer_VersuchSpeichern->SetEnabled(false);
  Timer_VersuchSpeichern->SetEnabled(true);
  Panel_DateiAktivitaet->Show();
  // Reloads the written file, so the machine state and controls match exactly what was saved.
  LoadTestParams(file.Path);
}

// Acts as a one-shot timer: it hides the buttons and panel, then switches itself off.
void TForm_Main::Timer_VersuchSpeichernTimer(TObject*) {
  Button_SpeichernBest->Hide();
  Button_Werksdatei->Hide();
  Panel_DateiAktivitaet->Hide();
  Timer_VersuchSpeichern->SetEnabled(false);
}

void TForm_Main::Timer_VersuchSpeichernStartTimer(TObject*) {}

void TForm_Main::FileListBox_SpeichernLadenMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::FileListBox_SpeichernMouseMove(TObject*, TShiftState, int, int) {}
void TForm_Main::FileListBox_SpeichernMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
