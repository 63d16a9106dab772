#pragma once

// The main window: every control of the operator screen, the links and
// timers, and the glue between them and the machine. The window holds the
// machine (one private TMachine of plain concern structs, app/machine) and
// hands it to the machine's rules and steps with a snapshot of what its
// controls say; it carries out what the steps decide. The window's methods
// are split over files by concern (main_<Section>.cpp), all of them parts
// of this one class.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/machine/CommandBits.h"
#include "app/machine/CommandWordSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/ControlModeSteps.h"
#include "app/machine/ControlModes.h"
#include "app/machine/DerivedValues.h"
#include "app/machine/DeviceRecords.h"
#include "app/machine/DriveSteps.h"
#include "app/machine/Display.h"
#include "app/machine/DriveState.h"
#include "app/machine/FileListTouch.h"
#include "app/machine/ForceLimits.h"
#include "app/machine/HandWheel.h"
#include "app/machine/LinkSupervision.h"
#include "app/machine/MainLoopSteps.h"
#include "app/machine/MachineTypes.h"
#include "app/machine/PCLink.h"
#include "app/machine/Measurement.h"
#include "app/machine/NetworkSetup.h"
#include "app/machine/Pages.h"
#include "app/machine/Positioning.h"
#include "app/machine/PositioningSteps.h"
#include "app/machine/ReplaySteps.h"
#include "app/machine/PumpSpeed.h"
#include "app/machine/RecordSteps.h"
#include "app/machine/RegisterTable.h"
#include "app/machine/Simulation.h"
#include "app/machine/TestParameters.h"
#include "app/machine/TestSequence.h"
#include "app/machine/TestSequenceSteps.h"
#include "app/window/ProgramEnvironment.h"
#include "platform/Timer.h"
#include "platform/ui/Forms.h"

class TZIMP_Serial;
class TZIMP_UDP;
class TPIDControler;
class TForm_NumKeypad;

// Controls of the widget layer.
class TControl;
class TPanel;
class TButton;
class TBitBtn;
class TLabel;
class TEdit;
class TMemo;
class TCheckBox;
class TRadioGroup;
class TCheckGroup;
class TGroupBox;
class TComboBox;
class TPageControl;
class TTabSheet;
class TStringGrid;
class TTrackBar;
class TScrollBar;
class TShape;
class TFileListBox;
class TOpenDialog;
class TIntEdit;
class TFloatEdit;
class TAnalogMeter;

class TForm_Main : public TForm {
 public:
  // Builds the window from its form description and runs FormCreate, as the
  // creation of the window does. The owner is the application; a failure
  // of FormCreate goes to its exception dialog, the window stays.
  TForm_Main(TComponent* AOwner, TProgramEnvironment environment);
  ~TForm_Main() override;

  const TProgramEnvironment& Environment() const { return Env; }
  // The number pad window, which the program entry creates after this one.
  void SetNumKeypad(TForm_NumKeypad* numKeypad) { Form_NumKeyPad = numKeypad; }
  // A control of the form description by its name (nullptr when unknown).
  TControl* FindControl(const std::string& name) const;
  // A control or timer of the form description by its name and kind
  // (nullptr when unknown or of another kind).
  template <typename TKind>
  TKind* FindControl(const std::string& name) const {
    return dynamic_cast<TKind*>(FindComponentByName(name));
  }
  TComponent* FindComponentByName(const std::string& name) const;
  // True until the window starts to go: control events bound to its
  // methods stop reaching them while its controls are freed.
  std::shared_ptr<const bool> HandlersLive() const { return handlersLive_; }

  // ======================================================================
  // Start-up and exit (main_Startup.cpp)
  // ======================================================================
  void FormCreate(TObject* Sender);
  virtual void ResetMachineState();
  virtual void EmptyMethod2() {}
  virtual void EmptyMethod3() {}

  // ======================================================================
  // Machine state: maxima (main_MachineState.cpp)
  // ======================================================================
  void Button_smaxzeroClick(TObject* Sender);
  void Button_FmaxzeroClick(TObject* Sender);

  // ======================================================================
  // Device records as they arrive (main_DeviceRecords.cpp)
  // ======================================================================
  void SerialAdvDataIn(TObject* Sender);

