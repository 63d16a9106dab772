/*
 * Runs the real program, or its exit probe, against the device simulator and checks the drive
 * commands the device receives, mostly after pointer actions on the program's window. The EndToEnd
 * fixture starts the session and marks the test skipped when there is no display pointer or no
 * sandbox; on failure, TearDown prints the program's output. ExpectDriveCommandBytes checks the
 * fixed layout of every drive frame it is given. Two parameterised suites repeat a test with the
 * device talking or silent, and with a clean line or one disturbed by stray bytes.
 */
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/ScreenPointer.h"

namespace {

// Covers both the program's start-up and its window appearing.
constexpr std::int64_t kStartTimeoutMs = 20000;

// Empty when DISPLAY is unset; the session then takes no display lock.
std::string Display() {
  const char* d = std::getenv("DISPLAY");
  return d ? d : "";
}

// Check value of a frame whose length field ends in 7: ((7 << 8) | (7 << 13)).
const TBytes kDriveFrameTail{0x00, 0x07, 0xE7, 0x00, 0xAA, 0xFF};

// The drive command frame exactly as the line must carry it.
void ExpectDriveCommandBytes(const TDriveSeen& seen) {
  const TBytes& w = seen.wire;
  // Eighteen bytes is the least that lets the five-byte header, the 'D' and the six-byte tail be
  // read without overlapping.
  ASSERT_GE(w.size(), 18u);
  EXPECT_EQ(TBytes(w.begin(), w.begin() + 5), (TBytes{0xAA, 0x81, 0x00, 0x00, 0x01}));
  EXPECT_EQ(TBytes(w.end() - 6, w.end()), kDriveFrameTail);
  // The byte just before the fixed tail.
  EXPECT_EQ(w[w.size() - 7], 'D');
  EXPECT_EQ(seen.drive.CommandByte & 0xF8, 0) << "bits 3 to 7 of the command byte stay 0";
  EXPECT_EQ(seen.drive.CommandByte2 & ~0x40, 0) << "only bit 6 of the second command byte is used";
  // With "FU-Change Dir" off, as it starts: bit 0 any direction, bit 2 down.
  const std::uint8_t direction = seen.drive.CommandByte & 0x03;
  // Direction 0x01 gives 0x01, 0x02 gives 0x01 | 0x04 = 0x05, 0x03 also gives 0x05, and 0 gives 0.
  const std::uint8_t converter = (direction != 0 ? 0x01 : 0x00) | ((direction & 0x02) != 0 ? 0x04 : 0x00);
  EXPECT_EQ(seen.drive.ConverterBits, converter) << "command byte " << int(seen.drive.CommandByte);
  EXPECT_LE(seen.drive.SpeedWord, 500) << "100 % at the default maximum pump speed of 50";
}

class EndToEnd : public ::testing::Test {
 protected:
  // False when the test cannot run here; it is then marked skipped.
  bool StartProgram(const std::vector<std::string>& command, bool withDisplay, bool pipeStdin = false) {
    std::string whyNot;
    // The pointer is checked only for tests that use the screen; a headless run needs just the
    // sandbox.
    if (withDisplay && !PointerAvailable(Display(), whyNot)) {
      Skip(whyNot);
      return false;
    }
    session = TE2ESession::Start(command, withDisplay ? Display() : "", pipeStdin, whyNot);
    if (!session) Skip(whyNot);
    return session != nullptr;
  }
  // GTEST_SKIP returns only from Skip, so every caller must also return when StartProgram yields
  // false, as each test does.
  static void Skip(const std::string& why) { GTEST_SKIP() << why; }
  void TearDown() override {
    // The program's log is printed only for failed tests that got as far as starting it.
    if (HasFailure() && session) std::cerr << "program output:\n" << session->Program().Log() << "\n";
  }

