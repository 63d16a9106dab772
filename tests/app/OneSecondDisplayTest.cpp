// The one-second timer and the display: values with their decimals, the
// link supervision by frames a second, the status panels, the diagnosis
// grid, the message list and the self test, on virtual time with the
// device on a pseudo-terminal.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ui/Canvas.h"
#include "tests/app/FormControls.h"
#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

// Builds a device-information payload: a fixed six-byte prefix, then samplingExt and truloStat,
// each written high byte first with zero filler bytes between and after them. The diagnosis grid
// shows the two values back, so (10, 20) appears as "10" and "20" in rows diagSamplingExt and
// diagTruloStat.
std::string DeviceInfoPayload(std::uint16_t samplingExt, std::uint16_t truloStat) {
  std::string p = apptest::Bytes({0x03, 0xED, 0x1A, 50, 0, 10});
  p += apptest::Bytes({samplingExt >> 8, samplingExt & 0xFF, 0, 0, 0, 0, truloStat >> 8, truloStat & 0xFF, 0});
  return p;
}

// Adds a wait for the next one-second tick to the main-loop fixture that the display tests share.
class OneSecond : public TMainLoopTest {
 protected:
  // Ticks up to and including the next one-second tick.
  void UntilSecondTick() {
    // The display's Blink flag flips on each one-second tick, so a change of it marks that tick.
    // The wait gives up after 11 ticks, and the assertion then ends only this helper, not the
    // calling test.
    const bool blink = MachineOf(F()).Display.Blink;
    for (int i = 0; i < 11 && MachineOf(F()).Display.Blink == blink; ++i) Tick();
    ASSERT_NE(MachineOf(F()).Display.Blink, blink) << "no second tick came";
  }
};

TEST_F(OneSecond, ShowsForceAndPathWithTheirDecimals) {
  // Force is kept in hundredths: -1234 shows as "-12.34" in Panel_Fval, while the maximum panel
  // and the analog meter show the magnitude 12.34. Path: 4 impulses show as "0.100", and 40
  // impulses in the picture test show as "1.000", so one impulse is 0.025 here.
  report.RawForce = -1234;  // -12.34 kN
  report.Impulses = 4;      // 0.1 mm
  UntilSecondTick();
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_Fval")->Caption(), "-12.34");
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_Fmaxval")->Caption(), "12.34");
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_sVal")->Caption(), "0.100");
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_smaxval")->Caption(), "0.100");
  EXPECT_FLOAT_EQ(ControlOf<TAnalogMeter>(F(), "AnalogMeter_F")->Value(), 12.34f);
  report.RawForce = 0;
  report.Impulses = 0;
  // With the report at zero, both maximum resets make the next second show zeros with the same
  // decimals: two places for force and three for path.
  F().Button_FmaxzeroClick(nullptr);
  F().Button_smaxzeroClick(nullptr);
  UntilSecondTick();
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_Fval")->Caption(), "0.00");
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_sVal")->Caption(), "0.000");
}

// One row of the supervision table: how many measurement records and device-information frames are
// sent within one second, and which contact panel must then show.
struct TSecondCase {
  const char* name;
  int measurements;
  int deviceInfos;
  bool noContact;
  bool badContact;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TSecondCase& c, std::ostream* os) { *os << c.name; }

class LinkSupervision : public OneSecond, public ::testing::WithParamInterface<TSecondCase> {};

// A measurement record counts twice, every other frame once.
TEST_P(LinkSupervision, JudgesTheFramesOfTheLastSecond) {
  const TSecondCase c = GetParam();
  UntilSecondTick();
  // Stops the fixture's own report feeding, so only the frames sent below are counted in this
  // second.
  feeding = false;
  for (int i = 0; i < c.measurements; ++i) window.DeviceSends(2, MeasurementReportBytes(report));
  for (int i = 0; i < c.deviceInfos; ++i) window.DeviceSends(4, DeviceInfoPayload(10, 20));
  // Worked counts from the table: no frames gives 0 (no contact), one device info gives 1 and two
  // measurements give 4 (bad contact), two measurements plus one info give 5 and three
  // measurements give 6 (neither panel). The line between bad contact and good contact therefore
  // lies between 4 and 5 frames.
  const int frames = 2 * c.measurements + c.deviceInfos;
  UntilSecondTick();
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgNoContact")->Visible(), c.noContact);
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgBadContact")->Visible(), c.badContact);
  // The frame count of the last second is shown in column 1 of row diagSerial.
  EXPECT_EQ(ControlOf<TStringGrid>(F(), "StringGrid_Debug")->Cells(1, diagSerial), std::to_string(frames));
  // With "keine Hardware" the simulation panel follows the missing interface.
  ControlOf<TRadioGroup>(F(), "RadioGroup_SimulationEnabled")->SetItemIndex(0);
  for (int i = 0; i < c.measurements; ++i) window.DeviceSends(2, MeasurementReportBytes(report));
  for (int i = 0; i < c.deviceInfos; ++i) window.DeviceSends(4, DeviceInfoPayload(10, 20));
  UntilSecondTick();
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Visible(), c.noContact);
}

