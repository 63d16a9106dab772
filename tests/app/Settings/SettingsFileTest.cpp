// The settings file through the main window: every test builds the window in
// a private network namespace (loading switches the UDP link on), in a fresh
// temporary working directory, with a pseudo-terminal as its serial device.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_UDP.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/support/NetNamespace.h"

namespace {

namespace fs = std::filesystem;
using F = TForm_Main;

// One key of the file as the test sees it: how to read its control as the
// file would hold it, and how to put a test value into the control.
struct TKeyProbe {
  std::string Section;
  std::string Key;
  // Gives the control's value as the file would hold it (FormatFloat, to_string, 1/0 or the raw
  // text), so snapshots compare as plain text.
  std::function<std::string(F&)> Read;
  std::function<void(F&, int)> Set;  // a distinct, non-default value for each seed
};

// Seed k gives (k + 1) × 100 / 7; seed 0 gives 14.285714285714286, which a save writes with 15
// significant digits as 14.2857142857143.
TKeyProbe FloatKey(std::string section, std::string key, std::string edit) {
  return {section, key, [edit](F& f) { return IniText::FormatFloat(ControlOf<TFloatEdit>(f, edit)->Value()); },
          [edit](F& f, int seed) { ControlOf<TFloatEdit>(f, edit)->SetValue((seed + 1) * 100.0 / 7.0); }};
}
// Seed k gives 1000 + k, well away from the defaults of the integer keys.
TKeyProbe IntKey(std::string section, std::string key, std::string edit) {
  return {section, key, [edit](F& f) { return std::to_string(ControlOf<TIntEdit>(f, edit)->Value()); },
          [edit](F& f, int seed) { ControlOf<TIntEdit>(f, edit)->SetValue(1000 + seed); }};
}
// Picks the last item for an even seed and the one before it for an odd seed: with 3 items, that
// is 2 or 1.
TKeyProbe RadioKey(std::string section, std::string key, std::string group, int items) {
  return {section, key, [group](F& f) { return std::to_string(ControlOf<TRadioGroup>(f, group)->ItemIndex()); },
          [group, items](F& f, int seed) { ControlOf<TRadioGroup>(f, group)->SetItemIndex(items - 1 - seed % 2); }};
}
// Flips the box whatever the seed, so two scrambles in a row give the box back its earlier state.
TKeyProbe CheckKey(std::string section, std::string key, std::string box) {
  return {section, key, [box](F& f) { return std::string(ControlOf<TCheckBox>(f, box)->Checked() ? "1" : "0"); },
          [box](F& f, int) { ControlOf<TCheckBox>(f, box)->SetChecked(!ControlOf<TCheckBox>(f, box)->Checked()); }};
}
// A name with a slash and a space, different for each seed, so the text round trip covers both
// characters.
TKeyProbe TextKey(std::string section, std::string key, std::string edit) {
  return {section, key, [edit](F& f) { return ControlOf<TEdit>(f, edit)->Text(); },
          [edit](F& f, int seed) { ControlOf<TEdit>(f, edit)->SetText("sim/run " + std::to_string(seed) + ".tab"); }};
}

// Every key with a control, in the order of a new file (Password apart).
std::vector<TKeyProbe> ControlKeys() {
  // ScrambleControls hands consecutive seeds down this list and Snapshot reads it in the same
  // order, so the order decides which value each key gets.
  return {
      FloatKey("Force", "F_Fac", "Edit_F_Fac"),
      FloatKey("Force", "F SetVal", "Edit_FSetVal"),
      FloatKey("Force", "MaximumForce", "Edit_MaximumForce"),
      FloatKey("Force", "F_Mul", "Edit_F_Mul"),
      RadioKey("Force", "F_Mul_Fak", "RadioGroup_F_Mul_Fak", 3),
      FloatKey("Displacement", "LengthPerImp", "Edit_lengthPerImp"),
      RadioKey("Displacement", "RefPointMode", "RadioGroup_RefPointMode", 5),
      FloatKey("Displacement", "LengthDriveRampDown", "Edit_RampDriveLengthDown"),
      FloatKey("Displacement", "LengthDriveRampUp", "Edit_RampDriveLengthUp"),
      FloatKey("Displacement", "SlowDriveLength", "Edit_SlowDriveLength"),
      FloatKey("Displacement", "MaximumPath", "Edit_MaximumPath"),
      FloatKey("Displacement", "RefpointBack", "Edit_RefPointBack"),
      CheckKey("Displacement", "Invertsclose", "CheckBox_InvertsonClose"),
      CheckKey("Setup", "ToolDirection", "CheckBox_ToolDirection"),
      CheckKey("Setup", "CrossHead", "CheckBox_CrossHead"),
      FloatKey("Setup", "PistonRelation", "Edit_PistonAreaRelation"),
      CheckKey("Setup", "FU-Change Dir", "CheckBox_FUDirChange"),
      FloatKey("Setup", "Pump Speed Max", "Edit_PumpSpeedMax"),
      CheckKey("Drive", "NotStearable", "CheckBox_NotStearable"),
      FloatKey("Drive", "MinimumSpeedDown", "Edit_MinimumSpeedDown"),
      FloatKey("Drive", "MinimumSpeedUp", "Edit_MinimumSpeedUp"),
      FloatKey("Drive", "PositioningSpeed", "Edit_PositioningSpeed"),
      FloatKey("Controler-F", "Kp", "Edit_Ctrl_F_Kp"),
      FloatKey("Controler-F", "Tn", "Edit_Ctrl_F_Tn"),
      FloatKey("Controler-F", "Tv", "Edit_Ctrl_F_Tv"),
      FloatKey("Controler-F", "Ap", "Edit_Ctrl_F_ApFak"),
      FloatKey("Controler-VR", "Kp", "Edit_Ctrl_VR_Kp"),
      FloatKey("Controler-VR", "Tn", "Edit_Ctrl_VR_Tn"),
      FloatKey("Controler-VR", "Tv", "Edit_Ctrl_VR_Tv"),
      FloatKey("Controler-VR", "Ap", "Edit_Ctrl_VR_ApFak"),
      FloatKey("Controler-VK", "Kp", "Edit_Ctrl_VK_Kp"),
      FloatKey("Controler-VK", "Tn", "Edit_Ctrl_VK_Tn"),
      FloatKey("Controler-VK", "Tv", "Edit_Ctrl_VK_Tv"),
      FloatKey("Controler-VK", "Ap", "Edit_Ctrl_VK_ApFak"),
      IntKey("Network", "IP1", "Edit_IP1"),
      IntKey("Network", "IP2", "Edit_IP2"),
      IntKey("Network", "IP3", "Edit_IP3"),
      IntKey("Network", "IP4", "Edit_IP4"),
      IntKey("Network", "UDP-Port", "Edit_UDP_Port"),
      IntKey("Network", "Router-IP1", "Edit_Router_IP1"),
      IntKey("Network", "Router-IP2", "Edit_Router_IP2"),
      IntKey("Network", "Router-IP3", "Edit_Router_IP3"),
      IntKey("Network", "Router-IP4", "Edit_Router_IP4"),
      TextKey("Simulation", "Filename", "Edit_SimFilename"),
      RadioKey("Simulation", "SimIfFail", "RadioGroup_SimulationEnabled", 2),
      CheckKey("Simulation", "Endles", "CheckBox_SimulateEndless"),
  };
}

// What a new file holds after a load without a file: every default, in order.
const char* const kNewFileWithDefaults =
    "[Force]\n"
    "F_Fac=1\n"
    "F SetVal=120\n"
    "MaximumForce=120\n"
    "F_Mul=0\n"
    "F_Mul_Fak=0\n"
    "\n"
    "[Displacement]\n"
    "LengthPerImp=-5\n"
    "RefPointMode=3\n"
    "LengthDriveRampDown=0.075\n"
    "LengthDriveRampUp=0.1\n"
    "SlowDriveLength=2\n"
    "MaximumPath=120\n"
    "RefpointBack=1\n"
    "Invertsclose=0\n"
    "\n"
    "[Setup]\n"
    "ToolDirection=1\n"
    "CrossHead=0\n"
    "PistonRelation=-1\n"
    "FU-Change Dir=0\n"
    "Pump Speed Max=50\n"
    "\n"
    "[Drive]\n"
    "NotStearable=0\n"
    "MinimumSpeedDown=15\n"
    "MinimumSpeedUp=15\n"
    "PositioningSpeed=15\n"
    "\n"
    "[Controler-F]\n"
    "Kp=0.3\n"
    "Tn=2\n"
    "Tv=0\n"
    "Ap=0.2\n"
    "\n"
    "[Controler-VR]\n"
    "Kp=0.3\n"
    "Tn=0.5\n"
    "Tv=0\n"
    "Ap=0\n"
    "\n"
    "[Controler-VK]\n"
    "Kp=0.1\n"
    "Tn=0.5\n"
    "Tv=0\n"
    "Ap=0\n"
    "\n"
    "[Network]\n"
    "IP1=192\n"
    "IP2=168\n"
    "IP3=178\n"
    "IP4=2\n"
    "UDP-Port=2233\n"
    "Router-IP1=192\n"
    "Router-IP2=168\n"
    "Router-IP3=178\n"
    "Router-IP4=1\n"
    "\n"
    "[Security]\n"
    "Password=0\n"
    "\n"
    "[Simulation]\n"
    "Filename=\n"
    "SimIfFail=0\n"
    "Endles=0\n";

// Put, Get and the window's own loads and saves all use relative names, so they meet in the
// working directory the window sets up.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment's locale is in force while the window runs, so the number texts checked
    // below must hold under it; TearDown puts C back.
    std::setlocale(LC_ALL, "");
    std::string whyNot;
    net_ = TNetNamespace::Enter(whyNot);
    // Skipping in SetUp leaves window_ null, and the test body does not run.
    if (!net_) GTEST_SKIP() << "no private network namespace: " << whyNot;
    apptest::TWindowOptions options;
    options.RunTimers = false;
    // Built only after the namespace is entered, so the UDP link that its start-up load switches
    // on lives inside it.
    window_ = std::make_unique<apptest::TMainWindowUnderTest>(options);
  }
  void TearDown() override {
    // The window goes before the namespace it was built in, the reverse of SetUp.
    window_.reset();
    net_.reset();
    std::setlocale(LC_ALL, "C");
  }

  // The window after start-up, which loaded "kx.ini" from the empty working directory.
  F& Form() { return window_->F(); }
  // The window's temporary working directory, which FolderEntries lists.
  const fs::path& Dir() const { return window_->WorkDir(); }

  // Binary mode keeps the \n line ends exactly as written, so file contents compare byte for byte.
  static void Put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
  // Reads the whole file; a missing file gives an empty string.
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Sorted, so the comparison does not depend on the directory's own order.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // One text per key, in ControlKeys order.
  static std::vector<std::string> Snapshot(F& form) {
    std::vector<std::string> values;
    for (const TKeyProbe& probe : ControlKeys()) values.push_back(probe.Read(form));
    return values;
  }
  // Key k gets seed + k, so different keys get different values, and seeds 0 and 1 differ on every
  // float, integer, radio and text key.
  static void ScrambleControls(F& form, int seed) {
    int i = seed;
    for (const TKeyProbe& probe : ControlKeys()) probe.Set(form, i++);
  }

  std::unique_ptr<TNetNamespace> net_;
  std::unique_ptr<apptest::TMainWindowUnderTest> window_;
};

