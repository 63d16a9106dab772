// Test parameters: the test-data pages are a working copy of TestParam and
// FLimitSetup; OK copies them in, every full refresh copies them back.

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "widgets/numkeypad2.h"

namespace {

// A refused entry: the edit shows the record's last value again, also while
// the edit is still reporting the change that was refused.
void ShowLastValue(TFloatEdit& edit, float last) {
  // Sets the value and then the text formatted at the edit's precision. The caret is placed at the
  // end of the text, so further typing continues after the last digit.
  edit.SetValue(last);
  const std::string text = FloatEditText(last, edit.Precision);
  edit.SetText(text);
  edit.SetSelStart(static_cast<int>(text.size()));
}

void ReportValueOutOfRange(TApplication* application) {
  // Without an application object, no message is shown.
  if (application) application->ShowMessage(kValueOutOfRangeText);
}

}  // namespace

// Reads every control of the test-data pages into one value set; no range check happens here.
TTestDataPageValues TForm_Main::ReadTestDataPages() const {
  TTestDataPageValues v;
  v.L0 = Edit_L0->Value();
  v.S0 = Edit_S0->Value();
  v.VRSetpoint = Edit_VR_Setpoint->Value();
  v.VKSetpoint = Edit_VK_Setpoint->Value();
  v.ControlModeItem = RadioGroup_ControlMode->ItemIndex();
  v.SetF0 = CheckBox_SetF0->Checked();
  v.Sets0 = CheckBox_Sets0->Checked();
  v.Sets0Value = Edit_Sets0->Value();
  v.FLimitSetup = Edit_FLimitSetup->Value();
  v.ExitBruch = CheckBox_ExitBruch->Checked();
  v.ExitFChecked = CheckBox_ExitF->Checked();
  v.ExitF = Edit_ExitF->Value();
  v.ExitsChecked = CheckBox_Exits->Checked();
  v.Exits = Edit_Exits->Value();
  v.DriveBackItem = RadioGroup_DriveBack->ItemIndex();
  v.StartDriveItem = RadioGroup_StartDriveStatus->ItemIndex();
  v.HasCrossHead = CheckBox_HasCrossHead->Checked();
  v.RecordDriveBack = CheckBox_RecordDriveBack->Checked();
  v.DriveBackSpeed = Edit_DriveBackSpeed->Value();
  return v;
}

void TForm_Main::TestParamsFromGui() {
  // Accepted values are written into TestParam and FLimitSetup; the result flags each value that
  // was refused.
  const TRefusedPageValues refused =
      TestParamsFromPageValues(ReadTestDataPages(), Machine.TestParameters.TestParam, Machine.ForceLimits.FLimitSetup);
  // When nothing was refused, there is no message and no edit is reset.
  if (!refused.Any()) return;
  const TTestParameter& p = Machine.TestParameters.TestParam;
  if (refused.L0) ShowLastValue(*Edit_L0, p.L0);
  if (refused.S0) ShowLastValue(*Edit_S0, p.S0);
  if (refused.VRSetpoint) ShowLastValue(*Edit_VR_Setpoint, p.VRSetpoint);
  if (refused.VKSetpoint) ShowLastValue(*Edit_VK_Setpoint, p.VKSetpoint);
  if (refused.ExitF) ShowLastValue(*Edit_ExitF, p.ExitF);
  if (refused.Exits) ShowLastValue(*Edit_Exits, p.Exits);
  // The Sets0 edit falls back to SetS0Range of the record.
  if (refused.Sets0Value) ShowLastValue(*Edit_Sets0, p.SetS0Range);
  if (refused.FLimitSetup) ShowLastValue(*Edit_FLimitSetup, Machine.ForceLimits.FLimitSetup);
  if (refused.DriveBackSpeed) ShowLastValue(*Edit_DriveBackSpeed, p.DriveBackSpeed);
  // A single message covers all refused fields, for example three refused edits still produce one
  // message.
  ReportValueOutOfRange(Application());
}