  // ======================================================================
  // Every record the window sends (main_Sends.cpp)
  // ======================================================================
  void SendDriveCommand();
  void SendCommand(std::uint8_t Cmd, std::uint8_t P1, std::int16_t P2);
  void ZeroForce();
  void SendAnalogCommand(std::int32_t Channel);
  void SendCommand32();
  // The serial link has its port open; sends without one do nothing.
  bool SerialPortOpen() const;
  // Broadcasts the register table as message Kind 1 or 2 while the link is on.
  void SendRegisters(std::uint8_t Kind);

  // ======================================================================
  // Settings file (main_Settings.cpp)
  // ======================================================================
  void Button_LoadClick(TObject* Sender);
  void Button_SaveClick(TObject* Sender);
  void Button_DefaultClick(TObject* Sender);
  void LoadSettings(const std::string& FileName);
  bool SaveSettings(const std::string& FileName);
  // The settings password, held only in its stored form in PasswordHash.
  bool SettingsPasswordSet() const;
  bool SettingsPasswordMatches(std::int32_t Entered) const;

  // ======================================================================
  // Update merge (main_UpdateMerge.cpp)
  // ======================================================================
  // Merges updateFile into iniFile; true when a merge took place (its log
  // is then in Memo_Log).
  bool UpdateIniFile(const std::string& iniFile, const std::string& updateFile);
  // The self test's factory copy: true when "default.ini" exists afterwards.
  bool EnsureDefaultIni();
  // After a merge that completed and kept its update file: "default.ini" retired.
  void RetireFactorySettingsAfterMerge();
  // What went wrong in the merge, reported once start-up has run to its end.
  void ReportUpdateMergeErrors();

  // ======================================================================
  // Main loop (main_MainLoop.cpp)
  // ======================================================================
  void Timer_100msTimer(TObject* Sender);

  // ======================================================================
  // Pump speed and speed bar (main_PumpSpeed.cpp)
  // ======================================================================
  float GetSpeed();
  void SetSpeed(float Speed);
  void Timer_ActionTimer(TObject* Sender);
  void GroupBox_SpeedMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void GroupBox_SpeedMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void GroupBox_SpeedMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn_SpeedplusClick(TObject* Sender);
  void BitBtn_SpeedMinusClick(TObject* Sender);
  void SetSpeedDisplay(float x);
  // Schedules act:: kinds for the 1 ms action timer.
  void ScheduleAction(std::uint32_t mask);

  // ======================================================================
  // Drive directions, reference switches and the halt (main_Drive.cpp)
  // ======================================================================
  void StopDrive();
  void BitBtn_HaltClick(TObject* Sender);
  void Button_HaltClick(TObject* Sender);
  void BitBtn_CloseSchaltClick(TObject* Sender);
  void itBtn_CloseSchaltMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn_CloseClick(TObject* Sender);
  void BitBtn_CloseMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn_CloseMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn_OpenMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn_OpenMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn_OpenSchaltMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DriveUp();
  void DriveDown();
  // A drive up or down, as the operator, the PC or a move starts it.
  void DriveTowards(TDriveStatus Dir);
  void DriveUp2();    // same as DriveUp; nothing calls it
  void DriveDown2();  // same as DriveDown; nothing calls it
  void DriveCloseOpen(bool Close);
  // The way a close (or open) moves the piston, as tool and cross-head set it.
  TDriveStatus CloseOpenDirection(bool Close) const;
  bool DirectionAllowed(TDriveStatus Dir);
  void RefPointHit();

  // ======================================================================
  // Positioning moves (main_Positioning.cpp)
  // ======================================================================
  void Button_Drive10mmUpClick(TObject* Sender);
  void Button_Drive10mmDownClick(TObject* Sender);
  void DriveDistance(bool Up, float D);
  // The tick runs the machine's steps of these two names.
  void CheckPositioning();
  void PositioningFinished();