TEST_F(SettingsFileTest, WithoutAFileEveryControlTakesItsDefaultAndNothingIsWritten) {
  // Start-up loaded kx.ini from an empty directory, so everything checked here is a default: gauge
  // maximum 120 with 120 / 10 + 1 = 13 ticks, UDP broadcast on port 2233, and LengthPerImp −5 with
  // magnitude 5.
  F& form = Form();  // start-up loads "kx.ini"
  EXPECT_FLOAT_EQ(ControlOf<TAnalogMeter>(form, "AnalogMeter_F")->Max(), 120.0f);
  EXPECT_EQ(ControlOf<TAnalogMeter>(form, "AnalogMeter_F")->TickCount(), 13);
  EXPECT_EQ(TFormMainTestPeer::UDPLink(form)->DestHost, "255.255.255.255");
  EXPECT_EQ(TFormMainTestPeer::UDPLink(form)->DestPort(), 2233);
  EXPECT_EQ(TFormMainTestPeer::UDPLink(form)->Port(), 2233);
  EXPECT_TRUE(TFormMainTestPeer::UDPLink(form)->Enabled());
  EXPECT_FLOAT_EQ(MachineOf(form).Measurement.LengthPerImp, -5.0f);
  EXPECT_FLOAT_EQ(MachineOf(form).Measurement.LengthPerImpAbs(), 5.0f);
  EXPECT_EQ(MachineOf(form).RegisterTable[regConfigBits], 6.0f);  // no cross-head, tool direction reversed
  // An empty hash means no password is set.
  EXPECT_TRUE(MachineOf(form).Settings.PasswordHash.empty());
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"bin"}) << "nothing is written until a save";

  // The defaults are the load's own, not what the controls held before.
  ScrambleControls(form, 3);
  // With no default.ini the load again falls back to the defaults and overwrites the scramble, so
  // the new file must match kNewFileWithDefaults byte for byte, key order, blank lines between
  // sections and Password=0 included.
  form.Button_DefaultClick(&form);  // no "default.ini" either
  ASSERT_TRUE(form.SaveSettings("new.ini"));
  EXPECT_EQ(Get("new.ini"), kNewFileWithDefaults);
}

