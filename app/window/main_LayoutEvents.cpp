// Form description: which method of the window each control event calls,
// the tab orders that the number pad's Ret key follows, and the timers.
#include "app/window/EventBinders.h"
#include "app/window/FormDescription.h"
#include "app/window/main.h"

// Each entry ties a control name from the form description and an event kind to a TForm_Main
// method, so the names must match those in the description. Some handlers are shared: both
// hand-wheel check boxes call CheckBox_FuehlradTestClick, both border scroll bars call
// ScrollBar_borderyChange, and both file lists use the same three FileListBox_LadenSpeichern mouse
// handlers. The name BitBtn_CloseSchalt is bound to itBtn_CloseSchaltMouseDown as that method is
// named.
std::vector<TEventDesc> EventBindings() {
  using F = TForm_Main;
  // BitBtn_Close and BitBtn_Open have a mouse-up bound to StopDrive, so they drive only while
  // held. BitBtn_CloseSchalt and BitBtn_OpenSchalt have no mouse-up here, so a move started from
  // them is not stopped on release. The gauge's three mouse events make up the force-limit drag:
  // press starts it, move sets the limit from X, and release ends it.
  return {
      // Gauge, lamps and the speed bar.
      BindMouseDown("AnalogMeter_F", &F::AnalogMeter_FMouseDown),
      BindMouseMove("AnalogMeter_F", &F::AnalogMeter_FMouseMove),
      BindMouseUp("AnalogMeter_F", &F::AnalogMeter_FMouseUp),
      BindClick("Panel_MsgSimulate", &F::Panel_MsgSimulateClick),
      BindClick("Panel_LAN", &F::Panel_LANClick),
      BindClick("Panel_FRAD", &F::Panel_FRADClick),
      BindMouseDown("GroupBox_Speed", &F::GroupBox_SpeedMouseDown),
      BindMouseMove("GroupBox_Speed", &F::GroupBox_SpeedMouseMove),
      BindMouseUp("GroupBox_Speed", &F::GroupBox_SpeedMouseUp),
      BindClick("BitBtn_Speedplus", &F::BitBtn_SpeedplusClick),
      BindClick("BitBtn_SpeedMinus", &F::BitBtn_SpeedMinusClick),

      // Drive buttons.
      BindClick("BitBtn_CloseSchalt", &F::BitBtn_CloseSchaltClick),
      BindMouseDown("BitBtn_CloseSchalt", &F::itBtn_CloseSchaltMouseDown),
      BindClick("BitBtn_Close", &F::BitBtn_CloseClick),
      BindMouseDown("BitBtn_Close", &F::BitBtn_CloseMouseDown),
      BindMouseUp("BitBtn_Close", &F::BitBtn_CloseMouseUp),
      BindClick("BitBtn_Halt", &F::BitBtn_HaltClick),
      BindMouseDown("BitBtn_Open", &F::BitBtn_OpenMouseDown),
      BindMouseUp("BitBtn_Open", &F::BitBtn_OpenMouseUp),
      BindMouseDown("BitBtn_OpenSchalt", &F::BitBtn_OpenSchaltMouseDown),

      // Value rows and control row.
      BindClick("Button_Fzero", &F::Button_FzeroClick),
      BindClick("Button_szero", &F::Button_szeroClick),
      BindClick("Button_Fmaxzero", &F::Button_FmaxzeroClick),
      BindClick("Button_smaxzero", &F::Button_smaxzeroClick),
      BindClick("Button_ControlerOff", &F::Button_ControlerOffClick),

      // Diagnosis page.
      BindClick("Panel_MsgBadContact", &F::Panel_MsgBadContactClick),
      BindClick("CheckBox_FuehlradActivate", &F::CheckBox_FuehlradTestClick),
      BindClick("CheckBox_FuehlradTest", &F::CheckBox_FuehlradTestClick),
      BindChange("TrackBar_Fuehlrad", &F::TrackBar_FuehlradChange),
      BindClick("Button_SelfTest", &F::Button_SelfTestClick),
      BindClick("Button_Setup", &F::Button_SetupClick),

      // Password and settings pages.
      BindEnter("TabSheet_ConfigPassword", &F::TabSheet_ConfigPasswordEnter),
      BindClick("Button_Cancel", &F::Button_CancelClick),
      BindClick("Button_SetupReady", &F::Button_SetupReadyClick),
      BindClick("Button_Calibrate", &F::Button_CalibrateClick),
      BindClick("Button_Drive10mmUp", &F::Button_Drive10mmUpClick),
      BindClick("Button_Drive10mmDown", &F::Button_Drive10mmDownClick),
      BindClick("Label_LengthDriveRampUp1", &F::Label_LengthDriveRampUp1Click),
      BindClick("Button_Restart", &F::Button_RestartClick),
      BindClick("Button_SelSimFile", &F::Button_SelSimFileClick),
      BindClick("FileListBox_Tab", &F::FileListBox_TabClick),
      BindClick("Button_Halt", &F::Button_HaltClick),
      BindClick("Button_Load", &F::Button_LoadClick),
      BindClick("Button_Save", &F::Button_SaveClick),
      BindClick("Button_Default", &F::Button_DefaultClick),

      // Test page.
      BindClick("BitBtn_Start", &F::BitBtn_StartClick),
      BindClick("BitBtn_Pause", &F::BitBtn_PauseClick),
      BindClick("BitBtn_Stop", &F::BitBtn_StopClick),
      BindClick("BitBtn_Yield", &F::BitBtn_YieldClick),
      BindClick("BitBtn_RecordDriveBack", &F::BitBtn_RecordDriveBackClick),
      BindMouseDown("BitBtn_Foto", &F::BitBtn_FotoMouseDown),
      BindMouseUp("BitBtn_Foto", &F::BitBtn_FotoMouseUp),
      BindClick("Button_TestSetup", &F::Button_TestSetupClick),

      // Test-data pages.
      BindClick("Button_TestSetupOK", &F::Button_TestSetupOKClick),
      BindChange("PageControl_Versuchsdaten", &F::PageControl_VersuchsdatenChange),
      BindChanging("PageControl_Versuchsdaten", &F::PageControl_VersuchsdatenChanging),
      BindShow("TabSheet_VD_Fahren", &F::TabSheet_VD_FahrenShow),
      BindChange("Edit_L0", &F::Edit_L0Change),
      BindChange("Edit_S0", &F::Edit_S0Change),
      BindClick("RadioGroup_StartDriveStatus", &F::RadioGroup_StartDriveStatusClick),
      BindClick("RadioGroup_DriveBack", &F::RadioGroup_DriveBackClick),
      BindChange("CheckBox_Sets0", &F::CheckBox_Sets0Change),
      BindChange("CheckBox_ExitF", &F::CheckBox_ExitFChange),
      BindChange("CheckBox_Exits", &F::CheckBox_ExitsChange),
      BindChange("CheckBox_ExitBruch", &F::CheckBox_ExitBruchChange),
      BindClick("Label_DriveBackSpeed", &F::Label_DriveBackSpeedClick),
      BindChange("ScrollBar_borderx", &F::ScrollBar_borderyChange),
      BindChange("ScrollBar_bordery", &F::ScrollBar_borderyChange),
      BindClick("RadioGroup_KameraMessFunktion", &F::RadioGroup_KameraMessFunktionClick),
      BindClick("CheckGroup_KAMSpeichern", &F::CheckGroup_KAMSpeichernClick),
      BindItemClick("CheckGroup_KAMSpeichern", &F::CheckGroup_KAMSpeichernItemClick),
      BindMouseDown("FileListBox_Speichern", &F::FileListBox_LadenSpeichernMouseDown),
      BindMouseMove("FileListBox_Speichern", &F::FileListBox_LadenSpeichernMouseMove),
      BindMouseUp("FileListBox_Speichern", &F::FileListBox_LadenSpeichernMouseUp),
      BindMouseDown("FileListBox_Laden", &F::FileListBox_LadenSpeichernMouseDown),
      BindMouseMove("FileListBox_Laden", &F::FileListBox_LadenSpeichernMouseMove),
      BindMouseUp("FileListBox_Laden", &F::FileListBox_LadenSpeichernMouseUp),
      BindClick("Button_SpeichernBest", &F::Button_SpeichernBestClick),
      BindClick("Button_Werksdatei", &F::Button_WerksdateiClick),
  };
}

