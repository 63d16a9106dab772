// The force limit and the gauge drag, the force range bit, the one-point
// calibration and the zeroing of force and path.

#include "tests/app/FormControls.h"
#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

using ForceLimit = TMainLoopTest;

// Each case sets the maximum force, then asks for a limit. The cases show how the limit comes out:
// an ask above the maximum is cut to it (120/150 → 120), an ask of 0 becomes the maximum (120/0 →
// 120), a negative ask passes unchanged (120/-5 → -5), and a maximum of 0 gives 0 whatever is
// asked (0/10 → 0).
TEST_F(ForceLimit, TheMaximumForceIsTheCeiling) {
  struct TCase {
    double maximum;
    float asked;
    float limit;
  };
  const TCase cases[] = {{120, 50, 50},  {120, 120, 120}, {120, 150, 120}, {120, 0, 120},
                         {120, -5, -5},  {0, 10, 0},      {0, 0, 0},       {8, 10, 8}};
  for (const auto& c : cases) {
    ControlOf<TFloatEdit>(F(), "Edit_MaximumForce")->SetValue(c.maximum);
    // Cleared before every call so that the check below shows each call flagging the display, even
    // one that leaves the limit where it was (0/0 after 0/10).
    MachineOf(F()).Display.StateChanged = false;
    F().SetForceLimit(c.asked);
    EXPECT_FLOAT_EQ(MachineOf(F()).ForceLimits.ForceLimit, c.limit) << c.maximum << "/" << c.asked;
    EXPECT_TRUE(MachineOf(F()).Display.StateChanged);
  }
}

TEST_F(ForceLimit, ALimitOfZeroSwitchesTheCheckOff) {
  ControlOf<TFloatEdit>(F(), "Edit_MaximumForce")->SetValue(0.0);
  F().SetForceLimit(0.0f);
  // With the limit at 0, a reported 200 kN (raw 20000 at the harness's 0.01 kN per unit) is above
  // every limit, yet the last command still drives up.
  F().DriveCloseOpen(true);
  ReportForce(200.0f);
  Tick();
  EXPECT_TRUE(LastDrive().Up());
}

// At 248 pixels for 120 kN, one pixel is worth 120/248 kN, about 0.484 kN.
TEST_F(ForceLimit, DraggingOnTheGaugeSetsTheLimitUnderThePointer) {
  ControlOf<TAnalogMeter>(F(), "AnalogMeter_F")->SetWidth(248);
  ControlOf<TAnalogMeter>(F(), "AnalogMeter_F")->SetMax(120);
  F().SetForceLimit(10.0f);
  F().AnalogMeter_FMouseDown(nullptr, mbLeft, 0, 100, 100);
  // The press alone puts the limit at the gauge's maximum of 120, not at the value under x = 100.
  EXPECT_FLOAT_EQ(MachineOf(F()).ForceLimits.ForceLimit, 120.0f);
  struct TCase {
    int x;
    float limit;
  };
  // A drag maps x to x·120/248: 62 → 30 and 124 → 60. Past the width it holds at 120. At 1, 0 and
  // -40 it holds at one pixel's worth, so a drag never reaches 0.
  const TCase cases[] = {{62, 30.0f}, {124, 60.0f}, {248, 120.0f}, {300, 120.0f}, {1, 120.0f / 248}, {0, 120.0f / 248},
                         {-40, 120.0f / 248}};
  for (const auto& c : cases) {
    F().AnalogMeter_FMouseMove(nullptr, ssLeft, c.x, 100);
    EXPECT_FLOAT_EQ(MachineOf(F()).ForceLimits.ForceLimit, c.limit) << c.x;
  }
  F().AnalogMeter_FMouseMove(nullptr, ssLeft, 62, 100);
  F().AnalogMeter_FMouseUp(nullptr, mbLeft, 0, 62, 100);
  // A move without the left button pressed leaves the limit at 30, where the release left it.
  F().AnalogMeter_FMouseMove(nullptr, 0, 200, 100);
  EXPECT_FLOAT_EQ(MachineOf(F()).ForceLimits.ForceLimit, 30.0f);
  // A right press puts the limit back at 120 and leaves no drag running.
  F().AnalogMeter_FMouseDown(nullptr, mbRight, 0, 62, 100);
  EXPECT_FLOAT_EQ(MachineOf(F()).ForceLimits.ForceLimit, 120.0f);
  EXPECT_FALSE(MachineOf(F()).ForceLimits.GaugeDragging);
}