// Seed 0 is saved and seed 1 scrambles, so the load must bring back the seed-0 text for every key.
TEST_F(SettingsFileTest, ASavedFileLoadsBackIntoEveryControlToFifteenDigits) {
  F& form = Form();
  ScrambleControls(form, 0);
  const std::vector<std::string> saved = Snapshot(form);
  form.Button_SaveClick(&form);
  ScrambleControls(form, 1);
  // Makes sure the second scramble really changed something; otherwise the final comparison would
  // prove nothing.
  ASSERT_NE(Snapshot(form), saved);
  form.Button_LoadClick(&form);
  EXPECT_EQ(Snapshot(form), saved);

  TIniFile file("kx.ini");
  // Exact equality holds because the control now holds the value parsed back from the file, not
  // the original 100/7.
  EXPECT_EQ(file.ReadFloat("Force", "F_Fac", 0.0), ControlOf<TFloatEdit>(form, "Edit_F_Fac")->Value());
  EXPECT_EQ(file.ReadString("Force", "F_Fac", ""), "14.2857142857143") << "the value, not the shown text";
}

// Section and key names match regardless of case and of spaces around =. A save keeps the existing
// lines and their case, writes key=value without spaces, appends the keys the file lacked to the
// end of their section (IP1 follows udp-port), keeps the comment and the foreign [Camera] section,
// and adds the missing sections after it.
TEST_F(SettingsFileTest, AnExistingFileKeepsItsOrderCommentsAndForeignSections) {
  const std::string before =
      "; machine 7, calibrated in spring\n"
      "[network]\n"
      "router-ip4 = 254\n"
      "udp-port=3000\n"
      "\n"
      "[Camera]\n"
      "Exposure=12\n";
  Put("kx.ini", before);
  F& form = Form();
  // The window was built in SetUp before this file existed, so only this click reads it.
  form.Button_LoadClick(&form);
  EXPECT_EQ(ControlOf<TIntEdit>(form, "Edit_Router_IP4")->Value(), 254);
  EXPECT_EQ(TFormMainTestPeer::UDPLink(form)->DestPort(), 3000);
  form.Button_SaveClick(&form);
  const std::string after = Get("kx.ini");
  // rfind at position 0 works as a starts-with test.
  EXPECT_EQ(after.rfind("; machine 7, calibrated in spring\n[network]\nrouter-ip4=254\nudp-port=3000\nIP1=192\n", 0),
            0u)
      << after;
  EXPECT_NE(after.find("\n\n[Camera]\nExposure=12\n\n[Force]\nF_Fac=1\n"), std::string::npos) << after;
}