  // ======================================================================
  // Force limit, force range, calibration and zeroing (main_ForceLimit.cpp)
  // ======================================================================
  void SetForceLimit(float X);
  void SetForceRange(std::int32_t N);
  void Button_FzeroClick(TObject* Sender);
  void Button_szeroClick(TObject* Sender);
  void Button_CalibrateClick(TObject* Sender);
  void AnalogMeter_FMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void AnalogMeter_FMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void AnalogMeter_FMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // ======================================================================
  // Hand wheel (main_HandWheel.cpp)
  // ======================================================================
  void Panel_MsgBadContactClick(TObject* Sender);
  void CheckBox_FuehlradTestClick(TObject* Sender);
  void TrackBar_FuehlradChange(TObject* Sender);

  // ======================================================================
  // Control modes (main_ControlModes.cpp)
  // ======================================================================
  void SetControlMode(TControlMode Mode);
  void Button_ControlerOffClick(TObject* Sender);
  // Starts a mode with its set point; 0 switches the control off.
  void StartForceControl(float F);
  void StartVRControl(float VR);
  void StartVAControl(float V);
  // One 100 ms step of the active mode; the main loop's tick runs the
  // machine's steps of these names.
  void ForceControlStep();
  void VRControlStep();
  void RateControlStep();
  // The distance mode; nothing in the program starts it.
  void StartDistanceControl(float x);
  void DistanceControlStep();
  // What the steps, the starts, the approach and a pause's force hold read:
  // the device's values, the replayed ones only while it is silent
  // (main_Snapshots.cpp).
  TControlValues ControlValues() const;

  // ======================================================================
  // Test sequence (main_TestSequence.cpp)
  // ======================================================================
  void StartTest();
  // The tick and the command word run the machine's steps of these names;
  // the window's own (its buttons) run them as steps of their own.
  void CheckTestEnd();  // every 100 ms while a test runs
  void StopTest();
  void StopDriveBackRecording();
  void YieldReached();
  void PauseTest();
  void ContinueTest();
  void BitBtn_StartClick(TObject* Sender);
  void BitBtn_PauseClick(TObject* Sender);
  void BitBtn_StopClick(TObject* Sender);
  void BitBtn_YieldClick(TObject* Sender);
  void BitBtn_RecordDriveBackClick(TObject* Sender);
  void BitBtn_FotoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn_FotoMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // ======================================================================
  // Simulation replay (main_Simulation.cpp)
  // ======================================================================
  void Panel_MsgSimulateClick(TObject* Sender);
  void Button_SelSimFileClick(TObject* Sender);
  void FileListBox_TabClick(TObject* Sender);
  // One replay second; the one-second tick runs the machine's replay step.
  void SimulationStep();
  // One slice of the replay file that loads; the replay starts once it is whole.
  void Timer_SimFileLoadTimer(TObject* Sender);
  // The position a positioning move measures itself by.
  std::int32_t MoveImpulsesNow() const { return steps::MoveImpulsesNow(Machine); }

  // ======================================================================
  // PC and camera link (main_PCLink.cpp)
  // ======================================================================
  void UDPAdvDataIn(TObject* Sender);
  // Acts on the command word after every register write of the PC.
  void ProcessCommandWord();

  // ======================================================================
  // One-second timer and display (main_Display.cpp)
  // ======================================================================
  void Timer_SecTimer(TObject* Sender);
  void DisplayValues();
  void RefreshDisplay();
  // The test page's buttons and the recording caption as the state has
  // them; the one-second refresh shows them.
  void ShowTestButtons();
  void UpdateSBar();
  // Visibility, colour and caption of Panel_MsgSimulate, after the no-contact panel.
  void ShowSimulationPanel();
  // Shows "Fataler Fehler" and puts Text at the top of the message list.
  void AddMessage(const std::string& Text);
  // Appends a line at the end of the message list.
  void AppendMessage(const std::string& Text);

  // ======================================================================
  // Self test (main_SelfTest.cpp)
  // ======================================================================
  void Button_SelfTestClick(TObject* Sender);
  void Timer_10sTimer(TObject* Sender);
  void ReadOwnIP();

  // ======================================================================
  // Network set-up (main_Network.cpp)
  // ======================================================================
  void Button_RestartClick(TObject* Sender);
  void WriteDhcpcdConf(bool DHCP, const std::string& Address, const std::string& Routers,
                       const std::string& NameServers);
  // Polls the running copy or restart command.
  void Timer_NetworkCommandTimer(TObject* Sender);
  void StartNetworkCommand(const std::vector<std::string>& argv);