// Each entry names a container and the controls in the order the number pad's Ret key steps
// through them. GroupBox_IP and GroupBox_Router each appear as one step in TabSheet_Network's
// order, while their own entries give the order of the four address edits inside them. A control
// that has no entry here is not part of any Ret order.
std::vector<TTabOrderDesc> TabOrders() {
  // Each controller group lists Kp, Tn, Tv and ApFak in the same order that GainsOf reads them
  // when a force, VR or VK control starts.
  return {
      {"GroupBox_Specimen", {"Edit_L0", "Edit_S0"}},
      {"TabSheet_VD_Fahren",
       {"RadioGroup_StartDriveStatus", "RadioGroup_DriveBack", "Edit_DriveBackSpeed", "Panel_RecordDriveBack",
        "Panel_HasCrossHead"}},
      {"GroupBox_Control", {"Edit_VR_Setpoint", "Edit_VK_Setpoint", "RadioGroup_ControlMode"}},
      {"GroupBox_Set0", {"CheckBox_SetF0", "CheckBox_Sets0", "Edit_Sets0"}},
      {"GroupBox_Exit", {"Edit_ExitF", "Edit_Exits", "CheckBox_ExitF", "CheckBox_Exits", "CheckBox_ExitBruch"}},
      {"TabSheet_Force", {"Edit_FSetVal", "Edit_MaximumForce", "Edit_F_Mul", "RadioGroup_F_Mul_Fak", "Edit_F_Fac"}},
      {"TabSheet_displacement",
       {"RadioGroup_RefPointMode", "Edit_lengthPerImp", "Edit_RampDriveLengthDown", "Edit_RampDriveLengthUp",
        "Edit_SlowDriveLength", "Edit_MaximumPath", "Button_Drive10mmUp", "Button_Drive10mmDown",
        "Edit_RefPointBack", "CheckBox_InvertsonClose"}},
      {"TabSheet_PressSetup", {"Edit_PistonAreaRelation", "Edit_PumpSpeedMax"}},
      {"Panel_Drive", {"Edit_MinimumSpeedDown", "Edit_MinimumSpeedUp", "Edit_PositioningSpeed"}},
      {"GroupBox_Ctrl_F", {"Edit_Ctrl_F_Kp", "Edit_Ctrl_F_Tn", "Edit_Ctrl_F_Tv", "Edit_Ctrl_F_ApFak"}},
      {"GroupBox_Ctrl_VR", {"Edit_Ctrl_VR_Kp", "Edit_Ctrl_VR_Tn", "Edit_Ctrl_VR_Tv", "Edit_Ctrl_VR_ApFak"}},
      {"GroupBox_Ctrl_VK", {"Edit_Ctrl_VK_Kp", "Edit_Ctrl_VK_Tn", "Edit_Ctrl_VK_Tv", "Edit_Ctrl_VK_ApFak"}},
      {"GroupBox_IP", {"Edit_IP1", "Edit_IP2", "Edit_IP3", "Edit_IP4"}},
      {"GroupBox_Router", {"Edit_Router_IP1", "Edit_Router_IP2", "Edit_Router_IP3", "Edit_Router_IP4"}},
      {"TabSheet_Network", {"GroupBox_IP", "Edit_UDP_Port", "GroupBox_Router", "CheckBox_DHCPAuto", "Button_Restart"}},
      {"TabSheet_System", {"Button_Halt", "Edit_PasswortDef", "Button_Default"}},
  };
}

