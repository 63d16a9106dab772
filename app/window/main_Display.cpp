// One-second timer and display: the slow work of every second, the values
// shown, the full refresh after a change of state, the message list, and
// every helper that shows the machine: lamps, path bar, test buttons,
// replay panel, speed bar and the failure dialog.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "app/machine/OperatorSteps.h"
#include "app/machine/TestParameters.h"
#include "app/machine/UdpMessages.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "utilities/Rounding.h"

// The machine's second tick runs first, so the frame count and camera change it returns are
// current before anything is shown. The full refresh follows only when the state-changed flag is
// set. The slow register broadcast comes last, after the display is up to date.
void TForm_Main::Timer_SecTimer(TObject*) {
  const TSecondTick second = steps::SecondTick(Machine, ReplaySnapshot());
  if (second.CameraAddressChanged) {
    AppendMessage(CameraAddressLine(Machine.PCLink.CameraIP));
    AppendMessage(CameraVersionLine(Machine.PCLink.CameraVersion));
  }

  StringGrid_Debug->SetCells(1, diagSerial, std::to_string(second.FrameCount));
  StringGrid_Debug->SetCells(1, diagSX, DisplayFixed(Machine.RegisterTable[regCameraValue], 3));
  // Rows diagSoftVersion through diagHandWheelSpeed inclusive are filled, indexing DiagText with
  // the same row constants as the grid rows.
  for (int row = diagSoftVersion; row <= diagHandWheelSpeed; ++row) StringGrid_Debug->SetCells(1, row, Machine.Measurement.DiagText[row]);

  const TLinkPanels panels = LinkPanelsForFrameCount(second.FrameCount);
  Panel_MsgNoContact->SetVisible(panels.NoContact);
  // This must come after the no-contact panel is set, because ShowSimulationPanel reads
  // Panel_MsgNoContact->Visible().
  ShowSimulationPanel();
  Panel_MsgBadContact->SetVisible(panels.BadContact);
  Panel_MsgFMax->SetVisible(Machine.ForceLimits.ForceOverMax);

  DisplayValues();
  if (Machine.Display.StateChanged) RefreshDisplay();
  if (SlowBroadcastActive(Machine.PCLink)) SendRegisters(urRegisterTableSlow);
}

void TForm_Main::DisplayValues() {
  AnalogMeter_F->SetValue(std::fabs(Machine.Measurement.Force));
  Panel_sVal->SetCaption(DisplayFixed(Machine.Measurement.Path, 3));
  Panel_smaxval->SetCaption(DisplayFixed(Machine.Measurement.PathMax, 3));
  Panel_Fval->SetCaption(DisplayFixed(Machine.Measurement.Force, 2));
  Panel_Fmaxval->SetCaption(DisplayFixed(Machine.Measurement.ForceMax, 2));

  // Six manual drive controls follow one rule. BitBtn_OpenSchalt then copies BitBtn_Open's state,
  // which was just set in the loop, so the two open buttons always match.
  const bool manual = ManualDriveControlsEnabled(Machine.TestSequence.TestRunning, Machine.TestParameters.TestParam.StartDriveMode);
  for (TControl* c : std::initializer_list<TControl*>{BitBtn_Close, BitBtn_CloseSchalt, BitBtn_Speedplus,
                                                      BitBtn_SpeedMinus, GroupBox_Speed, BitBtn_Open}) {
    c->SetEnabled(manual);
  }
  BitBtn_OpenSchalt->SetEnabled(BitBtn_Open->Enabled());

  // A code of 0 adds nothing. A nonzero code goes through AddMessage, which also shows the fatal
  // panel.
  if (const std::uint16_t code = Machine.Measurement.TakeConverterCode(); code > 0) AddMessage(ConverterFaultLine(code));
  Button_szero->SetColor(Machine.TestSequence.AutoZeroPath ? clYellow : clDefault);
  UpdateSBar();
  // The drive-back recording button with its seconds, every second.
  ShowTestButtons();
  Panel_CrossHead->SetVisible(CrossHeadInUse(Machine.TestParameters.TestParam.HasCrossHead) && CheckBox_CrossHead->Checked());
}