  // ======================================================================
  // Test parameters (main_TestParameters.cpp)
  // ======================================================================
  void TestParamsFromGui();
  void TestParamsToGui();
  void PageControl_VersuchsdatenChange(TObject* Sender);
  void PageControl_VersuchsdatenChanging(TObject* Sender, bool& AllowChange);
  void TabSheet_VD_FahrenShow(TObject* Sender);
  void Edit_L0Change(TObject* Sender);
  void Edit_S0Change(TObject* Sender);
  void RadioGroup_StartDriveStatusClick(TObject* Sender);
  void RadioGroup_DriveBackClick(TObject* Sender);
  void CheckBox_Sets0Change(TObject* Sender);
  void CheckBox_ExitFChange(TObject* Sender);
  void CheckBox_ExitsChange(TObject* Sender);
  void CheckBox_ExitBruchChange(TObject* Sender);

  // ======================================================================
  // Test-parameter files (main_TestFiles.cpp)
  // ======================================================================
  void FileListBox_LadenSpeichernMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FileListBox_LadenSpeichernMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FileListBox_LadenSpeichernMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FileListBox_SpeichernClick(TObject* Sender);
  void FileListBox_LadenClick(TObject* Sender);
  void FileListBox_SpeichernLadenMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FileListBox_SpeichernMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FileListBox_SpeichernMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Button_SpeichernBestClick(TObject* Sender);
  void Timer_VersuchSpeichernTimer(TObject* Sender);
  void Timer_VersuchSpeichernStartTimer(TObject* Sender);
  void SaveTestParams(const std::string& FileName);
  void LoadTestParams(const std::string& FileName);

  // ======================================================================
  // Pages and password lock (main_Pages.cpp)
  // ======================================================================
  void Timer_StartFirstTimer(TObject* Sender);
  void Button_SetupClick(TObject* Sender);
  void Button_SetupReadyClick(TObject* Sender);
  void Button_CancelClick(TObject* Sender);
  void TabSheet_ConfigPasswordEnter(TObject* Sender);
  void PasswordEntered(TObject* Sender);
  void Button_TestSetupClick(TObject* Sender);
  void Button_TestSetupOKClick(TObject* Sender);
  void Button_WerksdateiClick(TObject* Sender);
  void CheckGroup_KAMSpeichernClick(TObject* Sender);
  void CheckGroup_KAMSpeichernItemClick(TObject* Sender, int Index);
  void RadioGroup_KameraMessFunktionClick(TObject* Sender);
  void ScrollBar_borderyChange(TObject* Sender);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Label_DriveBackSpeedClick(TObject* Sender);
  void Label_LengthDriveRampUp1Click(TObject* Sender);
  void Panel_FRADClick(TObject* Sender);
  void Panel_LANClick(TObject* Sender);

 private:
  // Tests reach the machine and the window's own fields through their peer,
  // the controls by name (FindControl).
  friend struct TFormMainTestPeer;
  // The form description and the settings file name the control fields.
  friend struct TFormMainLayout;
  friend struct TFormMainSettingsFile;
  // Every concern's state; only the window's methods and the machine steps
  // write it.
  TMachine Machine;

  // Links and owned objects, created once by FormCreate.
  TZIMP_Serial* SerialLink = nullptr;
  TZIMP_UDP* UDPLink = nullptr;
  TPIDControler* Controller = nullptr;
  std::string ProgramDir;
  // The number pad window; the program entry creates it after this window.
  TForm_NumKeypad* Form_NumKeyPad = nullptr;
  // The copy or the restart while it runs (Timer_NetworkCommand polls it).
  std::unique_ptr<TRunningCommand> NetworkCommand;
  TFileListBox* ScrollList = nullptr;  // the list a finger holds, none when no finger is down
  // The replay file that loads between the loop's turns (Timer_SimFileLoad reads it).
  TSimFileLoader SimFileLoader;

  // ======================================================================
  // Controls of the form description (main_Layout*.cpp), by region.
  // ======================================================================
#include "app/window/main_ControlFields.inc"