TEST_F(SettingsFileTest, UnusualValuesInTheFile) {
  struct TCase {
    const char* name;
    const char* file;
    std::function<void(F&)> check;
  };
  // Gauge ticks are a tenth of the maximum, rounded half to even, plus 1: 25 gives 2.5 → 2 → 3 and
  // 15 gives 1.5 → 2 → 3. For Booleans, true reads as unchecked, 1 as checked, and an empty
  // ToolDirection keeps its default of checked. F_Fac=1,5 reads as 1, while 2.5e-3 is accepted.
  const TCase cases[] = {
      {"negative maximum force", "[Force]\nMaximumForce=-80\n",
       [](F& f) {
         // A negative maximum is taken by its magnitude: 80 in the edit, 80 / 10 + 1 = 9 ticks,
         // and 80 written back on save.
         EXPECT_EQ(ControlOf<TFloatEdit>(f, "Edit_MaximumForce")->Value(), 80.0);
         EXPECT_FLOAT_EQ(ControlOf<TAnalogMeter>(f, "AnalogMeter_F")->Max(), 80.0f);
         EXPECT_EQ(ControlOf<TAnalogMeter>(f, "AnalogMeter_F")->TickCount(), 9);
         ASSERT_TRUE(f.SaveSettings("kx.ini"));
         EXPECT_EQ(TIniFile("kx.ini").ReadString("Force", "MaximumForce", ""), "80");
       }},
      {"gauge of 25 kN, halves to even", "[Force]\nMaximumForce=25\n",
       [](F& f) { EXPECT_EQ(ControlOf<TAnalogMeter>(f, "AnalogMeter_F")->TickCount(), 3); }},
      {"gauge of 15 kN", "[Force]\nMaximumForce=15\n",
       [](F& f) { EXPECT_EQ(ControlOf<TAnalogMeter>(f, "AnalogMeter_F")->TickCount(), 3); }},
      // A tenth of the maximum past the 32-bit range: the gauge keeps its most ticks.
      {"gauge of 3e10 kN", "[Force]\nMaximumForce=3e10\n",
       [](F& f) { EXPECT_EQ(ControlOf<TAnalogMeter>(f, "AnalogMeter_F")->TickCount(), 100); }},
      {"gauge of 1e30 kN", "[Force]\nMaximumForce=1e30\n",
       [](F& f) { EXPECT_EQ(ControlOf<TAnalogMeter>(f, "AnalogMeter_F")->TickCount(), 100); }},
      {"Boolean as a word", "[Displacement]\nInvertsclose=true\n",
       [](F& f) { EXPECT_FALSE(ControlOf<TCheckBox>(f, "CheckBox_InvertsonClose")->Checked()); }},
      {"Boolean 1", "[Displacement]\nInvertsclose=1\n",
       [](F& f) { EXPECT_TRUE(ControlOf<TCheckBox>(f, "CheckBox_InvertsonClose")->Checked()); }},
      {"empty Boolean", "[Setup]\nToolDirection=\n",
       [](F& f) { EXPECT_TRUE(ControlOf<TCheckBox>(f, "CheckBox_ToolDirection")->Checked()); }},
      {"decimal comma", "[Force]\nF_Fac=1,5\n",
       [](F& f) { EXPECT_EQ(ControlOf<TFloatEdit>(f, "Edit_F_Fac")->Value(), 1.0); }},
      {"exponent", "[Force]\nF_Fac=2.5e-3\n",
       [](F& f) { EXPECT_EQ(ControlOf<TFloatEdit>(f, "Edit_F_Fac")->Value(), 0.0025); }},
      {"port 0", "[Network]\nUDP-Port=0\n",
       [](F& f) {
         // Port 0 reaches the destination port, while the local port stays 2233.
         EXPECT_EQ(TFormMainTestPeer::UDPLink(f)->DestPort(), 0);
         EXPECT_EQ(TFormMainTestPeer::UDPLink(f)->Port(), 2233);
       }},
      {"port above 16 bits wraps", "[Network]\nUDP-Port=70000\n",
       [](F& f) {
         EXPECT_EQ(ControlOf<TIntEdit>(f, "Edit_UDP_Port")->Value(), 70000);
         // The edit keeps 70000, while the link takes it modulo 65536, which gives 4464.
         EXPECT_EQ(TFormMainTestPeer::UDPLink(f)->DestPort(), 70000 - 65536);
       }},
      {"register 7 from the check boxes", "[Setup]\nToolDirection=0\nCrossHead=1\n[Drive]\nNotStearable=1\n",
       [](F& f) { EXPECT_EQ(MachineOf(f).RegisterTable[regConfigBits], 16.0f); }},
      {"no item selected", "[Simulation]\nSimIfFail=-1\n",
       [](F& f) { EXPECT_EQ(ControlOf<TRadioGroup>(f, "RadioGroup_SimulationEnabled")->ItemIndex(), -1); }},
  };
  // All cases share one window, and each writes its own kx.ini and loads it before its check runs.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Put("kx.ini", c.file);
    F& form = Form();
    MachineOf(form).RegisterTable[regConfigBits] = 1.0f;  // a positioning move's bit 0 does not survive a load
    form.Button_LoadClick(&form);
    c.check(form);
    // Every load must clear bit 0 of the config register, whatever the case.
    EXPECT_EQ(static_cast<int>(MachineOf(form).RegisterTable[regConfigBits]) & 1, 0);
  }
}

