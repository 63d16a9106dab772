// Program start-up inside the main window's creation.
#include <cstdlib>
#include <filesystem>

#include "app/machine/LeftoverFiles.h"
#include "app/machine/OperatorSteps.h"
#include "app/machine/TestParamFiles.h"
#include "app/window/FormDescription.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "controllers/PIDControler.h"
#include "devicelink/ZIMP_Serial.h"
#include "devicelink/ZIMP_UDP.h"
#include "platform/IniFile.h"

namespace {

constexpr int DesignClientWidth = 805;
constexpr int DesignClientHeight = 478;
constexpr std::uint32_t SerialBaudRate = 115200;

// Labels of the diagnosis grid rows 1 to 14 (column 0).
const char* const DiagnosisRowLabels[] = {
    "Serial (b/s)", "Soft. Version", "AD Version", "Meas. Rate", "Sampling", "SamplingExt", "ADValExt0",
    "ADValExt1",    "TruloStat",     "s_HI",       "s_LO",       "FuehlDir", "FuehlSpd",    "SX mm",
};

// Gives the folder of the program file with a trailing '/': for "/opt/app/kx" that is "/opt/app/".
// A bare name such as "kx" has no parent part, so the current directory is used.
std::string ProgramFolderOf(const std::string& programFile) {
  std::filesystem::path folder = std::filesystem::path(programFile).parent_path();
  if (folder.empty()) folder = std::filesystem::current_path();
  std::string text = folder.string();
  if (text.back() != '/') text += '/';
  return text;
}

}  // namespace

TForm_Main::TForm_Main(TComponent* AOwner, TProgramEnvironment environment)
    : TForm(AOwner), Env(std::move(environment)) {
  ApplyWindowProperties();
  ControlsByName = BuildMainWindow(*this);
  // Maps each layout timer's name to the timer through its member pointer. This works only after
  // BuildMainWindow has created those timers.
  for (const TTimerDesc& timer : TFormMainLayout::Timers()) TimersByName[timer.Name] = this->*timer.Field;
  TakeSpeedBarFromLayout();
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) { FormMouseMove(Sender, Shift, X, Y); };
  // A failure anywhere in FormCreate is reported here and not thrown out of the constructor, so
  // the window object still exists afterwards.
  try {
    OnCreate(this);
  } catch (...) {
    ReportFailure(std::current_exception());
  }
}

// Clears the flag that handlersLive_ points to as the window goes; anything still holding that
// flag then reads false.
TForm_Main::~TForm_Main() { *handlersLive_ = false; }

void TForm_Main::ApplyWindowProperties() {
  SetName("Form_Main");
  SetCaption("kolvanta");
  SetBorderStyle(bsNone);
  SetCursor(crNone);
  SetKeyPreview(true);
  Font().SetName("Noto Mono");
  Font().SetPitch(fpFixed);
  Font().SetColor(clBlack);
  Font().SetHeight(-DefaultFontHeight);
  SetBounds(0, 0, DesignClientWidth, DesignClientHeight);
}

void TForm_Main::FormCreate(TObject*) {
  // Holds a failure of the settings load so it can be raised only after the remaining start-up
  // steps and the maximise have run.
  std::exception_ptr loadFailure;
  try {
    RemoveLeftoverWriteFiles(ProgramFolderOf(Env.ProgramFile) + kTestParamFolder);
    // The log memo appears only when UpdateIniFile returns true. It then fills the client area, is
    // brought to the front, and the factory settings are retired.
    Memo_Log->SetVisible(UpdateIniFile("kx.ini", "update_kx.ini"));
    if (Memo_Log->Visible()) {
      Memo_Log->SetAlign(alClient);
      BringToFront(Memo_Log);
      RetireFactorySettingsAfterMerge();
    }
    Machine.Display.AskForRefresh();
    SetLeft(0);
    SetTop(0);
    Machine.Measurement.ResetMaxValues();
    OpenSerialLink();
    ControllerOwned = std::make_unique<TPIDControler>(this);
    // A non-owning alias; ControllerOwned keeps the controller alive for as long as the window
    // lives.
    Controller = ControllerOwned.get();
    ResetMachineState();
    LabelDiagnosisGrid();
    TabSheet_ConfigPassword->SetTabVisible(false);
    TabSheet_setup->SetTabVisible(false);
    UDPLink = new TZIMP_UDP(this);
    UDPLink->OnAdvDataIn = [this](TObject* Sender) { UDPAdvDataIn(Sender); };
    // A value that the settings page rejects is reported once start-up has
    // run to its end, so the machine never runs on half-loaded settings.
    try {
      Button_LoadClick(this);
    } catch (const EIniFileError&) {
      Machine.Settings.NoteFileUnreadable();  // an existing file that could not be read
      loadFailure = std::current_exception();
    } catch (...) {
      loadFailure = std::current_exception();
    }
    // These three calls run after the settings load whether it succeeded or failed.
    SetForceLimit(10.0f);
    SetForceRange(1);
    Button_SelfTestClick(this);
    Machine.Simulation.SimLines.Clear();
    SetFileListFolders();
    ReadOwnIP();
    RadioGroup_Auswertung->SetItemIndex(0);
  } catch (...) {
    // On any other failure the window is still maximised and merge errors are still reported
    // before the exception goes on to the constructor's catch.
    SetWindowState(wsMaximized);
    ReportUpdateMergeErrors();
    throw;
  }
  SetWindowState(wsMaximized);
  ReportUpdateMergeErrors();  // a failed merge stops no start-up
  // Raised last, so it reaches the constructor's handler only after the window is fully set up.
  if (loadFailure) std::rethrow_exception(loadFailure);
}

// A device that cannot be opened is reported, and start-up goes on with the
// link closed: it then stays disabled, and sends on it do nothing.
void TForm_Main::OpenSerialLink() {
  // The link and its data handler exist even when opening fails; only SetEnabled(true) is skipped
  // then.
  SerialLink = new TZIMP_Serial(this);
  SerialLink->OnAdvDataIn = [this](TObject* Sender) { SerialAdvDataIn(Sender); };
  try {
    SerialLink->SetPort(Env.SerialDevice);
    SerialLink->UART()->SetBaudRate(SerialBaudRate);
  } catch (...) {
    ReportFailure(std::current_exception());
    return;
  }
  SerialLink->SetEnabled(true);
}

void TForm_Main::LabelDiagnosisGrid() {
  StringGrid_Debug->SetColWidths(0, 90);
  // The 14 labels fill rows 1 to 14 of column 0; row 0 is left untouched.
  int row = 1;
  for (const char* label : DiagnosisRowLabels) StringGrid_Debug->SetCells(0, row++, label);
}

void TForm_Main::SetFileListFolders() {
  // ProgramDir is set here, after the settings load; the simulation file loader later takes its
  // files from it.
  ProgramDir = ProgramFolderOf(Env.ProgramFile);
  FileListBox_Tab->SetDirectory(ProgramDir);
  FileListBox_Speichern->SetDirectory(ProgramDir + "test");
  // The load list shows the very folder the save list was given, the "test" folder beside the
  // program.
  FileListBox_Laden->SetDirectory(FileListBox_Speichern->Directory());
}

void TForm_Main::ResetMachineState() {
  // Runs through RunStep so the reset's device records go out during the step; the Test page is
  // made active only after that.
  RunStep([&](TStepEffects& effects) { steps::ResetMachineState(Machine, DriveSnapshot(), effects); });
  PageControl1->SetActivePage(TabSheet_Test);
}