  void ApplyWindowProperties();
  void OpenSerialLink();
  void LabelDiagnosisGrid();
  void SetFileListFolders();
  // The replay file is read: a replay starts, or the operator reads why not.
  void SimFileLoaded();

  // ----------------------------------------------------------------------
  // What the controls say as a step runs (main_Snapshots.cpp)
  // ----------------------------------------------------------------------
  TRecordSnapshot RecordSnapshot() const;
  TTickSnapshot TickSnapshot() const;
  TDriveSnapshot DriveSnapshot() const;
  TMoveSnapshot MoveSnapshot() const;
  THandWheelSnapshot HandWheelSnapshot() const;
  // What a start of a mode reads of the controls.
  TControlStartSnapshot ControlStartSnapshot(const TControlGains& gains) const;
  TControlGains ForceGains() const;
  TControlGains VRGains() const;
  TControlGains VKGains() const;
  // What a test start reads of the controls.
  TTestStartSnapshot TestStartSnapshot() const;
  // What the running test's actions read of the controls.
  TTestActionSnapshot TestActionSnapshot() const;
  // What the command word's action reads of the controls.
  TCommandWordSnapshot CommandWordSnapshot() const;
  int RefPointMode() const;
  // No record for a second, or the serial link is off (never while replaying).
  bool DeviceSilent() const;
  double MaximumForce() const;
  bool CrossHeadLinkage() const;
  bool ToolClosesDown() const;
  bool NotSteerable() const;
  TReplaySnapshot ReplaySnapshot() const;
  // The camera's registers as the camera controls have them.
  std::uint32_t CameraBitsOfControls() const;
  float CameraBorderOfControls() const;

  // ----------------------------------------------------------------------
  // Sends (main_Sends.cpp)
  // ----------------------------------------------------------------------
  // The drive command as it may leave now, its forbidden direction bits
  // cleared; every drive command that goes out is one of these.
  TDriveCommand CurrentDriveCommand();
  // A drive command as a step decided it, sent as it is.
  void SendDriveCommandAsDecided(const TDriveCommand& command);
  // The exit's drive command, written out before the process ends.
  void SendLastDriveCommand();
  // A command on its way out, shown to the observer first.
  const TDriveCommand& Leaving(const TDriveCommand& command);
  void SendSerialRecord(std::uint8_t recordType, const TByteString& payload);

  // ----------------------------------------------------------------------
  // Running a step (main_StepEffects.cpp)
  // ----------------------------------------------------------------------
  // Runs a machine step: each record to the device leaves as the step
  // decides it; the window's own effects follow once it has returned.
  void RunStep(const std::function<void(TStepEffects&)>& step);
  void SendToDevice(const TStepEffect& record);
  void ShowAfterStep(const TStepEffect& effect);
  // The 1 ms action timer runs while the pump speed has work.
  void RunActionTimerWhileWorkWaits();

  // What SerialAdvDataIn does with one received record.
  void HandleSerialRecord(std::uint8_t recordType, std::span<const std::uint8_t> payload);

  void SetSpeedBarTop(int y);
  // The machine takes the bar's place and box from the form description once.
  void TakeSpeedBarFromLayout();

  // Test-data page glue.
  TTestDataPageValues ReadTestDataPages() const;

  // PC-link glue.
  void HandleUdpMessage(std::uint8_t recordType, std::span<const std::uint8_t> payload, const std::string& host);

  // ----------------------------------------------------------------------
  // Showing the machine (main_Display.cpp)
  // ----------------------------------------------------------------------
  // The lamps the tick leaves.
  void UpdateLights();
  // The bar shows where the machine has it.
  void ShowSpeedBar();
  void ShowMessages();
  // A failure goes to the exception dialog.
  void ReportFailure(std::exception_ptr failure);

  TProgramEnvironment Env;
  // Sees every drive command as it leaves, with the machine as it is then.
  std::function<void(const TDriveCommand&)> DriveCommandObserver;
  std::map<std::string, TControl*> ControlsByName;
  std::map<std::string, TComponent*> TimersByName;
  std::shared_ptr<bool> handlersLive_ = std::make_shared<bool>(true);
  // The controller is not registered with its owner; the window keeps it.
  std::unique_ptr<TPIDControler> ControllerOwned;
};