// The file holds three radio indexes out of range (9 of 3 items, 7 of 5, 2 of 2); each takes its
// key's default, the rest of the file is still applied, and the plain password is migrated in the
// same load.
TEST_F(SettingsFileTest, ARejectedItemTakesItsDefaultTheLoadGoesOnAndTheRejectionIsStillReported) {
  F& form = Form();
  // Preset to values that differ from the defaults, so a default afterwards shows a rejection and
  // a file value shows a load.
  ControlOf<TFloatEdit>(form, "Edit_RampDriveLengthDown")->SetValue(9.0);
  ControlOf<TIntEdit>(form, "Edit_UDP_Port")->SetValue(4000);
  ControlOf<TRadioGroup>(form, "RadioGroup_F_Mul_Fak")->SetItemIndex(1);
  Put("kx.ini",
      "[Force]\nMaximumForce=50\nF_Mul_Fak=9\n"
      "[Displacement]\nLengthPerImp=-2\nRefPointMode=7\nLengthDriveRampDown=0.5\n"
      "[Setup]\nCrossHead=1\nPistonRelation=1.25\nPump Speed Max=80\n"
      "[Network]\nUDP-Port=3000\n"
      "[Security]\nPassword=1234\n"
      "[Simulation]\nSimIfFail=2\n");
  // The throw does not cut the load short: every check below sees the keys that follow the
  // rejected ones applied.
  EXPECT_ANY_THROW(form.Button_LoadClick(&form));
  EXPECT_EQ(ControlOf<TFloatEdit>(form, "Edit_MaximumForce")->Value(), 50.0);
  EXPECT_EQ(ControlOf<TRadioGroup>(form, "RadioGroup_F_Mul_Fak")->ItemIndex(), 0)
      << "a rejected value takes its key's default";
  EXPECT_EQ(ControlOf<TRadioGroup>(form, "RadioGroup_RefPointMode")->ItemIndex(), rpBoth1);
  EXPECT_EQ(ControlOf<TRadioGroup>(form, "RadioGroup_SimulationEnabled")->ItemIndex(), 0);
  EXPECT_EQ(ControlOf<TFloatEdit>(form, "Edit_RampDriveLengthDown")->Value(), 0.5)
      << "the keys after a rejected one are loaded";
  EXPECT_DOUBLE_EQ(ControlOf<TFloatEdit>(form, "Edit_PistonAreaRelation")->Value(), 1.25);
  EXPECT_DOUBLE_EQ(ControlOf<TFloatEdit>(form, "Edit_PumpSpeedMax")->Value(), 80.0);
  EXPECT_TRUE(ControlOf<TCheckBox>(form, "CheckBox_CrossHead")->Checked());
  // The file's −2, taken by its magnitude.
  EXPECT_FLOAT_EQ(MachineOf(form).Measurement.LengthPerImpAbs(), 2.0f);
  EXPECT_FLOAT_EQ(ControlOf<TAnalogMeter>(form, "AnalogMeter_F")->Max(), 50.0f);
  // CrossHead on with the default ToolDirection gives 4, against 6 with the defaults alone.
  EXPECT_EQ(MachineOf(form).RegisterTable[regConfigBits], 4.0f);
  EXPECT_EQ(TFormMainTestPeer::UDPLink(form)->DestPort(), 3000);
  EXPECT_TRUE(TFormMainTestPeer::UDPLink(form)->Enabled());
  EXPECT_TRUE(MachineOf(form).Display.StateChanged);
  ASSERT_FALSE(MachineOf(form).Settings.PasswordHash.empty()) << "a damaged key never unlocks the settings";
  EXPECT_TRUE(form.SettingsPasswordMatches(1234));
  // After migration the plain number appears nowhere in the file.
  EXPECT_EQ(Get("kx.ini").find("1234"), std::string::npos);
}