// The registers are refreshed from the camera controls before any panel is shown.
void TForm_Main::RefreshDisplay() {
  steps::RefreshRegisters(Machine, CameraBitsOfControls(), CameraBorderOfControls());

  const bool pathEndInTest = Machine.TestSequence.TestRunning && Machine.TestParameters.TestParam.Exits > 0;
  Panel_sBar->SetVisible(Panel_MsgMove->Visible() || pathEndInTest);
  if (Panel_sBar->Visible()) {
    // While the drive moves down, the bar caption sits at the top and the destination label at the
    // bottom; otherwise the two labels swap places.
    TLabel* top = Panel_LightDown->Visible() ? Label_sbarcaption : Label_sdest;
    TLabel* bottom = top == Label_sdest ? Label_sbarcaption : Label_sdest;
    top->SetTop(0);
    bottom->SetTop(Panel_sBar->Height() - bottom->Height());
    // The length is the impulse difference, taken in 64 bits, times the length per impulse times
    // 0.001. For example, stop 12000, start 2000 and 5 per impulse give 10000 × 5 × 0.001 = 50.0.
    // During a test with a path exit, |Exits| is shown instead.
    const double moveLength = static_cast<double>(static_cast<std::int64_t>(Machine.Positioning.StopPoint) - Machine.Positioning.StartImpulses) *
                              static_cast<double>(Machine.Measurement.LengthPerImpAbs()) * 0.001;
    Label_sdest->SetCaption(DisplayFixed(pathEndInTest ? std::fabs(Machine.TestParameters.TestParam.Exits) : moveLength, 1));
  }

  ShowTestButtons();

  // The force-check panels show only for a nonzero limit, but the caption is written even while
  // they are hidden.
  const bool limited = std::fabs(Machine.ForceLimits.ForceLimit) > 0;
  Panel_ForceCheck->SetVisible(limited);
  Panel_ForceCheckVal->SetVisible(limited);
  Panel_ForceCheckVal->SetCaption(DisplayFixed(Machine.ForceLimits.ForceLimit, 2));
  // The meter's high zone changes only when a zone is returned; otherwise it keeps its previous
  // zone and colour.
  if (const auto zone = ForceLimitHighZone(Machine.ForceLimits.ForceLimit, AnalogMeter_F->Max(), Edit_MaximumForce->Value())) {
    AnalogMeter_F->SetHighZone(zone->StartPercent);
    AnalogMeter_F->SetHighZoneColor(zone->Colour == TZoneColour::Yellow ? clYellow : clRed);
  }

  TestParamsToGui();

  Panel_MsgInTest->SetVisible(Machine.TestParameters.TestParamsValid);
  Panel_MsgInTest->SetColor(Machine.TestSequence.TestRunning ? clYellow : clLime);
  Panel_MsgTestExt->SetVisible(Machine.TestParameters.TestParamsFromPC && Machine.TestParameters.TestParamsValid);

  Panel_ControlVal->SetCaption(std::to_string(RoundToInt32(Machine.Control.ControlSetpoint)));
  Panel_ControlVal->SetVisible(Machine.Control.ControlMode != cmNoControl);
  Button_ControlerOff->SetVisible(Machine.Control.ControlMode != cmNoControl);
  ComboBox_ControlMode->SetItemIndex(Machine.Control.ControlMode);

  GroupBox_Fuehlrad->SetVisible(Panel_FRAD->Visible());
  Panel_FRAD->SetColor(CheckBox_FuehlradActivate->Checked() ? clLime : clRed);
}

