// The first run of the README, step by step with the real pointer on the
// real program against the simulated machine that scripts/start-kx.sh runs
// (its calibration tests/sim/kx-sim.ini, its machine SimFirstRunMachine.h):
// the speed, "Schließen" held until the start-up force limit stops it, a tap
// on the gauge, "Öffnen" held, a stress-rate test set up on the test-data
// pages with "Bruch" on "Ende" and a drive back, "Start", "Stop" grey while
// the test runs, "Pause" and "Start" again, "Streckgrenze erreicht" once the
// force levels off, the end on the fracture and the drive back. With the calibration the program shows the
// simulated machine's force in kN and its piston position in mm, so what
// the README says the operator sees is checked on the simulated machine.
// The main page during the test is saved as first-run.png in the working
// folder (scripts/first-run-screenshot.sh puts it into docs/).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/ScreenPointer.h"
#include "tests/sim/SimFirstRunMachine.h"

#ifndef KX_SIM_SETTINGS
#error "KX_SIM_SETTINGS names tests/sim/kx-sim.ini"
#endif

namespace {

constexpr std::int64_t kStartTimeoutMs = 20000;
constexpr int kSettleMs = 350;

// From the calibration: a pump of 5 mm/s at 100 %, 1 % start speed,
// 15 % positioning speed, the ramps, 30 % drive back.
constexpr double kFullSpeedMmPerS = 5.0;
constexpr std::uint16_t kStartSpeedWord = 5;
constexpr double kPositioningMmPerS = 0.15 * kFullSpeedMmPerS;
constexpr double kRampUpMm = 0.1;
constexpr double kRampDownMm = 0.075;
constexpr std::uint16_t kDriveBackSpeedWord = 150;
constexpr double kTickS = 0.1;
constexpr double kStartUpLimitKn = 10.0;
constexpr double kPauseAtKn = 10.0;
// Where the README puts the fracture: below the start of the test.
constexpr double kBreakBelowStartMinMm = 17.5;
constexpr double kBreakBelowStartMaxMm = 19.5;
constexpr std::int64_t kPauseMs = 5000;

std::string Display() {
  const char* d = std::getenv("DISPLAY");
  return d ? d : "";
}

std::string SimSettings() {
  std::ifstream in(KX_SIM_SETTINGS);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Up(const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) == 0x01; }
bool Down(const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) == 0x02; }
bool Stands(const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) == 0; }

void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs)); }  // the window draws

void Screenshot(const std::string& display, const std::string& file) {
  const std::string command = "DISPLAY='" + display + "' timeout 10 import -window root '" + file + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::cerr << "no screenshot " << file << "\n";
}

// The simulated machine as the operator reads it off the screen.
struct TReading {
  double forceKn = 0.0;
  double pathMm = 0.0;
  double velocityMmPerS = 0.0;
  double plasticMm = 0.0;
  bool broken = false;
};