TEST_F(ForceLimit, TheGaugeOnTheWindowTakesTheDrag) {
  TAnalogMeter* gauge = ControlOf<TAnalogMeter>(F(), "AnalogMeter_F");
  gauge->SetMax(120);
  TForm* form = gauge->ParentForm();
  ASSERT_NE(form, nullptr);
  // ClientToForm turns gauge-local points into the form coordinates that the form's mouse handlers
  // take.
  const int y = gauge->Height() / 2;
  const TPoint press = gauge->ClientToForm({gauge->Width() / 2, y});
  const TPoint quarter = gauge->ClientToForm({gauge->Width() / 4, y});
  form->HandleMouseDown(mbLeft, ssLeft, press.X, press.Y);
  form->HandleMouseMove(ssLeft, quarter.X, quarter.Y);
  form->HandleMouseUp(mbLeft, 0, quarter.X, quarter.Y);
  // The tolerance is one pixel's worth, because Width()/4 drops any remainder.
  EXPECT_NEAR(MachineOf(F()).ForceLimits.ForceLimit, 30.0f, 120.0f / gauge->Width());
  EXPECT_FALSE(MachineOf(F()).ForceLimits.GaugeDragging);
}

TEST_F(ForceLimit, ForceRangeTwoSetsBit2AndKeepsTheDirection) {
  F().DriveUp();
  // Bit 3 is set beforehand, so the expected 0x05 (bit 0 kept, bit 2 set) also shows that bit 3 is
  // cleared.
  MachineOf(F()).Drive.CommandByte |= 0x08;
  F().SetForceRange(2);
  EXPECT_EQ(MachineOf(F()).Drive.CommandByte, 0x05);
  F().SetForceRange(1);
  EXPECT_EQ(MachineOf(F()).Drive.CommandByte, 0x01);
  EXPECT_EQ(MachineOf(F()).ForceLimits.ForceRange, 1);
}

TEST_F(ForceLimit, CalibrationTakesTheFactorFromTheRawForce) {
  struct TCase {
    std::int16_t raw;
    double factor;
  };
  // Factor = Edit_FSetVal / raw, so 120/2400 = 0.05 and 120/-2400 = -0.05. A raw 0 leaves the
  // factor as it stood, so this case depends on the -0.05 left by the case before it.
  const TCase cases[] = {{2400, 0.05}, {-2400, -0.05}, {0, -0.05}};
  ControlOf<TFloatEdit>(F(), "Edit_FSetVal")->SetValue(120.0);
  for (const auto& c : cases) {
    // The raw value is set directly, because the calibration reads the device's raw count, not kN.
    report.RawForce = c.raw;
    Tick();
    F().Button_CalibrateClick(nullptr);
    EXPECT_DOUBLE_EQ(ControlOf<TFloatEdit>(F(), "Edit_F_Fac")->Value(), c.factor) << c.raw;
  }
}

TEST_F(ForceLimit, ZeroingTheForceAsksTheDevice) {
  F().Button_FzeroClick(nullptr);
  // Collect(12) waits until at least 12 bytes have arrived. The payload is built with an explicit
  // length because it holds zero bytes.
  auto frames = Collect(12);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].RecordType, 3);
  EXPECT_EQ(frames[0].Payload, std::string("\x02\xff\x00\x00", 4));
}

TEST_F(ForceLimit, ZeroingThePathTakesTheImpulsesAsOffset) {
  MachineOf(F()).Measurement.LengthPerImp = -5.0f;
  report.Impulses = 2000;
  Tick();
  F().Button_szeroClick(nullptr);
  // The offset is the negated impulse count, so the path reads 0 here.
  EXPECT_DOUBLE_EQ(MachineOf(F()).Measurement.ImpulseOffset, -2000.0);
  report.Impulses = 2010;
  Tick();
  // Ten impulses past the zero, at -5 µm each, give -50 µm, which is -0.05.
  EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.Path, -0.05f);
  // While the automatic zeroing runs, the button only ends it.
  MachineOf(F()).TestSequence.AutoZeroPath = true;
  F().Button_szeroClick(nullptr);
  EXPECT_FALSE(MachineOf(F()).TestSequence.AutoZeroPath);
  EXPECT_DOUBLE_EQ(MachineOf(F()).Measurement.ImpulseOffset, -2000.0);
}

// With SetS0Range at 2 kN, a force of 1 kN keeps the offset following the impulses (-300). A force
// of 2.5 kN ends the automatic zeroing. After that, the return to 1 kN does not start it again, so
// 320 impulses leave the offset at -300.
TEST_F(ForceLimit, AutomaticZeroingRunsWhileTheForceIsLow) {
  MachineOf(F()).TestParameters.TestParam.SetS0Range = 2.0f;
  MachineOf(F()).TestSequence.AutoZeroPath = true;
  report.Impulses = 300;
  ReportForce(1.0f);
  Tick();
  EXPECT_DOUBLE_EQ(MachineOf(F()).Measurement.ImpulseOffset, -300.0);
  ReportForce(2.5f);
  report.Impulses = 320;
  Tick();
  EXPECT_FALSE(MachineOf(F()).TestSequence.AutoZeroPath);
  ReportForce(1.0f);
  Tick();
  EXPECT_DOUBLE_EQ(MachineOf(F()).Measurement.ImpulseOffset, -300.0);  // ended for good
}

}  // namespace
}  // namespace mainloop_test