  // Null until StartProgram succeeds.
  std::unique_ptr<TE2ESession> session;
};

// The drive command goes out on the program's own clock, whether the device
// talks or not.
struct TRateCase {
  // Shown as the test name.
  const char* name;
  // When true, the simulator is silenced for the whole run, so drive commands can come only from
  // the program's own timer.
  bool deviceSilent;
};

// Test names show the case, not its bytes.
void PrintTo(const TRateCase& c, std::ostream* os) { *os << c.name; }

class DriveCommandRate : public EndToEnd, public ::testing::WithParamInterface<TRateCase> {};

TEST_P(DriveCommandRate, TenTimesASecondWithTheirBytes) {
  if (!StartProgram({KxBinary()}, /*withDisplay=*/true)) return;
  if (GetParam().deviceSilent) {
    // The largest int64_t as the end keeps the device silent for the rest of the run.
    session->Sim().With([](TSimDevice& d) { d.SilenceUntil(std::numeric_limits<std::int64_t>::max()); });
  }
  // Forty-one commands, about four seconds at ten a second, so drives[5] exists and start-up is
  // behind.
  ASSERT_TRUE(session->WaitForDriveCommandCount(41, kStartTimeoutMs)) << "drive commands seen: "
                                                                       << session->DriveCommands().size();
  const auto drives = session->DriveCommands();
  for (const auto& d : drives) ExpectDriveCommandBytes(d);

  // Skip the first half second of start-up, then count over three seconds.
  const std::int64_t from = drives[5].timeMs;
  // Waiting for a command at or after from + 3000 closes the three-second window before counting.
  ASSERT_TRUE(session->WaitForDriveCommand(from + 3000, [](const TDriveCommandSeen&) { return true; }, 5000));
  const auto later = session->DriveCommands();
  const auto inWindow = std::count_if(later.begin(), later.end(), [&](const TDriveSeen& d) {
    return d.timeMs >= from && d.timeMs < from + 3000;
  });
  // Ten a second over three seconds is 30; 27 to 33 allows three commands either way.
  EXPECT_GE(inWindow, 27);
  EXPECT_LE(inWindow, 33);
  EXPECT_TRUE(session->Program().Running());
}

INSTANTIATE_TEST_SUITE_P(Device, DriveCommandRate,
                         ::testing::Values(TRateCase{"Talking", false}, TRateCase{"Silent", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, HaltTouchedOnTheScreenClearsTheDirectionBits) {
  if (!StartProgram({KxBinary()}, /*withDisplay=*/true)) return;
  TScreenPointer pointer(Display());
  // Waits for the window titled "kolvanta"; its geometry places every tap below.
  const auto window = pointer.WaitForWindow("kolvanta", kStartTimeoutMs);
  ASSERT_TRUE(window) << "no window of the program";
  // Three drive commands show the program is already talking to the device before the first touch.
  ASSERT_TRUE(session->WaitForDriveCommandCount(3, kStartTimeoutMs));

  // The buttons stack from the top of the right-hand column, which is 79
  // wide: "Schalt" 50 high, "Schließen" 136, then "Halt" 101.
  const int columnX = window->x + window->width - 40;
  // The middle of the 50-high "Schalt".
  const int schaltY = window->y + 25;
  // 50 for "Schalt", 136 for "Schließen", then about half of the 101-high "Halt": window->y + 236.
  const int haltY = window->y + 50 + 136 + 50;

  // "Schalt" starts a closing move that goes on after release.
  pointer.Raise(*window);
  // Taken before the press, so a command caused by the press is never earlier than this time.
  std::int64_t pressedAt = session->Sim().NowMs();
  ASSERT_TRUE(pointer.Press(columnX, schaltY));
  ASSERT_TRUE(pointer.Release());
  const auto moving = session->WaitForDriveCommand(
      pressedAt, [](const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) != 0; }, 5000);
  ASSERT_TRUE(moving) << "the program did not start a move";

  // Raised again, in case another window came over it after the first touch.
  pointer.Raise(*window);
  const std::int64_t haltAt = session->Sim().NowMs();
  ASSERT_TRUE(pointer.Click(columnX, haltY));
  const auto stopped = session->WaitForDriveCommand(
      haltAt, [](const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) == 0; }, 5000);
  ASSERT_TRUE(stopped) << "no drive command with both direction bits clear after Halt";
  ExpectDriveCommandBytes(*stopped);
  // The three low converter bits carry the direction, as the check in ExpectDriveCommandBytes
  // shows.
  EXPECT_EQ(stopped->drive.ConverterBits & 0x07, 0) << "no converter direction either";

  // The stop holds: the next commands keep both bits clear.
  ASSERT_TRUE(session->WaitForDriveCommand(stopped->timeMs + 250, [](const TDriveCommandSeen&) { return true; }, 5000));
  for (const auto& d : session->DriveCommands()) {
    if (d.timeMs > stopped->timeMs) {
      EXPECT_EQ(d.drive.CommandByte & 0x03, 0) << "at " << d.timeMs << " ms";
    }
  }
  EXPECT_TRUE(session->Program().Running()) << "Halt must not end the program";
}

TEST_F(EndToEnd, ExitEndsTheProcessAfterOneLastStoppedDriveCommand) {
  // The probe runs without a screen and reads its "up" and "exit" lines from the piped input.
  if (!StartProgram({ExitProbeBinary()}, /*withDisplay=*/false, /*pipeStdin=*/true)) return;
  ASSERT_TRUE(session->WaitForDriveCommandCount(3, kStartTimeoutMs));
  const std::int64_t upAt = session->Sim().NowMs();
  // Driving up first means the last command before the exit has a direction to clear.
  session->Program().WriteInput("up\n");
  ASSERT_TRUE(session->WaitForDriveCommand(upAt, [](const TDriveCommandSeen& d) { return (d.CommandByte & 0x01) != 0; },
                                           5000));

  session->Program().WriteInput("exit\n");
  ASSERT_TRUE(session->Program().WaitExit(5000)) << "the program did not end";
  const int status = session->Program().WaitStatus();
  // A signal ending the process fails here, and the message names the signal.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Whatever was still on its way has arrived once the line is quiet.
  session->Sim().WaitFor([](TSimDevice&) { return false; }, 300);
  const auto drives = session->DriveCommands();
  ASSERT_GE(drives.size(), 2u);
  EXPECT_EQ(drives.back().drive.CommandByte & 0x03, 0) << "the last command stops the drive";
  EXPECT_EQ(drives.back().drive.ConverterBits, 0);
  ExpectDriveCommandBytes(drives.back());
  // The stop comes right after a driving command, with no further driving command in between.
  EXPECT_NE(drives[drives.size() - 2].drive.CommandByte & 0x01, 0) << "the one before still drove up";
  // The last frame of any type, not only drive commands, so any frame sent after the stop shows up
  // here.
  const std::uint8_t lastType =
      session->Sim().With([](TSimDevice& d) { return d.ReceivedFrames().back().frame.recordType; });
  EXPECT_EQ(lastType, SimRecordType::kDriveCommand) << "nothing follows the last drive command";
}

}  // namespace