// Inserts the text into the message list and raises the fatal panel. AppendMessage instead appends
// without touching that panel.
void TForm_Main::AddMessage(const std::string& Text) {
  Panel_MsgFatal->SetVisible(true);
  Machine.Display.Messages.Insert(Text);
  ShowMessages();
}

void TForm_Main::AppendMessage(const std::string& Text) {
  Machine.Display.Messages.Append(Text);
  ShowMessages();
}

void TForm_Main::ShowMessages() {
  TStringList& lines = Memo_Messages->Lines();
  // The memo is rebuilt from Machine.Display.Messages on every call. The update brackets keep it
  // from redrawing on each line.
  lines.BeginUpdate();
  lines.Clear();
  for (const std::string& line : Machine.Display.Messages.Lines()) lines.Add(line);
  lines.EndUpdate();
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
  // The colour turns red when |Force| exceeds the limit and is yellow otherwise. The second panel
  // copies that colour rather than testing again.
  Panel_ForceCheckVal->SetColor(std::fabs(Machine.Measurement.Force) > Machine.ForceLimits.ForceLimit ? clRed : clYellow);
  Panel_ForceCheck->SetColor(Panel_ForceCheckVal->Color());
}

void TForm_Main::UpdateSBar() {
  const bool moveRuns = Panel_MsgMove->Visible();
  // This repeats RefreshDisplay's visibility rule, since the move lamp may have changed since the
  // last refresh.
  Panel_sBar->SetVisible(moveRuns || (Machine.TestSequence.TestRunning && Machine.TestParameters.TestParam.Exits > 0.0f));
  if (!Panel_sBar->Visible()) return;
  const int h = Shape_s->Height();
  const std::int32_t p = PathBarOffset(moveRuns, MoveImpulsesNow(), Machine.Positioning.StartImpulses, Machine.Positioning.MoveImpulses, Machine.Measurement.Path, Machine.TestParameters.TestParam.Exits, h);
  const int base = Shape_s->Top() - 3;
  // The triangle sits 3 above the bar's top. While moving down it goes down by the offset p;
  // otherwise it is placed up from the bar's bottom by |p|.
  Shape_Triangle->SetTop(Panel_LightDown->Visible() ? base + p : base + h - std::abs(p));
}

void TForm_Main::ShowTestButtons() {
  const TTestControlsView v = TestControlsView(Machine.TestSequence, Machine.Control.Approaching, Machine.TestParameters.TestParam.TestMode, Machine.Display.Blink);
  BitBtn_Start->SetEnabled(v.StartEnabled);
  BitBtn_Pause->SetEnabled(v.PauseEnabled);
  BitBtn_Stop->SetEnabled(v.StopEnabled);
  Button_TestSetup->SetVisible(v.TestSetupVisible);
  BitBtn_RecordDriveBack->SetVisible(v.RecordButtonVisible);
  // The caption with the countdown is only rewritten while the button is visible.
  if (v.RecordButtonVisible) BitBtn_RecordDriveBack->SetCaption(RecordButtonCaption(Machine.TestSequence.ForceExitCountdown));
}

void TForm_Main::ShowSimulationPanel() {
  Panel_MsgSimulate->SetVisible(
      SimulationPanelShown(RadioGroup_SimulationEnabled->ItemIndex(), Panel_MsgNoContact->Visible(), Machine.Simulation.Simulating));
  Panel_MsgSimulate->SetColor(Machine.Simulation.Simulating ? clYellow : clLime);
  Panel_MsgSimulate->SetCaption(SimulationPanelCaption(Machine.Simulation));
}

void TForm_Main::ShowSpeedBar() { Shape_Speed->SetTop(Machine.PumpSpeed.BarTop); }

// Env.ShowException takes precedence over the application's handler. With neither one available,
// nothing is reported.
void TForm_Main::ReportFailure(std::exception_ptr failure) {
  if (Env.ShowException) {
    Env.ShowException(failure);
  } else if (TApplication* application = Application()) {
    application->HandleException(failure);
  }
}
