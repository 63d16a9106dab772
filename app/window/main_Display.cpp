// One-second timer and display: the slow work of every second, the values
// shown, the full refresh after a change of state, and the message list.

#include <cmath>
#include <cstdint>

#include "app/machine/TestParameters.h"
#include "app/machine/UdpMessages.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "utilities/Rounding.h"

void TForm_Main::Timer_SecTimer(TObject*) {
  SimulationStep();
  PeerWatchdogStep();
  if (CameraIP != CameraIPShown) {
    CameraIPShown = CameraIP;
    AppendMessage(CameraAddressLine(CameraIP));
    AppendMessage(CameraVersionLine(CameraVersion));
  }
  Blink = !Blink;

  StringGrid_Debug->SetCells(1, diagSerial, std::to_string(FrameCount));
  StringGrid_Debug->SetCells(1, diagSX, DisplayFixed(RegisterTable[regCameraValue], 3));
  for (int row = diagSoftVersion; row <= diagHandWheelSpeed; ++row) StringGrid_Debug->SetCells(1, row, DiagText[row]);

  const TLinkPanels panels = LinkPanelsForFrameCount(FrameCount);
  Panel_MsgNoContact->SetVisible(panels.NoContact);
  ShowSimulationPanel();
  Panel_MsgBadContact->SetVisible(panels.BadContact);
  Panel_MsgFMax->SetVisible(ForceOverMax);
  FrameCount = 0;

  DisplayValues();
  if (StateChanged) RefreshDisplay();
  if (SlowBroadcastActive(*this)) SendRegisters(urRegisterTableSlow);
}

void TForm_Main::DisplayValues() {
  AnalogMeter_F->SetValue(std::fabs(Force));
  Panel_sVal->SetCaption(DisplayFixed(Path, 3));
  Panel_smaxval->SetCaption(DisplayFixed(PathMax, 3));
  Panel_Fval->SetCaption(DisplayFixed(Force, 2));
  Panel_Fmaxval->SetCaption(DisplayFixed(ForceMax, 2));

  const bool manual = ManualDriveControlsEnabled(TestRunning, TestParam.StartDriveMode);
  for (TControl* c : std::initializer_list<TControl*>{BitBtn_Close, BitBtn_CloseSchalt, BitBtn_Speedplus,
                                                      BitBtn_SpeedMinus, GroupBox_Speed, BitBtn_Open}) {
    c->SetEnabled(manual);
  }
  BitBtn_OpenSchalt->SetEnabled(BitBtn_Open->Enabled());

  if (ConverterCode > 0) {
    AddMessage(ConverterFaultLine(ConverterCode));
    ConverterCode = 0;
  }
  Button_szero->SetColor(AutoZeroPath ? clYellow : clDefault);
  UpdateSBar();
  // The drive-back recording button with its seconds, every second.
  ShowTestButtons();
  Panel_CrossHead->SetVisible(CrossHeadInUse(TestParam.HasCrossHead) && CheckBox_CrossHead->Checked());
}

void TForm_Main::RefreshDisplay() {
  StateChanged = false;

  std::array<bool, 7> recordItems{};
  const int items = std::min<int>(CheckGroup_KAMSpeichern->Items().Count(), static_cast<int>(recordItems.size()));
  for (int item = 0; item < items; ++item) recordItems[static_cast<std::size_t>(item)] = CheckGroup_KAMSpeichern->Checked(item);
  StoreRegisterBits(RegisterTable[regCameraBits], CameraBits(recordItems, RadioGroup_KameraMessFunktion->ItemIndex(),
                                                             RadioGroup_Auswertung->ItemIndex()));
  RegisterTable[regL0] = TestParam.L0;
  RegisterTable[regS0] = TestParam.S0;
  RegisterTable[regCameraBorder] = CameraBorder(ScrollBar_borderx->Position(), ScrollBar_bordery->Position());

  const bool pathEndInTest = TestRunning && TestParam.Exits > 0;
  Panel_sBar->SetVisible(Panel_MsgMove->Visible() || pathEndInTest);
  if (Panel_sBar->Visible()) {
    TLabel* top = Panel_LightDown->Visible() ? Label_sbarcaption : Label_sdest;
    TLabel* bottom = top == Label_sdest ? Label_sbarcaption : Label_sdest;
    top->SetTop(0);
    bottom->SetTop(Panel_sBar->Height() - bottom->Height());
    const double moveLength = static_cast<double>(static_cast<std::int64_t>(StopPoint) - StartImpulses) *
                              static_cast<double>(LengthPerImpAbs()) * 0.001;
    Label_sdest->SetCaption(DisplayFixed(pathEndInTest ? std::fabs(TestParam.Exits) : moveLength, 1));
  }

  ShowTestButtons();

  const bool limited = std::fabs(ForceLimit) > 0;
  Panel_ForceCheck->SetVisible(limited);
  Panel_ForceCheckVal->SetVisible(limited);
  Panel_ForceCheckVal->SetCaption(DisplayFixed(ForceLimit, 2));
  if (const auto zone = ForceLimitHighZone(ForceLimit, AnalogMeter_F->Max(), Edit_MaximumForce->Value())) {
    AnalogMeter_F->SetHighZone(zone->StartPercent);
    AnalogMeter_F->SetHighZoneColor(zone->Colour == TZoneColour::Yellow ? clYellow : clRed);
  }

  TestParamsToGui();

  Panel_MsgInTest->SetVisible(TestParamsValid);
  Panel_MsgInTest->SetColor(TestRunning ? clYellow : clLime);
  Panel_MsgTestExt->SetVisible(TestParamsFromPC && TestParamsValid);

  Panel_ControlVal->SetCaption(std::to_string(RoundToInt32(ControlSetpoint)));
  Panel_ControlVal->SetVisible(ControlMode != cmNoControl);
  Button_ControlerOff->SetVisible(ControlMode != cmNoControl);
  ComboBox_ControlMode->SetItemIndex(ControlMode);

  GroupBox_Fuehlrad->SetVisible(Panel_FRAD->Visible());
  Panel_FRAD->SetColor(CheckBox_FuehlradActivate->Checked() ? clLime : clRed);
}

void TForm_Main::AddMessage(const std::string& Text) {
  Panel_MsgFatal->SetVisible(true);
  Messages.Insert(Text);
  ShowMessages();
}

void TForm_Main::AppendMessage(const std::string& Text) {
  Messages.Append(Text);
  ShowMessages();
}

void TForm_Main::ShowMessages() {
  TStringList& lines = Memo_Messages->Lines();
  lines.BeginUpdate();
  lines.Clear();
  for (const std::string& line : Messages.Lines()) lines.Add(line);
  lines.EndUpdate();
}