namespace {

TEST_F(EndToEnd, ForceZeroTouchedSendsTheZeroForceCommand) {
  if (!StartProgram({KxBinary()}, /*withDisplay=*/true)) return;
  TScreenPointer pointer(Display());
  const auto window = pointer.WaitForWindow("kolvanta", kStartTimeoutMs);
  ASSERT_TRUE(window) << "no window of the program";
  ASSERT_TRUE(session->WaitForDriveCommandCount(3, kStartTimeoutMs));
  // 10 kN on the specimen before zeroing.
  session->Sim().With([](TSimDevice& d) { d.Machine().SetPositionMm(d.Machine().Config().startMm - 0.1); });

  // "->0" at the right end of the force row, the top row of the left panel.
  pointer.Raise(*window);
  // The sums follow the form layout: window border, panel offsets, row top, and half of the
  // button.
  ASSERT_TRUE(pointer.Click(window->x + 1 + 1 + 226 + 28, window->y + 224 + 1 + 18));
  // Exactly one tare; a second one also fails the wait.
  const bool tared = session->Sim().WaitFor([](TSimDevice& d) { return d.ForceTareCount() == 1; }, 5000);
  ASSERT_TRUE(tared) << "no zero-force command reached the device";

  // The first device command frame received, or empty bytes when there is none, which then fail
  // the comparison below.
  const auto command = session->Sim().With([](TSimDevice& d) {
    for (const auto& r : d.ReceivedFrames())
      if (r.frame.recordType == SimRecordType::kDeviceCommand) return r.frame.wire;
    return TBytes{};
  });
  EXPECT_EQ(command, (TBytes{0xAA, 0x81, 0x00, 0x00, 0x03, 0x02, 0xFF, 0x00, 0x00, 0x00, 0x04, 0x84, 0x00, 0xAA, 0xFF}));
  // The simulated raw force reads zero once the tare has been applied.
  EXPECT_EQ(session->Sim().With([](TSimDevice& d) { return d.Machine().RawForce(); }), 0);
}

// The wheel is the device's own input: its turn must come through the
// program's receiver, also after a line disturbed by bytes that are no frame
// (a simple-frame start whose end never comes among them).
struct TWheelCase {
  const char* name;
  // Empty for a clean line; otherwise injected on the line before the wheel turns.
  TBytes garbageFirst;
};

// Test names show the case, not its bytes.
void PrintTo(const TWheelCase& c, std::ostream* os) { *os << c.name; }

class HandWheelEndToEnd : public EndToEnd, public ::testing::WithParamInterface<TWheelCase> {};

TEST_P(HandWheelEndToEnd, TurnDrivesThePistonAndLettingGoStopsIt) {
  if (!StartProgram({KxBinary()}, /*withDisplay=*/true)) return;
  ASSERT_TRUE(session->WaitForDriveCommandCount(3, kStartTimeoutMs));
  // A single With call removes the specimen, disturbs the line and turns the wheel together, then
  // returns the starting position for the movement check.
  const double startMm = session->Sim().With([](TSimDevice& d) {
    d.Machine().RemoveSpecimen();
    if (!GetParam().garbageFirst.empty()) d.InjectRawBytes(GetParam().garbageFirst);
    d.SetHandWheel(1, 255);  // towards closing, full speed
    return d.Machine().PositionMm();
  });

  const std::int64_t turnedAt = session->Sim().NowMs();
  const auto driving = session->WaitForDriveCommand(
      turnedAt, [](const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) != 0 && d.SpeedWord > 0; }, 10000);
  ASSERT_TRUE(driving) << "the wheel's turn did not start a drive";
  const bool moved = session->Sim().WaitFor(
      [&](TSimDevice& d) { return std::abs(d.Machine().PositionMm() - startMm) > 1.0; }, 10000);
  EXPECT_TRUE(moved) << "the piston did not follow";