// A plain number in Password is replaced in the file by its stored form, which begins with $, and
// the key keeps its place at the top of the file.
TEST_F(SettingsFileTest, APlainPasswordIsMigratedAndStillUnlocks) {
  Put("kx.ini", "[Security]\nPassword=4711\n[Force]\nF_Fac=2\n");
  F& form = Form();
  form.Button_LoadClick(&form);
  ASSERT_TRUE(form.SettingsPasswordSet());
  EXPECT_TRUE(form.SettingsPasswordMatches(4711));
  EXPECT_FALSE(form.SettingsPasswordMatches(4712));
  const std::string migrated = Get("kx.ini");
  EXPECT_EQ(migrated.find("4711"), std::string::npos);
  EXPECT_EQ(migrated.rfind("[Security]\nPassword=$", 0), 0u) << migrated;
  EXPECT_NE(migrated.find("\n[Force]\nF_Fac=2\n"), std::string::npos) << "the rest of the file stays";

  const std::string stored = MachineOf(form).Settings.PasswordHash;
  // A second load finds the stored form, takes it as it is and does not rewrite the file.
  form.Button_LoadClick(&form);
  EXPECT_EQ(MachineOf(form).Settings.PasswordHash, stored) << "a stored form is taken unchanged";
  EXPECT_EQ(Get("kx.ini"), migrated);
}

// A plain number is the password the pad's integer edit makes of the same
// digits, so typing them unlocks; one that gives 0 is none and becomes 0.
TEST_F(SettingsFileTest, PlainPasswordsTakeThe32BitValueThePadGives) {
  struct TCase {
    std::string text;
    std::optional<std::int32_t> unlocks;  // nullopt: no password
    std::string writtenBack;              // when no password
  };
  // The wraps trace as 3000000000 − 2^32 = −1294967296, 2147483648 − 2^32 = INT32_MIN and
  // 4294967301 − 2^32 = 5; 2^32 itself wraps to 0, which means no password and is written back as
  // 0. A sign and leading zeros are accepted, while 1e3 is no plain number and stays as it is.
  const TCase cases[] = {
      {"3000000000", -1294967296, ""},       {"2147483648", std::numeric_limits<std::int32_t>::min(), ""},
      {"4294967296", std::nullopt, "0"},     {"4294967301", 5, ""},
      {std::string(20, '9'), -1, ""},        {"-" + std::string(20, '9'), std::nullopt, "0"},
      {"+7", 7, ""},                         {"007", 7, ""},
      {"1e3", std::nullopt, "1e3"},
  };
  F& form = Form();
  for (const TCase& c : cases) {
    Put("kx.ini", "[Security]\nPassword=" + c.text + "\n");
    form.Button_LoadClick(&form);
    const std::string value = TIniFile("kx.ini").ReadString("Security", "Password", "");
    EXPECT_EQ(form.SettingsPasswordSet(), c.unlocks.has_value()) << c.text;
    if (c.unlocks) {
      EXPECT_TRUE(form.SettingsPasswordMatches(*c.unlocks)) << c.text;
      // Once migrated, the file holds exactly the stored form kept in memory.
      EXPECT_EQ(value, MachineOf(form).Settings.PasswordHash) << c.text;
    } else {
      EXPECT_EQ(value, c.writtenBack) << c.text;
    }
  }
}

TEST_F(SettingsFileTest, APlainPasswordInAFileThatCannotBeWrittenStillLocks) {
  // A read-only folder, in a mount namespace of this test process alone.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no private mount namespace";
  }
  fs::create_directory("factory");
  Put("factory/default.ini", "[Security]\nPassword=4711\n[Force]\nF_Fac=2\n");
  // The folder is bound onto itself and that bind is remounted read-only, so writes into it fail
  // while reads still work.
  ASSERT_EQ(::mount("factory", "factory", nullptr, MS_BIND, nullptr), 0);
  ASSERT_EQ(::mount(nullptr, "factory", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);

  F& form = Form();
  // The migration cannot write back, yet the password still locks, the rest of the file is loaded
  // and the file keeps its plain form.
  form.LoadSettings("factory/default.ini");
  EXPECT_TRUE(form.SettingsPasswordMatches(4711));
  EXPECT_EQ(ControlOf<TFloatEdit>(form, "Edit_F_Fac")->Value(), 2.0) << "the load goes on";
  EXPECT_EQ(Get("factory/default.ini"), "[Security]\nPassword=4711\n[Force]\nF_Fac=2\n");
  ::umount("factory");
}

