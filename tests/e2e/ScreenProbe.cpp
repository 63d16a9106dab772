// The program as its entry starts it, with its screen, plus one seam on its
// input for what the tests cannot reach by pointer:
//   closingtest  settings and test parameters of a closing stress-rate test
//                against the simulator's soft specimen (TestSequenceOnScreenTest)
#include <string>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/e2e/ProbeEntry.h"

namespace {

// What the settings and the test-data pages would hold: 1 % of speed is
// 0.1 mm/s, 1 mm of stretch 1 kN, and at S0 = 200 mm² 1 % gives a stress
// rate of 0.5 N/mm² per second.
void SetUpClosingTest(TForm_Main& f) {
  ControlOf<TFloatEdit>(f, "Edit_F_Fac")->SetValue(0.005);
  ControlOf<TFloatEdit>(f, "Edit_PistonAreaRelation")->SetValue(1.0);
  ControlOf<TFloatEdit>(f, "Edit_PumpSpeedMax")->SetValue(100.0);
  ControlOf<TFloatEdit>(f, "Edit_MaximumForce")->SetValue(120.0);
  ControlOf<TFloatEdit>(f, "Edit_MinimumSpeedUp")->SetValue(2.0);
  ControlOf<TFloatEdit>(f, "Edit_RampDriveLengthUp")->SetValue(0.1);
  ControlOf<TFloatEdit>(f, "Edit_RampDriveLengthDown")->SetValue(0.1);
  ControlOf<TFloatEdit>(f, "Edit_SlowDriveLength")->SetValue(1.0);
  ControlOf<TFloatEdit>(f, "Edit_PositioningSpeed")->SetValue(10.0);
  ControlOf<TRadioGroup>(f, "RadioGroup_RefPointMode")->SetItemIndex(rpOff);
  ControlOf<TCheckBox>(f, "CheckBox_ToolDirection")
      ->SetChecked(true);  // closing drives down and stretches the specimen
  ControlOf<TCheckBox>(f, "CheckBox_CrossHead")->SetChecked(false);
  MachineOf(f).Measurement.LengthPerImp = 5.0f;
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_Kp")->SetValue(2.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_Tn")->SetValue(1.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_Tv")->SetValue(0.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_ApFak")->SetValue(2.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_Kp")->SetValue(0.5);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_Tn")->SetValue(1.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_Tv")->SetValue(0.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_ApFak")->SetValue(1.0 / 6.0);
  TTestParameter& p = MachineOf(f).TestParameters.TestParam;
  p.L0 = 100.0f;
  p.S0 = 200.0f;
  p.VRSetpoint = 10.0f;
  p.VKSetpoint = 120.0f;
  p.TestMode = tmControlVRVA;
  p.SetF0 = true;
  p.ExitBruch = true;
  p.DriveBack = dbsYes;
  p.StartDriveMode = tdmClose;
  p.DriveBackSpeed = 30.0f;
  MachineOf(f).Measurement.ZeroDisplacement();
}

}  // namespace

int main() {
  RunProbe(/*onScreen=*/true, [](TForm_Main& form, const std::string& line) {
    if (line == "closingtest") SetUpClosingTest(form);
  });
  return 0;
}