class FirstRun : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && session) std::cerr << "program output:\n" << session->Program().Log() << "\n";
  }

  TReading Read() {
    return session->Sim().With([](TSimDevice& d) {
      const TSimMachine& m = d.Machine();
      return TReading{m.ForceKn(), m.PositionMm(), m.VelocityMmPerS(), m.PlasticMm(), m.SpecimenBroken()};
    });
  }
  bool WaitUntil(const std::function<bool(const TSimMachine&)>& pred, std::int64_t timeoutMs) {
    return session->Sim().WaitFor([&](TSimDevice& d) { return pred(d.Machine()); }, timeoutMs);
  }

  // A tap on the main window, at a place of the form description.
  bool Tap(int x, int y) {
    pointer->Raise(*window);
    const bool done = pointer->Click(window->x + x, window->y + y);
    Settle();
    return done;
  }
  // A tap on the right-hand panel, which keeps to the window's right edge.
  bool TapRight(int fromRight, int y) { return Tap(window->width - fromRight, y); }

  // Types a number on the pad into the focused edit: its text cleared first,
  // "<-" once for each character.
  void TypeOnPad(const std::string& digits) {
    const auto pad = pointer->WaitForWindow("Keyboard", 5000);
    ASSERT_TRUE(pad) << "no number pad";
    // Key centres of the pad: columns 32, 100, 168, "<-" at 236; rows 29, 85, 141, 198.
    auto key = [&](int x, int y, int nudge) {
      pointer->Raise(*pad);
      // A click lands only when the pointer has moved since the last one.
      ASSERT_TRUE(pointer->Click(pad->x + x + nudge, pad->y + y + nudge));
      Settle();
    };
    for (int i = 0; i < 6; ++i) key(236, 29, i % 2 * 3);  // "0.0000": six characters
    int n = 0;
    for (char c : digits) {
      const int digit = c - '0';
      if (digit == 0) key(100, 198, n++ % 2 * 3);
      else key(32 + (digit - 1) % 3 * 68, 141 - (digit - 1) / 3 * 56, n++ % 2 * 3);
    }
  }

  std::unique_ptr<TE2ESession> session;
  std::unique_ptr<TScreenPointer> pointer;
  std::optional<TWindowGeometry> window;
};