// With kx.ini read-only the load leaves the plain number in the file, but the default.ini that
// EnsureDefaultIni writes holds only the stored form, and loading it locks with the same number.
TEST_F(SettingsFileTest, ASettingsFileThatKeepsItsPlainPasswordGivesAFactoryCopyWithoutIt) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no private mount namespace";
  }
  const std::string settings = "[Force]\nF_Fac=2\n\n[Security]\nPassword=1357\n";
  Put("kx.ini", settings);
  // The same bind and read-only remount as above, applied to the single file.
  ASSERT_EQ(::mount("kx.ini", "kx.ini", nullptr, MS_BIND, nullptr), 0);
  ASSERT_EQ(::mount(nullptr, "kx.ini", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
  F& form = Form();
  form.Button_LoadClick(&form);
  EXPECT_TRUE(form.SettingsPasswordMatches(1357));
  EXPECT_EQ(Get("kx.ini"), settings) << "the load goes on with the clear value";
  ASSERT_TRUE(form.EnsureDefaultIni());  // as the self test makes it
  ::umount("kx.ini");
  const std::string copy = Get("default.ini");
  EXPECT_EQ(copy.find("1357"), std::string::npos) << copy;
  // The copy keeps the layout of kx.ini with only the Password value replaced.
  EXPECT_EQ(copy.rfind("[Force]\nF_Fac=2\n\n[Security]\nPassword=$y$", 0), 0u) << copy;
  form.Button_DefaultClick(&form);
  EXPECT_TRUE(form.SettingsPasswordMatches(1357)) << "the factory copy locks with the same number";
}

TEST_F(SettingsFileTest, NoPasswordMeansNoLock) {
  // Zero, empty, absent, non-numeric and a short $-prefixed value all mean no lock; the leftover
  // hash set before each load must be cleared, and none of these files is rewritten.
  for (const char* file : {"[Security]\nPassword=0\n", "[Security]\nPassword=\n", "[Force]\nF_Fac=1\n",
                           "[Security]\nPassword=secret\n", "[Security]\nPassword=$y$j9T$abc\n"}) {
    SCOPED_TRACE(file);
    Put("kx.ini", file);
    F& form = Form();
    MachineOf(form).Settings.PasswordHash = "left over";
    form.Button_LoadClick(&form);
    EXPECT_FALSE(form.SettingsPasswordSet());
    EXPECT_EQ(Get("kx.ini"), file) << "nothing to migrate";
  }
}

// The entry shows asterisks, and a save stores only the hash and clears the entry; an empty entry
// then keeps the password, and 0 removes it and is written as 0.
TEST_F(SettingsFileTest, ANewPasswordIsSavedOnlyInItsStoredForm) {
  F& form = Form();
  ControlOf<TIntEdit>(form, "Edit_PasswortDef")->SetText("2468");
  EXPECT_EQ(ControlOf<TIntEdit>(form, "Edit_PasswortDef")->DisplayText(), "****");
  form.Button_SaveClick(&form);
  EXPECT_TRUE(ControlOf<TIntEdit>(form, "Edit_PasswortDef")->Text().empty());
  EXPECT_TRUE(form.SettingsPasswordMatches(2468));
  const std::string saved = Get("kx.ini");
  EXPECT_EQ(saved.find("2468"), std::string::npos);
  EXPECT_EQ(TIniFile("kx.ini").ReadString("Security", "Password", ""), MachineOf(form).Settings.PasswordHash);

  form.Button_SaveClick(&form);  // an empty entry keeps the present password
  EXPECT_EQ(TIniFile("kx.ini").ReadString("Security", "Password", ""), MachineOf(form).Settings.PasswordHash);

  ControlOf<TIntEdit>(form, "Edit_PasswortDef")->SetText("0");
  form.Button_SaveClick(&form);
  EXPECT_FALSE(form.SettingsPasswordSet());
  EXPECT_EQ(TIniFile("kx.ini").ReadString("Security", "Password", ""), "0");
}

// A "Speicher" that cannot write the file takes no new password: the
// program stays locked by the number the file holds, the entry stays typed
// and the error says so; no file holds the new number.
TEST_F(SettingsFileTest, AFailedSaveKeepsThePasswordOfTheFileAndTheEntry) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no private mount namespace";
  }
  const std::string settings = "[Security]\nPassword=" + PasswordHashing::Make(1111) + "\n";
  Put("kx.ini", settings);
  F& form = Form();
  form.Button_LoadClick(&form);
  ASSERT_TRUE(form.SettingsPasswordMatches(1111));
  // Made read-only only after the load, so the password 1111 came from a writable file.
  ASSERT_EQ(::mount("kx.ini", "kx.ini", nullptr, MS_BIND, nullptr), 0);
  ASSERT_EQ(::mount(nullptr, "kx.ini", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);

  ControlOf<TIntEdit>(form, "Edit_PasswortDef")->SetText("2468");
  try {
    form.Button_SaveClick(&form);
    ADD_FAILURE() << "the failed save is reported";
  } catch (const EIniFileError& e) {
    // The literal is split after \xBC because the next character, b, is a hex digit and would
    // otherwise be read as part of the escape.
    EXPECT_NE(std::string(e.what()).find("Das neue Passwort ist nicht \xC3\xBC" "bernommen"), std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(form.SettingsPasswordMatches(1111));
  EXPECT_FALSE(form.SettingsPasswordMatches(2468));
  EXPECT_EQ(ControlOf<TIntEdit>(form, "Edit_PasswortDef")->Text(), "2468");
  ::umount("kx.ini");
  EXPECT_EQ(Get("kx.ini"), settings);
  // Every regular file in the working directory is searched, so no temporary or side file may keep
  // the typed number.
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(Get(entry.path().string()).find("2468"), std::string::npos) << entry.path();
    }
  }

  form.Button_SaveClick(&form);  // once the file can be written, the entry is taken
  EXPECT_TRUE(form.SettingsPasswordMatches(2468));
  EXPECT_TRUE(ControlOf<TIntEdit>(form, "Edit_PasswortDef")->Text().empty());
  EXPECT_EQ(Get("kx.ini").find("2468"), std::string::npos);
}

