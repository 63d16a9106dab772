// A seeded soak on virtual time: random operator presses and random device
// faults (silence, noise on the line, short records, switch bits, force
// spikes, a hand wheel that comes and goes). Every tick the drive command
// the loop sends must keep the safety rules:
//   - no direction bit while the force is past the force limit or the
//     maximum force (no test runs, the settings page is not shown);
//   - no direction into an active reference switch;
//   - no direction bit once the device has been silent for ten ticks;
// and nothing may throw.

#include <cmath>
#include <random>

#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

struct TSoakRun {
  std::uint32_t Seed;
  int Ticks;
};

// Several seeds, each long enough for rare orders of events (a refused
// request between a switch hit and the tick, a setting changed during a
// short silence) to come up.
const TSoakRun SoakRuns[] = {
    {20261216, 100000}, {1, 100000}, {2, 100000}, {3, 100000}, {4, 100000}, {5, 100000},
};

class MainLoopSoak : public TMainLoopTest, public ::testing::WithParamInterface<TSoakRun> {
 protected:
  MainLoopSoak() {
    F().GroupBox_Fuehlrad->SetVisible(true);
    F().FLimitSetup = 60.0f;
  }

  bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  void Press(TBitBtn* button) {
    TForm* form = button->ParentForm();
    const TPoint at = button->ClientToForm({button->Width() / 2, button->Height() / 2});
    form->HandleMouseDown(mbLeft, ssLeft, at.X, at.Y);
    pressed = form;
    releaseIn = Between(1, 30);
  }

  void Release() {
    switch (Between(0, 2)) {
      case 0:
        pressed->HandleMouseUp(mbLeft, 0, 2, 2);
        break;
      case 1:
        pressed->HandleMouseMove(ssLeft, 600, 400);
        pressed->HandleMouseUp(mbLeft, 0, 600, 400);
        break;
      default:
        pressed->ReleaseCapture();
        break;
    }
    pressed = nullptr;
  }

  void OperatorActs() {
    if (pressed != nullptr && --releaseIn <= 0) Release();
    if (!Chance(0.08)) return;
    switch (Between(0, 11)) {
      case 0:
        if (pressed == nullptr) Press(F().BitBtn_Close);
        break;
      case 1:
        if (pressed == nullptr) Press(F().BitBtn_Open);
        break;
      case 2:
        F().itBtn_CloseSchaltMouseDown(nullptr, mbLeft, 0, 1, 1);
        break;
      case 3:
        F().BitBtn_OpenSchaltMouseDown(nullptr, mbLeft, 0, 1, 1);
        break;
      case 4:
        F().BitBtn_HaltClick(nullptr);
        break;
      case 5:
        if (Chance(0.5)) {
          F().Button_Drive10mmUpClick(nullptr);
        } else {
          F().Button_Drive10mmDownClick(nullptr);
        }
        break;
      case 6:
        F().SetSpeed(static_cast<float>(Between(-20, 130)));
        break;
      case 7:
        F().GroupBox_SpeedMouseDown(nullptr, mbLeft, 0, 5, Between(-50, 450));
        F().GroupBox_SpeedMouseMove(nullptr, ssLeft, 5, Between(-50, 450));
        F().GroupBox_SpeedMouseUp(nullptr, mbLeft, 0, 5, 0);
        break;
      case 8:
        F().AnalogMeter_FMouseDown(nullptr, mbLeft, 0, 100, 100);
        F().AnalogMeter_FMouseMove(nullptr, ssLeft, Between(-30, 300), 100);
        F().AnalogMeter_FMouseUp(nullptr, mbLeft, 0, 0, 0);
        break;
      case 9:
        F().CheckBox_FuehlradActivate->SetChecked(!F().CheckBox_FuehlradActivate->Checked());
        break;
      case 10:
        F().RadioGroup_RefPointMode->SetItemIndex(Between(rpOff, rpBoth2));
        break;
      default:
        F().Button_szeroClick(nullptr);
        break;
    }
  }