  // Direction 0 and speed 0 let the wheel go.
  session->Sim().With([](TSimDevice& d) { d.SetHandWheel(0, 0); });
  const std::int64_t releasedAt = session->Sim().NowMs();
  const auto stopped = session->WaitForDriveCommand(
      releasedAt, [](const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) == 0; }, 5000);
  ASSERT_TRUE(stopped) << "letting go of the wheel did not stop the drive";
  ExpectDriveCommandBytes(*stopped);
  // The machine itself must come to rest, not only the command.
  ASSERT_TRUE(session->Sim().WaitFor([](TSimDevice& d) { return d.Machine().VelocityMmPerS() == 0.0; }, 2000));
}

INSTANTIATE_TEST_SUITE_P(
    Line, HandWheelEndToEnd,
    ::testing::Values(TWheelCase{"Clean", {}},
                      TWheelCase{"AfterGarbage", {0x00, 0xAA, 0x80, 0x01, 0x02, 0xAA, 0x81, 0x05, 0xAA, 0x42, 0xFF}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(EndToEnd, ReferenceSwitchEndsTheDriveTowardsIt) {
  if (!StartProgram({KxBinary()}, /*withDisplay=*/true)) return;
  ASSERT_TRUE(session->WaitForDriveCommandCount(3, kStartTimeoutMs));
  session->Sim().With([](TSimDevice& d) {
    d.Machine().RemoveSpecimen();
    d.SetHandWheel(1, 255);
  });
  const std::int64_t turnedAt = session->Sim().NowMs();
  const auto driving = session->WaitForDriveCommand(
      turnedAt, [](const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) != 0 && d.SpeedWord > 0; }, 10000);
  ASSERT_TRUE(driving) << "the wheel did not drive";

  // Two millimetres before the switch at the end the wheel drives towards.
  const std::uint8_t towards = driving->drive.CommandByte & 0x03;
  // Driving with bit 0 heads for the upper switch; any other direction heads for the lower one.
  const std::uint16_t switchBit = towards == 0x01 ? SimStatus::kUpperSwitch : SimStatus::kLowerSwitch;
  session->Sim().With([&](TSimDevice& d) {
    // Two millimetres from that end: strokeMm - 2.0 at the top, 2.0 at the bottom.
    d.Machine().SetPositionMm(towards == 0x01 ? d.Machine().Config().strokeMm - 2.0 : 2.0);
  });
  std::int64_t hitAt = 0;
  ASSERT_TRUE(session->Sim().WaitFor(
      [&](TSimDevice& d) {
        if ((d.Machine().StatusWord() & switchBit) == 0) return false;
        // The time of the newest received frame when the switch is first seen closed, or 0 when
        // none has arrived, in which case every drive command counts.
        hitAt = d.ReceivedFrames().empty() ? 0 : d.ReceivedFrames().back().timeMs;
        return true;
      },
      10000))
      << "the piston never reached the switch";
  const auto released = session->WaitForDriveCommand(
      hitAt, [&](const TDriveCommandSeen& d) { return (d.CommandByte & towards) == 0; }, 3000);
  ASSERT_TRUE(released) << "the program kept driving into the switch";
  ExpectDriveCommandBytes(*released);
}

}  // namespace