// Each case is named by its name field, so a failing row is reported by its name.
INSTANTIATE_TEST_SUITE_P(Table, LinkSupervision,
                         ::testing::Values(TSecondCase{"NoFrame", 0, 0, true, false},
                                           TSecondCase{"OneDeviceInfo", 0, 1, false, true},
                                           TSecondCase{"TwoMeasurements", 2, 0, false, true},
                                           TSecondCase{"TwoMeasurementsAndADeviceInfo", 2, 1, false, false},
                                           TSecondCase{"ThreeMeasurements", 3, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// 130 lies above the force maximum and 10 lies below it. The panel follows the reported force at
// each second tick and hides again once the force falls.
TEST_F(OneSecond, ForceOverTheMaximumShowsItsPanel) {
  ReportForce(130.0f);
  UntilSecondTick();
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgFMax")->Visible());
  ReportForce(10.0f);
  UntilSecondTick();
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgFMax")->Visible());
}

// The same register value 1.5 is shown twice in the grid, as "1.5" in the software-version row and
// with three decimals, "1.500", in row diagSX.
TEST_F(OneSecond, TheDiagnosisGridShowsTheDeviceInformation) {
  window.DeviceSends(4, DeviceInfoPayload(10, 20));
  MachineOf(F()).RegisterTable[regCameraValue] = 1.5f;
  UntilSecondTick();
  EXPECT_EQ(ControlOf<TStringGrid>(F(), "StringGrid_Debug")->Cells(1, diagSoftVersion), "1.5");
  EXPECT_EQ(ControlOf<TStringGrid>(F(), "StringGrid_Debug")->Cells(1, diagSamplingExt), "10");
  EXPECT_EQ(ControlOf<TStringGrid>(F(), "StringGrid_Debug")->Cells(1, diagTruloStat), "20");
  EXPECT_EQ(ControlOf<TStringGrid>(F(), "StringGrid_Debug")->Cells(1, diagSX), "1.500");
}

TEST_F(OneSecond, AConverterFaultGoesOnTopWithTheFatalPanelAndTheSelfTestClearsIt) {
  // The self test at start-up leaves four lines in the message list: program version, own address
  // with /24, destination port, and the bound port.
  const std::vector<std::string> selfTest = MachineOf(F()).Display.Messages.Lines();
  ASSERT_EQ(selfTest.size(), 4u);
  EXPECT_TRUE(selfTest[0].starts_with("Prog-Ver:"));
  EXPECT_TRUE(selfTest[1].starts_with("IP:") && selfTest[1].ends_with("/24")) << selfTest[1];
  EXPECT_TRUE(selfTest[2].starts_with("Dest-Port:"));
  EXPECT_EQ(selfTest[3], "Port:2233");
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgFatal")->Visible());
  // Two converter-fault frames, codes 3 and 7, arrive before one second tick. Only the later code
  // becomes a line, and it is put at index 0, so the list grows from 4 to 5 lines.
  window.DeviceSends(10, apptest::Bytes({0, 0, 3}));
  window.DeviceSends(10, apptest::Bytes({0, 0, 7}));  // only the later one is announced
  UntilSecondTick();
  auto lines = MachineOf(F()).Display.Messages.Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "F/U:7");
  EXPECT_EQ(ControlOf<TMemo>(F(), "Memo_Messages")->Lines().Strings(0), "F/U:7");
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgFatal")->Visible());
  // A further second tick must not repeat the same code.
  UntilSecondTick();
  EXPECT_EQ(MachineOf(F()).Display.Messages.Count(), 5u) << "a code is announced once";
  // The self test hides the fatal panel and rebuilds the list without the fault line, so both the
  // list and the memo are back to 4 lines.
  F().Button_SelfTestClick(nullptr);
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgFatal")->Visible());
  EXPECT_EQ(MachineOf(F()).Display.Messages.Count(), 4u);
  EXPECT_EQ(ControlOf<TMemo>(F(), "Memo_Messages")->Lines().Count(), 4);
}

// While the self test runs, each drive command carries bit 0x40 in CommandByte2. The bit is still
// set at 9900 ms and gone once two more ticks pass 10 s. The log memo is made visible first to
// check that the end of the self test hides it.
TEST_F(OneSecond, TheSelfTestBitGoesToTheDeviceForTenSecondsAfterStartUp) {
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgSelfTest")->Visible());
  ControlOf<TMemo>(F(), "Memo_Log")->SetVisible(true);  // as after an update merge at start-up
  Tick();
  EXPECT_NE(LastDrive().CommandByte2 & 0x40, 0);
  while (loop.NowMs() < 9900) Tick();
  EXPECT_NE(LastDrive().CommandByte2 & 0x40, 0);
  Tick(2);
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgSelfTest")->Visible());
  EXPECT_EQ(LastDrive().CommandByte2 & 0x40, 0);
  EXPECT_FALSE(ControlOf<TMemo>(F(), "Memo_Log")->Visible()) << "the end of the self test also ends the merge log";
}

// A press at 5000 ms must not push the end to 15 s: at 10100 ms the self-test panel is already
// gone.
TEST_F(OneSecond, ASecondPressDoesNotRestartTheTenSeconds) {
  while (loop.NowMs() < 5000) Tick();
  F().Button_SelfTestClick(nullptr);
  while (loop.NowMs() < 10100) Tick();
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgSelfTest")->Visible());
}

TEST_F(OneSecond, TheEndOfTheSelfTestJudgesTheDeviceOnlyWhileFramesArrive) {
  // Frames arrive, no device information: both values are still 0.
  while (loop.NowMs() < 10100) Tick();
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgADCNoReady")->Visible());
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgFCContact")->Visible());
  // The device information is sent with truloStat 65535, and a second self test runs until 20200
  // ms. Its end judges the new values, so both panels clear.
  window.DeviceSends(4, DeviceInfoPayload(10, 65535));
  F().Button_SelfTestClick(nullptr);
  while (loop.NowMs() < 20200) Tick();
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgADCNoReady")->Visible());
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgFCContact")->Visible()) << "65535 is not below 9";
}

TEST_F(OneSecond, TheOwnAddressIsTheTypedOneUnlessDHCP) {
  ControlOf<TCheckBox>(F(), "CheckBox_DHCPAuto")->SetChecked(false);
  ControlOf<TIntEdit>(F(), "Edit_IP1")->SetValue(192);
  ControlOf<TIntEdit>(F(), "Edit_IP2")->SetValue(168);
  ControlOf<TIntEdit>(F(), "Edit_IP3")->SetValue(178);
  ControlOf<TIntEdit>(F(), "Edit_IP4")->SetValue(2);
  F().Button_SelfTestClick(nullptr);
  EXPECT_EQ(MachineOf(F()).PCLink.OwnIP, "192.168.178.2");
  EXPECT_EQ(MachineOf(F()).Display.Messages.Lines()[1], "IP:192.168.178.2/24");
  // With DHCP on, the self test takes the address the system reports, which in this test
  // environment is the loopback address.
  ControlOf<TCheckBox>(F(), "CheckBox_DHCPAuto")->SetChecked(true);
  F().Button_SelfTestClick(nullptr);
  EXPECT_EQ(MachineOf(F()).Display.Messages.Lines()[1], "IP:127.0.0.1/24");
}

TEST_F(OneSecond, TheForceLimitShowsItsValueAndItsShareOfTheGauge) {
  // A limit of 30 shows the force-check panel with "30.00" and sets the meter's high zone to 25.
  F().SetForceLimit(30.0f);
  UntilSecondTick();
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_ForceCheck")->Visible());
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_ForceCheckVal")->Caption(), "30.00");
  EXPECT_EQ(ControlOf<TAnalogMeter>(F(), "AnalogMeter_F")->HighZone(), 25);
}

TEST_F(OneSecond, DriveControlsAreDisabledInATestNotStartedManually) {
  // A test that is running and started in close mode disables the drive buttons and the speed
  // group. Switching the start mode to manual enables the buttons again at the next second tick.
  MachineOf(F()).TestSequence.TestRunning = true;
  MachineOf(F()).TestParameters.TestParam.StartDriveMode = tdmClose;
  UntilSecondTick();
  EXPECT_FALSE(ControlOf<TBitBtn>(F(), "BitBtn_Close")->Enabled());
  EXPECT_FALSE(ControlOf<TGroupBox>(F(), "GroupBox_Speed")->Enabled());
  EXPECT_FALSE(ControlOf<TBitBtn>(F(), "BitBtn_OpenSchalt")->Enabled());
  MachineOf(F()).TestParameters.TestParam.StartDriveMode = tdmManual;
  UntilSecondTick();
  EXPECT_TRUE(ControlOf<TBitBtn>(F(), "BitBtn_Close")->Enabled());
  EXPECT_TRUE(ControlOf<TBitBtn>(F(), "BitBtn_OpenSchalt")->Enabled());
}

// With the device reporting a wheel, its group box shows at the first full
// refresh, and a turn drives.
TEST_F(OneSecond, TheHandWheelGroupFollowsItsLampAndATurnDrives) {
  // HandWheelDir 0 reports a wheel that is standing still. The first full refresh then shows the
  // wheel lamp in lime and the wheel's group box.
  report.HandWheelDir = 0;  // a wheel, standing
  UntilSecondTick();        // the first tick refreshes everything
  ASSERT_TRUE(ControlOf<TPanel>(F(), "Panel_FRAD")->Visible());
  EXPECT_TRUE(ControlOf<TGroupBox>(F(), "GroupBox_Fuehlrad")->Visible());
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_FRAD")->Color(), clLime);
  // Direction 1 at full speed drives up within two ticks.
  report.HandWheelDir = 1;
  report.HandWheelSpeed = 255;
  Tick(2);
  EXPECT_TRUE(LastDrive().Up());
}

// The display after a few seconds with a converter fault, a force limit and
// a silent interface, painted headless; the picture stays in the test's
// temporary folder for a look (the working directory goes with the window).
TEST_F(OneSecond, APictureOfTheValuesAndTheStatusPanels) {
  // Force 2345 shows as "23.45" and 40 impulses show as "1.000". The limit and the converter fault
  // 7 add the yellow force-check panel and the fault line at the top of the messages.
  report.RawForce = 2345;
  report.Impulses = 40;
  F().SetForceLimit(30.0f);
  window.DeviceSends(10, apptest::Bytes({0, 0, 7}));
  UntilSecondTick();
  // A full second without frames makes the no-contact panel show before the form is painted.
  feeding = false;
  UntilSecondTick();
  // The diagnostic page is made active so that this page is the one painted.
  ControlOf<TPageControl>(F(), "PageControl1")->SetActivePage(ControlOf<TTabSheet>(F(), "TabSheet_DiaGNOSTIC"));
  TBitmap bitmap(F().ClientWidth(), F().ClientHeight());
  F().PaintForm(bitmap.Canvas());
  const std::filesystem::path picture = std::filesystem::path(::testing::TempDir()) / "kx_one_second.png";
  bitmap.SaveToFile(picture.string());
  EXPECT_TRUE(std::filesystem::exists(picture));
  // Samples a pixel in the middle of the control's width, two pixels below its top edge, after
  // converting that point to form coordinates. A panel drawn in its own colour gives back that
  // colour.
  auto pixelIn = [&](TControl& c) {
    const TPoint p = c.ClientToForm({c.Width() / 2, 2});
    return ColorToRGB(bitmap.Pixel(p.X, p.Y));
  };
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_Fval")->Caption(), "23.45");
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_sVal")->Caption(), "1.000");
  EXPECT_EQ(pixelIn(*ControlOf<TPanel>(F(), "Panel_MsgNoContact")),
            ColorToRGB(ControlOf<TPanel>(F(), "Panel_MsgNoContact")->Color()));
  EXPECT_EQ(pixelIn(*ControlOf<TPanel>(F(), "Panel_ForceCheck")), clYellow);
  EXPECT_EQ(ControlOf<TMemo>(F(), "Memo_Messages")->Lines().Strings(0), "F/U:7");
}

// Another program holds the link's port: the self test says so instead of
// showing a working link.
TEST(SelfTestPortLine, APortThatCouldNotBeBoundIsSaid) {
  // The BeforeStart hook binds UDP port 2233 before the window starts, so the window cannot bind
  // that port itself. The socket is closed only at the end of the test.
  int holder = -1;
  apptest::TMainWindowUnderTest w({.BeforeStart = [&holder] {
    holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(2233);
    // An ASSERT inside the lambda ends only the lambda, and the window still starts.
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
  }});
  const auto lines = MachineOf(w.F()).Display.Messages.Lines();
  ASSERT_EQ(lines.size(), 4u);
  // The port line keeps the port number, followed by a space and a text containing "nicht offen",
  // instead of the plain "Port:2233".
  EXPECT_TRUE(lines[3].starts_with("Port:2233 ")) << lines[3];
  EXPECT_NE(lines[3].find("nicht offen"), std::string::npos) << lines[3];
  ::close(holder);
}

}  // namespace
}  // namespace mainloop_test