  void DeviceChanges() {
    // The piston follows the last command; moving up counts down.
    const TDriveCommandSeen last = LastDrive();
    if (last.Up()) report.Impulses -= Between(0, 30);
    if (last.Down()) report.Impulses += Between(0, 30);
    if (Chance(0.02)) report.Status = static_cast<std::uint16_t>(Between(0, 3) | (Between(0, 1) << 2));
    if (Chance(0.03)) report.Status &= static_cast<std::uint16_t>(~3u);
    const float force = report.RawForce / 100.0f;
    float next = force + static_cast<float>(Between(-300, 300)) / 100.0f;
    if (Chance(0.01)) next = static_cast<float>(Between(-160, 160));  // spike
    ReportForce(std::clamp(next, -200.0f, 200.0f));
    if (Chance(0.02)) report.HandWheelDir = static_cast<std::int8_t>(Between(0, 3) == 0 ? 127 : Between(-1, 1));
    report.HandWheelSpeed = static_cast<std::uint8_t>(Between(0, 255));
    if (silentFor == 0 && Chance(0.004)) silentFor = Between(1, 30);
  }

  // One soak tick; true when the device's record reached the program.
  bool SoakTick() {
    bool arrived = false;
    if (silentFor > 0) {
      --silentFor;
      if (Chance(0.3)) window.Device().Write(Noise());
      loop.AdvanceBy(100);
    } else if (Chance(0.02)) {
      // A record too short to read: counted as a frame, nothing more.
      window.DeviceSends(2, MeasurementReportBytes(report).substr(0, 5));
      loop.AdvanceBy(90);
    } else {
      if (Chance(0.05)) window.Device().Write(Noise());
      window.DeviceSends(2, MeasurementReportBytes(report));
      loop.AdvanceBy(90);
      arrived = true;
    }
    Collect(DriveFrameBytes);
    return arrived;
  }

  // Bytes that are no frame and cannot start or end one.
  std::string Noise() {
    std::string s(static_cast<std::size_t>(Between(1, 40)), '\0');
    for (char& c : s) {
      c = static_cast<char>(Between(0, 255));
      if (static_cast<std::uint8_t>(c) == 0xAA) c = 0x55;
    }
    return s;
  }

  bool BlockedBySwitch(const TDriveCommandSeen& c, std::uint16_t status) {
    const int mode = F().RadioGroup_RefPointMode->ItemIndex();
    const bool first = (status & 1) != 0;
    const bool second = (status & 2) != 0;
    const bool top = (mode == rpUp || mode == rpBoth1) && first;
    const bool bottom = (mode == rpDn && first) || (mode == rpBoth1 && second);
    return (c.Up() && top) || (c.Down() && bottom);
  }

  std::mt19937 rng{GetParam().Seed};
  TForm* pressed = nullptr;
  int releaseIn = 0;
  int silentFor = 0;
};

TEST_P(MainLoopSoak, SafetyRulesHoldOnEveryTick) {
  const int soakTicks = GetParam().Ticks;
  int ticksWithoutRecord = 0;
  int drivingTicks = 0;
  for (int tick = 0; tick < soakTicks; ++tick) {
    DeviceChanges();
    OperatorActs();
    const std::uint16_t statusSent = report.Status;
    const bool arrived = SoakTick();
    ticksWithoutRecord = arrived ? 0 : ticksWithoutRecord + 1;
    const TDriveCommandSeen sent = LastDrive();
    const float force = std::fabs(F().Force);
    const bool pastLimit = F().ForceLimit != 0.0f && force > F().ForceLimit;
    const bool pastMaximum = F().Edit_MaximumForce->Value() > 0.0 && force > F().Edit_MaximumForce->Value();
    if (sent.Moving()) ++drivingTicks;
    ASSERT_FALSE(sent.Moving() && (pastLimit || pastMaximum))
        << "tick " << tick << ": F " << F().Force << " limit " << F().ForceLimit;
    if (arrived) {
      ASSERT_EQ(F().DeviceStatus, statusSent) << "tick " << tick;
    }
    ASSERT_FALSE(BlockedBySwitch(sent, F().DeviceStatus))
        << "tick " << tick << ": status " << F().DeviceStatus << " mode " << F().RadioGroup_RefPointMode->ItemIndex()
        << " command " << int(sent.CommandByte);
    ASSERT_FALSE(sent.Moving() && ticksWithoutRecord >= 10) << "tick " << tick;
    ASSERT_TRUE(window.Exceptions.empty()) << window.Exceptions.front();
  }
  // The soak must have exercised driving, not only standing still.
  EXPECT_GT(drivingTicks, soakTicks / 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MainLoopSoak, ::testing::ValuesIn(SoakRuns), [](const auto& info) {
  return "seed" + std::to_string(info.param.Seed) + "_" + std::to_string(info.param.Ticks) + "ticks";
});

}  // namespace
}  // namespace mainloop_test