// Each entry holds the member that receives the timer, the name FindComponentByName looks up in
// TimersByName, the period, a flag and the handler. Timer_SecTimer, at 1000, is the per-second
// display work. Timer_Sec, Timer_100ms and Timer_StartFirst have the flag set to true; the other
// five have it false.
std::vector<TTimerDesc> TFormMainLayout::Timers() {
  using F = TForm_Main;
  // Timer_Action and Timer_StartFirst have a period of 1, the shortest here. The network command
  // poll and the replay-file slice take their periods from named constants instead of literals.
  return {
      {&F::Timer_Sec, "Timer_Sec", 1000, true, &F::Timer_SecTimer},
      {&F::Timer_100ms, "Timer_100ms", 100, true, &F::Timer_100msTimer},
      {&F::Timer_10s, "Timer_10s", 10000, false, &F::Timer_10sTimer},
      {&F::Timer_Action, "Timer_Action", 1, false, &F::Timer_ActionTimer},
      {&F::Timer_VersuchSpeichern, "Timer_VersuchSpeichern", 3000, false, &F::Timer_VersuchSpeichernTimer},
      {&F::Timer_StartFirst, "Timer_StartFirst", 1, true, &F::Timer_StartFirstTimer},
      // Polls the network set-up's command while it runs.
      {&F::Timer_NetworkCommand, "Timer_NetworkCommand", NetworkCommandPollMs, false, &F::Timer_NetworkCommandTimer},
      // Reads the replay file a slice at a time while it loads.
      {&F::Timer_SimFileLoad, "Timer_SimFileLoad", SimulationFileSlicePeriodMs, false, &F::Timer_SimFileLoadTimer},
  };
}