TEST_F(FirstRun, TheReadmeStepsHoldOnTheSimulatedMachine) {
  std::string whyNot;
  if (!PointerAvailable(Display(), whyNot)) GTEST_SKIP() << whyNot;
  const std::string settings = SimSettings();
  ASSERT_NE(settings.find("F_Fac=0.005"), std::string::npos) << "the calibration " << KX_SIM_SETTINGS;
  session = TE2ESession::Start({KxBinary()}, Display(), false, whyNot, FirstRunMachine(), {{"kx.ini", settings}});
  if (!session) GTEST_SKIP() << whyNot;
  pointer = std::make_unique<TScreenPointer>(Display());
  window = pointer->WaitForWindow("kolvanta", kStartTimeoutMs);
  ASSERT_TRUE(window) << "no window of the program";
  ASSERT_TRUE(session->WaitForDriveCommandCount(3, kStartTimeoutMs));
  const double gapMm = FirstRunMachine().machine.contactGapMm;
  const double mountedAt = Read().pathMm;
  EXPECT_NEAR(mountedAt, 150.0, 1e-9) << "s[mm] shows 150.000";

  // The speed bar "Drehz" touched a third of the way up: 30 %.
  const std::int64_t touchedAt = session->Sim().NowMs();
  ASSERT_TRUE(TapRight(128 - 23, 40 + 15 + 273));
  ASSERT_TRUE(session->WaitForDriveCommand(
      touchedAt, [](const TDriveCommandSeen& d) { return std::abs(d.SpeedWord - 150) <= 2; }, 5000))
      << "the speed is not at 30 %";

  // "Schließen" held: the piston comes down through the gap, then the force
  // rises until the start-up force limit stops the drive.
  pointer->Raise(*window);
  ASSERT_TRUE(pointer->Press(window->x + window->width - 40, window->y + 50 + 68));
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.ForceKn() > 0.0; }, 15000)) << "no load";
  EXPECT_NEAR(mountedAt - Read().pathMm, gapMm, 0.1) << "the specimen takes load after the gap";
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.ForceKn() >= kStartUpLimitKn; }, 8000));
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.VelocityMmPerS() == 0.0; }, 3000))
      << "the drive does not stop at the start-up limit";
  ASSERT_TRUE(pointer->Release());
  const TReading closed = Read();
  EXPECT_LT(closed.forceKn, kStartUpLimitKn + 1.0) << "F[kN] about 10";
  EXPECT_NEAR(closed.pathMm, mountedAt - gapMm - kStartUpLimitKn / 2.0, 0.5) << "s[mm] about 140";

  // Past the limit "Öffnen" drives neither, until a tap on the gauge raises it.
  const auto holdOpen = [&] {
    pointer->Raise(*window);
    return pointer->Press(window->x + window->width - 40, window->y + 287 + 68);
  };
  ASSERT_TRUE(holdOpen());
  EXPECT_FALSE(WaitUntil([](const TSimMachine& m) { return m.VelocityMmPerS() > 0.0; }, 1500))
      << "\"Öffnen\" drove past the force limit";
  ASSERT_TRUE(pointer->Release());
  ASSERT_TRUE(Tap(124, 110));  // the gauge
  ASSERT_TRUE(holdOpen());
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.VelocityMmPerS() > 0.0; }, 3000))
      << "no opening after the tap on the gauge";
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.ForceKn() <= 0.0; }, 5000)) << "still loaded";
  ASSERT_TRUE(pointer->Release());
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.VelocityMmPerS() == 0.0; }, 3000));

  // The test: "Versuchsbedingungen einstellen", then the tabs on the left.
  ASSERT_TRUE(Tap(480, 427));
  ASSERT_TRUE(Tap(338, 74));   // "Fahren"
  ASSERT_TRUE(Tap(420, 86));   // "Schließen"
  ASSERT_TRUE(Tap(420, 220));  // "Zurückfahren Startpos speichern"
  ASSERT_TRUE(Tap(445, 302));  // "Rueckfahrgeschwndigkeit[%]"
  ASSERT_NO_FATAL_FAILURE(TypeOnPad("30"));
  ASSERT_TRUE(Tap(338, 104));  // "Regelung"
  ASSERT_TRUE(Tap(440, 75));   // "Spannung/Dehnung"
  ASSERT_TRUE(Tap(450, 182));  // "Spannungszunahmegeschw[Ns/mm²]"
  ASSERT_NO_FATAL_FAILURE(TypeOnPad("20"));
  ASSERT_TRUE(Tap(450, 234));  // "Dehngeschwindigkeit [%/min]"
  ASSERT_NO_FATAL_FAILURE(TypeOnPad("30"));
  ASSERT_TRUE(Tap(338, 164));  // "Ende"
  ASSERT_TRUE(Tap(415, 129));  // "Bruch"
  ASSERT_TRUE(Tap(329, 387));  // "OK"

  // "Start": the slow approach at the start speed, then the stress-rate control.
  const std::int64_t startedAt = session->Sim().NowMs();
  const double startMm = Read().pathMm;
  ASSERT_TRUE(Tap(384, 108));
  const auto approach = session->WaitForDriveCommand(startedAt, Down, 5000);
  ASSERT_TRUE(approach) << "Start did not close";
  EXPECT_EQ(approach->drive.SpeedWord, kStartSpeedWord) << "the approach runs at 1 %";
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.ForceKn() > 1.0; }, 40000)) << "no contact";
  const std::int64_t contactAt = session->Sim().NowMs();
  ASSERT_TRUE(session->WaitForDriveCommand(
      contactAt, [](const TDriveCommandSeen& d) { return Down(d) && d.SpeedWord > 4 * kStartSpeedWord; }, 10000))
      << "the stress-rate control did not take over";

  // "Stop" is grey while the test runs: a tap on it changes nothing.
  const std::int64_t stopTappedAt = session->Sim().NowMs();
  ASSERT_TRUE(Tap(392, 318));
  ASSERT_FALSE(session->WaitForDriveCommand(stopTappedAt, Stands, 1000)) << "\"Stop\" ended a running test";

  // "Pause" at about 10 kN holds the force it was tapped at; "Start" goes on.
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.ForceKn() >= kPauseAtKn; }, 20000));
  pointer->Raise(*window);
  ASSERT_TRUE(pointer->Click(window->x + 570, window->y + 108));  // "Pause"
  const double atTap = Read().forceKn;
  const std::int64_t pausedAt = session->Sim().NowMs();
  double deviationKn = 0.0;
  session->Sim().WaitFor(
      [&](TSimDevice& d) {
        deviationKn = std::max(deviationKn, std::abs(d.Machine().ForceKn() - atTap));
        return d.Machine().NowMs() >= pausedAt + kPauseMs;
      },
      kPauseMs + 3000);
  std::cout << "paused at " << atTap << " kN: at most " << deviationKn << " kN off over " << kPauseMs << " ms\n";
  EXPECT_LE(deviationKn, 1.0) << "the pause holds the force within 1 kN";
  EXPECT_EQ(Read().velocityMmPerS, 0.0) << "the drive stands in the pause";
  const double held = Read().forceKn;
  ASSERT_TRUE(Tap(384, 108));  // "Start" continues
  ASSERT_TRUE(WaitUntil([&](const TSimMachine& m) { return m.ForceKn() > held + 2.0; }, 10000))
      << "the test does not go on after \"Start\"";

  // The force levels off at the yield point, about 20 kN.
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.PlasticMm() > 0.02; }, 40000)) << "no yield";
  const TReading yielding = Read();
  EXPECT_NEAR(yielding.forceKn, 20.0, 0.5) << "F[kN] levels off at 20";
  EXPECT_GT(yielding.pathMm, startMm - 12.0) << "s[mm]";
  EXPECT_LT(yielding.pathMm, startMm - 9.0) << "s[mm]: 10 mm of stretch below the start";
  Screenshot(Display(), "first-run.png");
  ASSERT_TRUE(Tap(476, 234));  // "Streckgrenze erreicht"

  // On at the strain rate, up to about 28 kN, and the fracture.
  double peakKn = 0.0;
  ASSERT_TRUE(session->Sim().WaitFor(
      [&](TSimDevice& d) {
        peakKn = std::max(peakKn, d.Machine().ForceKn());
        return d.Machine().SpecimenBroken();
      },
      60000))
      << "the specimen never broke";
  EXPECT_NEAR(peakKn, 28.0, 0.5) << "Fmax[kN]";
  const std::int64_t brokeAt = session->Sim().With([](TSimDevice& d) { return d.Machine().BrokeAtMs(); });
  const double brokeAtMm = Read().pathMm;
  std::cout << "broke " << startMm - brokeAtMm << " mm below the start\n";
  EXPECT_GT(brokeAtMm, startMm - kBreakBelowStartMaxMm) << "s[mm] at the fracture";
  EXPECT_LT(brokeAtMm, startMm - kBreakBelowStartMinMm) << "s[mm] at the fracture";

  // The end on the fracture stops the drive; then it drives back up.
  const auto stopped = session->WaitForDriveCommand(brokeAt, Stands, 5000);
  ASSERT_TRUE(stopped) << "the test did not end on the fracture";
  EXPECT_GE(stopped->timeMs - brokeAt, 350) << "the fracture counts five ticks";
  const auto back = session->WaitForDriveCommand(stopped->timeMs, Up, 5000);
  ASSERT_TRUE(back) << "no drive back";
  EXPECT_NEAR(back->drive.SpeedWord, kDriveBackSpeedWord, 2) << "at 30 %";
  ASSERT_TRUE(WaitUntil([&](const TSimMachine& m) { return m.PositionMm() > startMm; }, 60000))
      << "the drive back did not pass the start";
  // 1 mm past the start, then back towards it at the positioning speed.
  const auto returning = session->WaitForDriveCommand(back->timeMs, Down, 20000);
  ASSERT_TRUE(returning) << "no return towards the start";
  const auto still = session->WaitForDriveCommand(returning->timeMs, Stands, 20000);
  ASSERT_TRUE(still) << "the drive back did not end";
  ASSERT_TRUE(WaitUntil([](const TSimMachine& m) { return m.VelocityMmPerS() == 0.0; }, 3000));
  const double tolerance = kRampUpMm + kRampDownMm + kPositioningMmPerS * kTickS;
  EXPECT_NEAR(Read().pathMm, startMm, tolerance) << "the piston is back where the test began";
  EXPECT_EQ(Read().forceKn, 0.0);
}

}  // namespace