// In this order: a changed start drive of item 0 selects "Kolbengeschw."
// through its click handler, over the test mode written first.
void TForm_Main::TestParamsToGui() {
  // All values, including the two label-enable flags, are derived from the stored record, so the
  // pages show only accepted values.
  const TTestDataPageValues v = PageValuesFromTestParams(Machine.TestParameters.TestParam, Machine.ForceLimits.FLimitSetup);
  RadioGroup_ControlMode->SetItemIndex(v.ControlModeItem);
  Edit_VR_Setpoint->SetValue(v.VRSetpoint);
  Edit_VK_Setpoint->SetValue(v.VKSetpoint);
  Label_VR_Setpoint->SetEnabled(v.VRLabelEnabled);
  CheckBox_ExitF->SetChecked(v.ExitFChecked);
  Edit_ExitF->SetValue(v.ExitF);
  CheckBox_Exits->SetChecked(v.ExitsChecked);
  Edit_Exits->SetValue(v.Exits);
  CheckBox_ExitBruch->SetChecked(v.ExitBruch);
  CheckBox_SetF0->SetChecked(v.SetF0);
  CheckBox_Sets0->SetChecked(v.Sets0);
  Edit_FLimitSetup->SetValue(v.FLimitSetup);
  Edit_Sets0->SetValue(v.Sets0Value);
  RadioGroup_StartDriveStatus->SetItemIndex(v.StartDriveItem);
  RadioGroup_DriveBack->SetItemIndex(v.DriveBackItem);
  Edit_DriveBackSpeed->SetValue(v.DriveBackSpeed);
  Label_DriveBackSpeed->SetEnabled(v.DriveBackSpeedLabelEnabled);
  CheckBox_RecordDriveBack->SetChecked(v.RecordDriveBack);
  Edit_L0->SetValue(v.L0);
  Edit_S0->SetValue(v.S0);
  CheckBox_HasCrossHead->SetChecked(v.HasCrossHead);
}

void TForm_Main::PageControl_VersuchsdatenChange(TObject*) {
  const TTabSheet* page = PageControl_Versuchsdaten->ActivePage();
  TFloatEdit* target = nullptr;
  // With no active page, an empty caption is passed; the switch has no case for it other than
  // ptNone.
  switch (PadTargetForTab(page ? page->Caption() : std::string())) {
    case ptDriveBackSpeed:
      target = Edit_DriveBackSpeed;
      break;
    case ptVRSetpoint:
      target = Edit_VR_Setpoint;
      break;
    case ptExitF:
      target = Edit_ExitF;
      break;
    case ptSets0:
      target = Edit_Sets0;
      break;
    case ptL0:
      target = Edit_L0;
      break;
    case ptNone:
      break;
  }
  if (!target) {
    // On a page with no target edit, the keypad is hidden if it exists.
    if (Form_NumKeyPad) Form_NumKeyPad->Hide();
    return;
  }
  if (Form_NumKeyPad) Form_NumKeyPad->Show();
  // Focus moves to the target only when the edit can take it.
  if (target->CanFocus()) target->SetFocus();
}

void TForm_Main::PageControl_VersuchsdatenChanging(TObject*, bool&) {}

// Shows the cross-head panel only when the cross-head box on the settings side is ticked.
void TForm_Main::TabSheet_VD_FahrenShow(TObject*) { Panel_HasCrossHead->SetVisible(CheckBox_CrossHead->Checked()); }

void TForm_Main::Edit_L0Change(TObject*) {
  // Checked on every change of the edit. A refused value puts the stored L0 back and reports it;
  // Edit_S0Change does the same for S0.
  if (TakeL0FromEdit(Machine.TestParameters.TestParam, Edit_L0->Value())) return;
  ShowLastValue(*Edit_L0, Machine.TestParameters.TestParam.L0);
  ReportValueOutOfRange(Application());
}

void TForm_Main::Edit_S0Change(TObject*) {
  if (TakeS0FromEdit(Machine.TestParameters.TestParam, Edit_S0->Value())) return;
  ShowLastValue(*Edit_S0, Machine.TestParameters.TestParam.S0);
  ReportValueOutOfRange(Application());
}

void TForm_Main::RadioGroup_StartDriveStatusClick(TObject*) {
  // A manual start drive forces the manual test mode; every other item leaves the test mode as it
  // is.
  if (RadioGroup_StartDriveStatus->ItemIndex() == tdmManual) RadioGroup_ControlMode->SetItemIndex(tmManual);
}

void TForm_Main::RadioGroup_DriveBackClick(TObject*) {}

// The Sets0 value edit is shown only while its checkbox is ticked.
void TForm_Main::CheckBox_Sets0Change(TObject*) { Edit_Sets0->SetVisible(CheckBox_Sets0->Checked()); }

void TForm_Main::CheckBox_ExitFChange(TObject*) {}

void TForm_Main::CheckBox_ExitsChange(TObject*) {}

void TForm_Main::CheckBox_ExitBruchChange(TObject*) {}