// A float control whose value is no finite number would be written as a
// text the load refuses: its key keeps what the file held, every other key
// is saved, and the save says which key it left.
TEST_F(SettingsFileTest, AValueThatIsNoFiniteNumberIsNotSavedAndNamed) {
  Put("kx.ini", "[Force]\nF_Fac=3\n");
  F& form = Form();
  form.Button_LoadClick(&form);
  ControlOf<TFloatEdit>(form, "Edit_F_Fac")->SetValue(std::numeric_limits<double>::infinity());
  ControlOf<TFloatEdit>(form, "Edit_MaximumForce")->SetValue(90.0);
  try {
    form.Button_SaveClick(&form);
    ADD_FAILURE() << "the skipped key is reported";
  } catch (const std::runtime_error& e) {
    // The split after \x9F keeps e, a hex digit, out of the escape; the skipped key is named as
    // section/key.
    EXPECT_EQ(std::string(e.what()),
              "Wert au\xC3\x9F" "erhalb des zul\xC3\xA4ssigen Bereichs, nicht gespeichert: \"Force/F_Fac\"");
  }
  TIniFile file("kx.ini");
  EXPECT_EQ(file.ReadString("Force", "F_Fac", ""), "3");
  EXPECT_EQ(file.ReadString("Force", "MaximumForce", ""), "90");
  EXPECT_EQ(file.ReadString("Simulation", "Endles", ""), "0") << "the keys after it are saved";
}

// Editing the length per impulse does not change the machine value, and neither does a save; only
// the load that follows takes 2.5.
TEST_F(SettingsFileTest, PathScalingChangesOnlyAfterSaveAndLoad) {
  F& form = Form();
  ControlOf<TFloatEdit>(form, "Edit_lengthPerImp")->SetValue(2.5);
  EXPECT_FLOAT_EQ(MachineOf(form).Measurement.LengthPerImp, -5.0f);
  form.Button_SaveClick(&form);
  EXPECT_FLOAT_EQ(MachineOf(form).Measurement.LengthPerImp, -5.0f);
  form.Button_LoadClick(&form);
  EXPECT_FLOAT_EQ(MachineOf(form).Measurement.LengthPerImp, 2.5f);
  EXPECT_FLOAT_EQ(MachineOf(form).Measurement.LengthPerImpAbs(), 2.5f);
}

// The factory button loads default.ini and leaves kx.ini exactly as it was.
TEST_F(SettingsFileTest, FactorySettingsLoadWithoutTouchingTheSettingsFile) {
  Put("kx.ini", "[Force]\nF_Fac=3\n");
  Put("default.ini", "[Force]\nF_Fac=4\n");
  F& form = Form();
  form.Button_LoadClick(&form);
  EXPECT_EQ(ControlOf<TFloatEdit>(form, "Edit_F_Fac")->Value(), 3.0);
  form.Button_DefaultClick(&form);
  EXPECT_EQ(ControlOf<TFloatEdit>(form, "Edit_F_Fac")->Value(), 4.0);
  EXPECT_EQ(Get("kx.ini"), "[Force]\nF_Fac=3\n");
}

// A directory named kx.ini cannot be read: the load throws before changing any control or setting
// StateChanged, and a save over it throws as well.
TEST_F(SettingsFileTest, AnUnreadableFileChangesNothing) {
  F& form = Form();
  ControlOf<TFloatEdit>(form, "Edit_F_Fac")->SetValue(7.0);
  MachineOf(form).Display.StateChanged = false;
  fs::create_directory("kx.ini");
  EXPECT_THROW(form.Button_LoadClick(&form), EIniFileError);
  EXPECT_EQ(ControlOf<TFloatEdit>(form, "Edit_F_Fac")->Value(), 7.0);
  EXPECT_FALSE(MachineOf(form).Display.StateChanged);
  EXPECT_THROW(form.Button_SaveClick(&form), EIniFileError);
}

// After a save the folder holds only bin and kx.ini, so no temporary file is left beside it; the
// ten sections are those of a new file, the existing [Force] among them.
TEST_F(SettingsFileTest, ASaveReplacesTheFileWhole) {
  Put("kx.ini", "[Force]\nF_Fac=3\n");
  F& form = Form();
  form.Button_SaveClick(&form);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"bin", "kx.ini"})) << "no temporary file stays behind";
  TIniFile file("kx.ini");
  EXPECT_EQ(file.ReadSections().size(), 10u);
  EXPECT_EQ(file.ReadString("Simulation", "Endles", ""), "0") << "the last key is there too";
}

}  // namespace
