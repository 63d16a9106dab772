// A whole test through the real window on the real display: the program
// (its entry with one input seam, ScreenProbe.cpp) against the device simulator's soft specimen,
// "Start" and "Streckgrenze erreicht" pressed with the real pointer, the end
// on fracture, and the drive back; what is checked is what the device
// receives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/ScreenPointer.h"

namespace {

constexpr std::int64_t kStartTimeoutMs = 20000;
constexpr double kStartMm = 150.0;

std::string Display() {
  const char* d = std::getenv("DISPLAY");
  return d ? d : "";
}

// The specimen that the probe's "closingtest" parameters are made for.
TSimDeviceConfig SoftSpecimenDevice() {
  TSimDeviceConfig c;
  TSimMachineConfig& m = c.machine;
  m.startMm = kStartMm;
  m.umPerImpulse = -5.0;  // the encoder counts down as the piston rises
  m.kNPerRawUnit = 0.005;
  m.contactGapMm = 0.1;
  m.stiffnessKnPerMm = 1.0;
  m.yieldKn = 10.0;
  m.yieldPlateauMm = 0.5;
  m.ultimateKn = 11.0;
  m.plasticAtUltimateMm = 1.0;
  m.breakKn = 10.8;
  m.plasticAtBreakMm = 1.3;
  return c;
}

bool Up(const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) == 0x01; }
bool Down(const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) == 0x02; }
bool Stands(const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) == 0; }

void Screenshot(const std::string& display, const std::string& file) {
  const std::string command = "DISPLAY='" + display + "' timeout 10 import -window root '" + file + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::cerr << "no screenshot " << file << "\n";
}

class TestSequenceOnScreen : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && session) std::cerr << "program output:\n" << session->Program().Log() << "\n";
  }
  std::unique_ptr<TE2ESession> session;
};

TEST_F(TestSequenceOnScreen, StartYieldAndFractureWithTheRealPointer) {
  std::string whyNot;
  if (!PointerAvailable(Display(), whyNot)) GTEST_SKIP() << whyNot;
  session = TE2ESession::Start({KX_SCREEN_PROBE}, Display(), /*pipeStdin=*/true, whyNot, SoftSpecimenDevice());
  if (!session) GTEST_SKIP() << whyNot;
  TScreenPointer pointer(Display());
  const auto window = pointer.WaitForWindow("kolvanta", kStartTimeoutMs);
  ASSERT_TRUE(window) << "no window of the program";
  ASSERT_TRUE(session->WaitForDriveCommandCount(3, kStartTimeoutMs));
  session->Program().WriteInput("closingtest\n");
  ASSERT_TRUE(session->WaitForDriveCommand(session->Sim().NowMs() + 300, Stands, 5000));

  // The test page fills the page control right of the readings: "Start" at
  // its top left, "Streckgrenze erreicht" below it, under the page's tabs.
  const int pageX = window->x + 288;
  const int pageY = window->y + 30;
  pointer.Raise(*window);
  const std::int64_t pressedAt = session->Sim().NowMs();
  ASSERT_TRUE(pointer.Click(pageX + 8 + 88, pageY + 8 + 70));
  const auto closing = session->WaitForDriveCommand(pressedAt, Down, 5000);
  ASSERT_TRUE(closing) << "pressing Start did not drive towards closing";
  EXPECT_NEAR(closing->drive.SpeedWord, 20, 2) << "the start drives at the minimum speed (one pixel of the bar)";
  EXPECT_TRUE(session->Sim().WaitFor([](TSimDevice& d) { return d.ForceTareCount() == 1; }, 2000))
      << "the operator's start zeroes the force";

  // Approach, engagement, the stress-rate loop up to the yield point.
  ASSERT_TRUE(session->Sim().WaitFor([](TSimDevice& d) { return d.Machine().PlasticMm() > 0.02; }, 40000))
      << "the specimen never reached its yield point";
  Screenshot(Display(), "kx-test-yield.png");
  pointer.Raise(*window);
  ASSERT_TRUE(pointer.Click(pageX + 8 + 180, pageY + 167 + 37));
  // Past the yield point the piston follows 120 mm/min: 2 mm/s down.
  ASSERT_TRUE(session->Sim().WaitFor([](TSimDevice& d) { return d.Machine().SpecimenBroken(); }, 20000))
      << "the specimen never broke";
  // Measured from the fracture itself: the wait above may notice it late
  // on a loaded machine.
  const std::int64_t brokeAt = session->Sim().With([](TSimDevice& d) { return d.Machine().BrokeAtMs(); });

  // The end on fracture stops the drive, then it drives back up.
  const auto stopped = session->WaitForDriveCommand(brokeAt, Stands, 5000);
  ASSERT_TRUE(stopped) << "the drive was not stopped after the fracture";
  EXPECT_GE(stopped->timeMs - brokeAt, 350) << "the fracture counts five ticks";
  const auto back = session->WaitForDriveCommand(stopped->timeMs, Up, 5000);
  ASSERT_TRUE(back) << "no drive back";
  EXPECT_NEAR(back->drive.SpeedWord, 300, 3) << "at the drive-back speed";
  for (const auto& d : session->DriveCommands()) {
    if (d.timeMs > pressedAt + 200 && d.timeMs < brokeAt) {
      EXPECT_TRUE(Down(d.drive)) << "at " << d.timeMs;
    }
  }
  // 1 mm past the start position, then back to it.
  ASSERT_TRUE(session->Sim().WaitFor(
      [](TSimDevice& d) {
        return std::abs(d.Machine().PositionMm() - kStartMm) < 0.5 && d.Machine().VelocityMmPerS() == 0.0;
      },
      40000))
      << "the piston did not come back to where the test began";
  Screenshot(Display(), "kx-test-end.png");
}

}  // namespace
