// The drive's stop and start over the whole machine: a table of the state
// before, what the controls say, and the state after.

#include <gtest/gtest.h>

#include <limits>
#include <vector>
#include <variant>

#include "app/machine/CommandBits.h"
#include "app/machine/DeviceRecords.h"
#include "app/machine/DriveSteps.h"
#include "app/machine/PositioningSteps.h"
#include "app/machine/TestSequenceSteps.h"
#include "tests/machine/StepEffectsSeen.h"

namespace {

// A machine whose device reports and which drives down under the PC's word
// and a hand wheel, with a back-off and a positioning move under way.
TMachine DrivingMachine() {
  TMachine m;
  // Zero ticks without a measurement makes the device count as reporting; the start table treats
  // 10 such ticks as a silent device.
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.Drive.StartDirection(dsDown);
  // The back-off, the positioning move, the hand wheel and the PC's start are each set so that the
  // stop test can see StopDrive release every one of them.
  m.Drive.RefBackOff = true;
  m.Positioning.DrivePointState = dpsDrive;
  m.HandWheel.HandWheelDriving = true;
  m.PCLink.PCStartedDrive = true;
  // The 0x0800 bit sits beside the drive bit so that the stop test can show that only the drive
  // bit is cleared and the rest of the word survives.
  StoreRegisterBits(m.RegisterTable[regCommandWord], 0x0800u | cw::DriveDown);
  // A stop is expected to clear MoveOrForceExit and keep NoCrossHead, so both are set here.
  StoreRegisterBits(m.RegisterTable[regConfigBits], cfg::MoveOrForceExit | cfg::NoCrossHead);
  return m;
}

// One StopDrive call must leave no direction bit, no back-off, no positioning move, no hand-wheel
// or PC drive and no drive bit in the command word, while LastDirection and unrelated register
// bits outlive it.
TEST(DriveSteps, AStopLetsGoOfEveryDirectionAndEveryOwner) {
  TMachine m = DrivingMachine();
  steps::StopDrive(m);
  EXPECT_EQ(m.Drive.DriveStatus, dsStop);
  EXPECT_EQ(m.Drive.CommandByte & cb::Directions, 0);
  EXPECT_EQ(m.Drive.LastDirection, dsDown);  // kept: it picks the piston-area factor
  EXPECT_FALSE(m.Drive.RefBackOff);
  EXPECT_EQ(m.Positioning.DrivePointState, dpsOff);
  EXPECT_FALSE(m.HandWheel.HandWheelDriving);
  EXPECT_FALSE(m.PCLink.PCStartedDrive);
  EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), 0x0800u);  // the test bit stays
  EXPECT_EQ(RegisterBits(m.RegisterTable[regConfigBits]), static_cast<std::uint32_t>(cfg::NoCrossHead));
}

// Rows: a silent device, a closed link or an installing set-up refuses any start; with rpUp and
// the top switch reported, dsUp is refused but dsDown starts, while rpBoth2 lets dsUp start on the
// same status.
TEST(DriveSteps, AStartIsRefusedWhileTheDeviceIsSilentTheSetUpHoldsOrASwitchForbidsIt) {
  struct TCase {
    const char* Name;
    std::int32_t TicksWithoutRecord;
    bool LinkOpen;
    TNetworkSetupStage Setup;
    int RefMode;
    std::uint16_t Status;
    TDriveStatus Dir;
    bool Starts;
  } const cases[] = {
      {"reporting device", 0, true, nssIdle, rpOff, 0, dsUp, true},
      {"silent device", 10, true, nssIdle, rpOff, 0, dsUp, false},
      {"closed link", 0, false, nssIdle, rpOff, 0, dsDown, false},
      {"set-up installing", 0, true, nssInstalling, rpOff, 0, dsUp, false},
      {"into the top switch", 0, true, nssIdle, rpUp, ds::RefUp, dsUp, false},
      {"away from the top switch", 0, true, nssIdle, rpUp, ds::RefUp, dsDown, true},
      {"switches ignored", 0, true, nssIdle, rpBoth2, ds::RefUp, dsUp, true},
  };
  // Each row starts from a fresh machine, so nothing from an earlier start leaks into the next
  // case.
  for (const TCase& c : cases) {
    TMachine m;
    m.LinkSupervision.TicksWithoutMeasurement = c.TicksWithoutRecord;
    m.NetworkSetup.NetworkSetupStage = c.Setup;
    m.Measurement.DeviceStatus = c.Status;
    // The hand wheel, a back-off count of 2 and both drive bits are set beforehand, so a start
    // shows up as releasing the hand wheel, zeroing the count and leaving one drive bit.
    m.HandWheel.HandWheelDriving = true;
    m.Drive.BackOffsInARow = 2;
    StoreRegisterBits(m.RegisterTable[regCommandWord], 0x0800u | cw::DriveUp | cw::DriveDown);
    // The copy serves twice: the refused branch compares against it, and DriveMayStart is asked on
    // it so its answer reflects the state before DriveTowards changed anything.
    const TMachine before = m;
    // The braced pair fills the controls with the switch mode and whether the serial link is open.
    const bool started = steps::DriveTowards(m, c.Dir, {c.RefMode, c.LinkOpen});
    EXPECT_EQ(started, c.Starts) << c.Name;
    // The predicate and the acting step must agree on every row, so a start refused by one is
    // never allowed by the other.
    EXPECT_EQ(steps::DriveMayStart(before, c.Dir, {c.RefMode, c.LinkOpen}), c.Starts) << c.Name;
    if (c.Starts) {
      EXPECT_EQ(m.Drive.DriveStatus, c.Dir) << c.Name;
      const std::uint32_t bit = c.Dir == dsUp ? cw::DriveUp : cw::DriveDown;
      EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), 0x0800u | bit) << c.Name;  // one direction only
      EXPECT_FALSE(m.HandWheel.HandWheelDriving) << c.Name;
      EXPECT_EQ(m.Drive.BackOffsInARow, 0) << c.Name;
    } else {
      // A refused start must touch neither the drive, its command byte nor any register, and the
      // hand wheel keeps driving.
      EXPECT_EQ(m.Drive.DriveStatus, before.Drive.DriveStatus) << c.Name;
      EXPECT_EQ(m.Drive.CommandByte, before.Drive.CommandByte) << c.Name;
      EXPECT_EQ(m.RegisterTable, before.RegisterTable) << c.Name;
      EXPECT_TRUE(m.HandWheel.HandWheelDriving) << c.Name;
    }
  }
}

}  // namespace

namespace {

// A reporting machine with its bar in a box of 390 px at 50 %, driving up.
TMachine MachineAtHalfSpeed() {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  // A bar top of 195 in a bar of 390 is 50 %; the top falls as the speed rises, to 0 at full speed
  // and 390 at none.
  m.PumpSpeed.BarTop = 195;
  m.Drive.StartDirection(dsUp);
  // The feedback of 9 is checked later to ride along in the drive command.
  m.HandWheel.HandWheelFeedback = 9;
  return m;
}

// Controls for a speed step: an open serial link and the given full pump speed, all else at its
// default.
TDriveSnapshot FullPumpOf(double pumpSpeedMax) {
  TDriveSnapshot in;
  in.SerialLinkRunning = true;
  in.PumpSpeedMax = pumpSpeedMax;
  return in;
}

// Rows: the shown speed sends nothing; 20 % puts the bar top at 390 − 0.2 × 390 = 312; 150 % is
// cut to full speed, top 0; a NaN ends at no speed, top 390 and register 0.
TEST(DriveSteps, ANewSpeedSendsOneCommandAtTheOldSpeedBeforeTheBarMoves) {
  struct TCase {
    const char* Name;
    float Asked;
    bool Sends;
    int BarTop;
    // The value expected in the speed register after the step.
    float Register3;
  } const cases[] = {
      {"the speed shown", 50.0f, false, 195, 0.0f},
      {"a new speed", 20.0f, true, 312, 20.0f},
      {"beyond full speed", 150.0f, true, 0, 100.0f},
      {"lost arithmetic", std::numeric_limits<float>::quiet_NaN(), true, 390, 0.0f},
  };
  for (const TCase& c : cases) {
    TMachine m = MachineAtHalfSpeed();
    TStepEffects out;
    steps::SetSpeed(m, c.Asked, FullPumpOf(50.0), out);
    EXPECT_EQ(m.PumpSpeed.BarTop, c.BarTop) << c.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], c.Register3) << c.Name;
    // An unchanged speed must queue no command and no pending bar action.
    if (!c.Sends) {
      EXPECT_TRUE(out.empty()) << c.Name;
      EXPECT_EQ(m.PumpSpeed.PendingActions, 0u) << c.Name;
      continue;
    }
    // A new speed gives exactly two effects, the drive command first and then the request to show
    // the speed.
    ASSERT_EQ(out.size(), 2u) << c.Name;
    const auto* sent = std::get_if<TSendDriveEffect>(&out[0]);
    ASSERT_NE(sent, nullptr) << c.Name;
    // At a pump of 50 the tables pair 50 % with 250 and 20 % with 100; the command still holds the
    // old value, so it leaves before the bar shows the new speed.
    EXPECT_EQ(sent->Command.SpeedValue, 250) << c.Name;  // the old 50 % of 50
    EXPECT_EQ(sent->Command.CommandByte, m.Drive.CommandByte) << c.Name;
    EXPECT_EQ(sent->Command.HandWheelFeedback, 9) << c.Name;
    EXPECT_TRUE(std::holds_alternative<TShowSpeedEffect>(out[1])) << c.Name;
    // The bar is not moved here; BarFromRegister is left pending so the bar follows the register
    // afterwards.
    EXPECT_EQ(m.PumpSpeed.PendingActions, static_cast<std::uint32_t>(act::BarFromRegister)) << c.Name;
  }
}

// DriveCommandNow builds a command without changing the state: a force of 70 past the limit of 60
// strips the directions unless the settings page is shown, and a closed link strips them at 5; the
// speed value stays 250.
TEST(DriveSteps, TheCommandNowLosesOnlyTheDirectionsTheMomentForbids) {
  struct TCase {
    const char* Name;
    float Force;
    bool SettingsPage;
    bool LinkOpen;
    bool KeepsDirection;
  } const cases[] = {
      {"within the limit", 5.0f, false, true, true},
      {"past the limit", 70.0f, false, true, false},
      {"past the limit on the settings page", 70.0f, true, true, true},
      {"no link", 5.0f, false, false, false},
  };
  for (const TCase& c : cases) {
    TMachine m = MachineAtHalfSpeed();
    m.ForceLimits.ForceLimit = 60.0f;
    m.Measurement.Force = c.Force;
    TDriveSnapshot in = FullPumpOf(50.0);
    in.SettingsPageShown = c.SettingsPage;
    in.SerialLinkRunning = c.LinkOpen;
    const TDriveCommand command = steps::DriveCommandNow(m, in);
    EXPECT_EQ((command.CommandByte & cb::Directions) != 0, c.KeepsDirection) << c.Name;
    EXPECT_EQ(command.SpeedValue, 250) << c.Name;
    // The machine's own byte still holds Up, so the stripping lives only in the returned command.
    EXPECT_EQ(m.Drive.CommandByte & cb::Directions, cb::Up) << c.Name;  // the state keeps its direction
  }
}

}  // namespace

namespace {

// A reporting machine at 50 % in a bar of 390 px, 10 µm per impulse, whose
// settings back off 5 mm with a ramp of 1 mm and a slow stretch of 2 mm.
TMachine MachineAtTheSwitch(std::uint16_t status, TDriveStatus drive) {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  // At 10 µm per impulse and 1000 impulses, 4 mm is 400 impulses, which gives the stop points 600
  // upwards and 1400 downwards that the table checks.
  m.Measurement.LengthPerImp = 10.0f;
  m.Measurement.Impulses = 1000;
  m.Measurement.DeviceStatus = status;
  // Force control is set so a started back-off can be seen dropping it to cmNoControl and a
  // refused one seen keeping it.
  m.Control.ControlMode = cmForce;
  // RefHit is the reported hit RefPointHit must consume; every row expects it cleared.
  m.Drive.RefHit = true;
  // A dsStop row leaves the drive standing, as for the row resting on a shared switch input.
  if (drive != dsStop) m.Drive.StartDirection(drive);
  return m;
}

TMoveSnapshot BackOffSettings(int refMode, double backOff) {
  TMoveSnapshot in;
  in.Drive.RefPointMode = refMode;
  in.Drive.SerialLinkRunning = true;
  in.Drive.PumpSpeedMax = 50.0;
  in.RampDriveLengthUp = 1.0;
  in.RampDriveLengthDown = 1.0;
  in.SlowDriveLength = 2.0;
  // Once the back-off is set up, the pump speed settles at this positioning speed of 10.
  in.PositioningSpeed = 10.0;
  in.RefPointBack = backOff;
  return in;
}

// The speed values of the drive commands among the effects, in order.
std::vector<std::int32_t> SpeedsSent(const TStepEffects& effects) {
  std::vector<std::int32_t> speeds;
  for (const TStepEffect& effect : effects) {
    if (const auto* sent = std::get_if<TSendDriveEffect>(&effect)) {
      // Every command sent while a hit is handled must carry no direction bit, whichever way the
      // back-off then drives.
      EXPECT_EQ(sent->Command.CommandByte & cb::Directions, 0);  // nothing leaves towards the switch
      speeds.push_back(sent->Command.SpeedValue);
    }
  }
  return speeds;
}

// Rows: a hit stops at the old 250; a 2 mm back-off starts inside its 2 mm slow stretch and also
// sends 100; 0.5 mm is under the 1 mm ramp and leaves the drive stopped; after MaxBackOffsInARow
// back-offs, or a hit on the other switch during a back-off, the drive stops with no new back-off;
// a back-off still leaving its switch changes nothing but RefHit.
TEST(DriveSteps, ASwitchHitStopsAndBacksOffAwayFromItAtTheSlowMoveSpeed) {
  struct TCase {
    const char* Name;
    int RefMode;
    std::uint16_t Status;
    TDriveStatus Drive;
    bool BackingOff;
    std::int32_t BackOffsBefore;
    double BackOff;           // [mm]
    std::vector<std::int32_t> Sent;  // speed values, at 50 of full speed
    TDriveStatus DriveAfter;
    bool BackOffAfter;
    std::int32_t BackOffsAfter;
    TControlMode ModeAfter;
  } const cases[] = {
      {"driving up into the top switch", rpUp, ds::RefUp, dsUp, false, 0, 5.0, {250}, dsDown, true, 1, cmNoControl},
      {"standing on one shared input", rpBoth2, ds::RefUp, dsStop, false, 0, 5.0, {250}, dsUp, true, 1, cmNoControl},
      {"driving down onto the bottom switch", rpBoth1, ds::RefDown, dsDown, false, 0, 5.0, {250}, dsUp, true, 1,
       cmNoControl},
      {"a back-off that starts in its slow zone", rpUp, ds::RefUp, dsUp, false, 0, 2.0, {250, 100}, dsDown, true, 1,
       cmNoControl},
      {"a back-off shorter than its ramp", rpUp, ds::RefUp, dsUp, false, 0, 0.5, {250}, dsStop, true, 1, cmNoControl},
      {"a third back-off in a row", rpBoth2, ds::RefUp, dsUp, false, MaxBackOffsInARow, 5.0, {}, dsStop, false,
       MaxBackOffsInARow, cmForce},
      {"a back-off onto the other switch", rpBoth1, ds::RefDown, dsDown, true, 1, 5.0, {}, dsStop, false, 1, cmForce},
      {"a back-off still leaving its switch", rpUp, ds::RefUp, dsDown, true, 1, 5.0, {}, dsDown, true, 1, cmForce},
  };
  for (const TCase& c : cases) {
    TMachine m = MachineAtTheSwitch(c.Status, c.Drive);
    m.Drive.RefBackOff = c.BackingOff;
    m.Drive.BackOffsInARow = c.BackOffsBefore;
    TStepEffects out;
    steps::RefPointHit(m, BackOffSettings(c.RefMode, c.BackOff), out);
    EXPECT_FALSE(m.Drive.RefHit) << c.Name;
    EXPECT_EQ(SpeedsSent(out), c.Sent) << c.Name;
    EXPECT_EQ(m.Drive.DriveStatus, c.DriveAfter) << c.Name;
    EXPECT_EQ(m.Drive.RefBackOff, c.BackOffAfter) << c.Name;
    EXPECT_EQ(m.Drive.BackOffsInARow, c.BackOffsAfter) << c.Name;
    EXPECT_EQ(m.Control.ControlMode, c.ModeAfter) << c.Name;
    // Only a hit that starts a fresh back-off which really moves may leave a positioning move;
    // rows already backing off expect none.
    const bool moves = c.DriveAfter != dsStop && !c.BackingOff;
    EXPECT_EQ(m.Positioning.DrivePointState != dpsOff, moves) << c.Name;
    if (moves) {
      EXPECT_EQ(m.Drive.BackOffUp, c.DriveAfter == dsUp) << c.Name;
      // 4 mm to the switch-off point of the 5 mm move at 10 µm per impulse.
      if (c.BackOff == 5.0) {
        // Impulses fall when driving up, so the 400-impulse stretch lands at 1000 − 400 upwards
        // and 1000 + 400 downwards.
        EXPECT_EQ(m.Positioning.StopPoint, c.DriveAfter == dsUp ? 600 : 1400) << c.Name;
      }
    }
  }
}

// A 2 mm back-off in its slow stretch gives four effects in this order: the stop at the old speed,
// the bar, the command at the back-off's 20 %, the bar again; afterwards the pump runs at the
// positioning speed and no return distance remains.
TEST(DriveSteps, TheBackOffsSpeedCommandLeavesBeforeTheMoveAndTheBarFollows) {
  TMachine m = MachineAtTheSwitch(ds::RefUp, dsUp);
  TStepEffects out;
  steps::RefPointHit(m, BackOffSettings(rpUp, 2.0), out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<TSendDriveEffect>(out[0]));
  EXPECT_TRUE(std::holds_alternative<TShowSpeedEffect>(out[1]));
  EXPECT_EQ(std::get<TSendDriveEffect>(out[2]).Command.SpeedValue, 100);  // at 20 %, before the positioning speed
  EXPECT_TRUE(std::holds_alternative<TShowSpeedEffect>(out[3]));
  EXPECT_FLOAT_EQ(m.PumpSpeed.Speed(), 10.0f);
  EXPECT_FLOAT_EQ(m.Positioning.ReturnDistance, 0.0f);
}

}  // namespace

namespace {

// A reporting machine at 50 % in a bar of 390 px, 10 µm per impulse, on a
// move that slows at impulse 800 and stops at 700 upwards, or at 1200 and
// 1300 downwards; a test's force limit of 40 kN is still set.
TMachine MachineOnAMove(TDriveStatus dir, TDrivePointState state) {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.Measurement.LengthPerImp = 10.0f;
  m.Drive.StartDirection(dir);
  m.Positioning.DrivePointState = state;
  // Upward moves count the impulses down, so the slow point 800 comes before the stop point 700;
  // downwards the order is 1200 then 1300.
  m.Positioning.SlowPoint = dir == dsUp ? 800 : 1200;
  m.Positioning.StopPoint = dir == dsUp ? 700 : 1300;
  // The test's limit of 40 holds during the move, and an ended move is expected to restore the
  // setting-up limit of 60.
  m.ForceLimits.ForceLimit = 40.0f;
  m.ForceLimits.FLimitSetup = 60.0f;
  // MoveOrForceExit is set so that a move's end can be seen clearing it.
  StoreRegisterBits(m.RegisterTable[regConfigBits], cfg::MoveOrForceExit | cfg::NoCrossHead);
  return m;
}

// An open link, a pump of 50, a maximum force of 100 kN; ramps of 0.5 mm
// and a slow stretch of 2 mm at 10 %.
TMoveSnapshot MoveSettings() {
  TMoveSnapshot in;
  in.Drive.SerialLinkRunning = true;
  in.Drive.PumpSpeedMax = 50.0;
  in.Drive.MaximumForce = 100.0;
  // Ramps of 0.5 mm are what the return rows measure against: 0.3 mm is too short to move, and 1
  // mm is switched off 0.5 mm early.
  in.RampDriveLengthUp = 0.5;
  in.RampDriveLengthDown = 0.5;
  in.SlowDriveLength = 2.0;
  in.PositioningSpeed = 10.0;
  return in;
}

// Rows: up at 850 or 800 the move keeps full speed; 799 is past the slow point and sends one
// command at the old 250 with the bar; 650 passes both points in one tick yet only enters the slow
// zone; reaching 700 ends the move without a command; during a replay the device's 700 decides,
// not the shown 1000.
TEST(PositioningSteps, AMoveSlowsPastItsSlowPointAndEndsAtItsStopPoint) {
  struct TCase {
    const char* Name;
    TDriveStatus Dir;
    TDrivePointState State;
    std::int32_t Impulses;  // shown, frozen during a replay
    std::int32_t DeviceImpulses;
    bool Replaying;
    std::vector<TEffectSeen> Effects;
    TDrivePointState StateAfter;
  } const cases[] = {
      {"up, before the slow point", dsUp, dpsDrive, 850, 850, false, {}, dpsDrive},
      {"up, at the slow point", dsUp, dpsDrive, 800, 800, false, {}, dpsDrive},
      {"up, past the slow point", dsUp, dpsDrive, 799, 799, false, {Sent(250, cb::Up), Bar}, dpsFall},
      {"up, past both in one tick: the slow zone first", dsUp, dpsDrive, 650, 650, false, {Sent(250, cb::Up), Bar},
       dpsFall},
      {"up, in the slow zone", dsUp, dpsFall, 750, 750, false, {}, dpsFall},
      {"up, at the stop point", dsUp, dpsFall, 700, 700, false, {}, dpsOff},
      {"down, past the slow point", dsDown, dpsDrive, 1201, 1201, false, {Sent(250, cb::Down), Bar}, dpsFall},
      {"down, before the stop point", dsDown, dpsFall, 1299, 1299, false, {}, dpsFall},
      {"down, at the stop point", dsDown, dpsFall, 1300, 1300, false, {}, dpsOff},
      {"a replay: the device's count", dsUp, dpsFall, 1000, 700, true, {}, dpsOff},
  };
  for (const TCase& row : cases) {
    TMachine m = MachineOnAMove(row.Dir, row.State);
    m.Measurement.Impulses = row.Impulses;
    m.Measurement.DeviceImpulses = row.DeviceImpulses;
    // In a replay the decision follows DeviceImpulses, which is why the replay row sets the two
    // counts apart.
    m.Simulation.Simulating = row.Replaying;
    TStepEffects out;
    steps::CheckPositioning(m, MoveSettings(), out);
    EXPECT_EQ(Seen(out), row.Effects) << row.Name;
    EXPECT_EQ(m.Positioning.DrivePointState, row.StateAfter) << row.Name;
    const bool ended = row.StateAfter == dpsOff;
    EXPECT_EQ(m.Drive.DriveStatus, ended ? dsStop : row.Dir) << row.Name;
    // The exit bit stays while the move lasts and goes with its end, together with the drive and
    // the test's limit.
    EXPECT_EQ(RegisterBitSet(m.RegisterTable[regConfigBits], cfg::MoveOrForceExit), !ended) << row.Name;
    EXPECT_FLOAT_EQ(m.ForceLimits.ForceLimit, ended ? 60.0f : 40.0f) << row.Name;
    // Register 3 receives the positioning speed of 10 only on the tick that slows the move;
    // otherwise it stays 0.
    EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], row.Effects.empty() ? 0.0f : 10.0f) << row.Name;
  }
}

// An upward move at its stop point, 700.
TEST(PositioningSteps, AnEndedMoveDrivesItsReturnDistanceBackAndRestoresTheSettingUpLimit) {
  // Rows: 1 mm drives 100 impulses down but stops 0.5 mm early, so the stop point is 700 + 50 =
  // 750 and the whole return lies in the slow zone; 0.3 mm is under the ramp and does not move; a
  // setting-up limit of 0 or above the maximum of 100 gives 100.
  struct TCase {
    const char* Name;
    float ReturnDistance;  // [mm]
    bool Recording;
    float FLimitSetup;
    std::vector<TEffectSeen> Effects;
    bool Returns;
    float LimitAfter;
  } const cases[] = {
      {"no return distance", 0.0f, false, 60.0f, {}, false, 60.0f},
      // 1 mm down, switched off 0.5 mm early: all of it in the slow zone.
      {"a return distance", 1.0f, false, 60.0f, {Sent(250, 0x00), Bar}, true, 60.0f},
      {"a return distance shorter than its ramp", 0.3f, false, 60.0f, {}, false, 60.0f},
      {"a drive-back recording ends", 0.0f, true, 60.0f, {}, false, 60.0f},
      {"no setting-up limit: the maximum", 0.0f, false, 0.0f, {}, false, 100.0f},
      {"a setting-up limit past the maximum", 0.0f, false, 150.0f, {}, false, 100.0f},
  };
  for (const TCase& row : cases) {
    TMachine m = MachineOnAMove(dsUp, dpsFall);
    // Both counts stand on the stop point, so shown and device positions agree.
    m.Measurement.Impulses = m.Measurement.DeviceImpulses = 700;
    m.Positioning.ReturnDistance = row.ReturnDistance;
    m.TestSequence.RecordingDriveBack = row.Recording;
    m.ForceLimits.FLimitSetup = row.FLimitSetup;
    // A running recording is mirrored in the command word, so its end can be seen replacing
    // RecordingDriveBackWord with EndedWord.
    StoreRegisterBits(m.RegisterTable[regCommandWord], row.Recording ? RecordingDriveBackWord : 0u);
    TStepEffects out;
    steps::PositioningFinished(m, MoveSettings(), out);
    EXPECT_EQ(Seen(out), row.Effects) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, row.Returns ? dsDown : dsStop) << row.Name;
    EXPECT_EQ(m.Positioning.DrivePointState, row.Returns ? dpsFall : dpsOff) << row.Name;
    EXPECT_EQ(RegisterBitSet(m.RegisterTable[regConfigBits], cfg::MoveOrForceExit), row.Returns) << row.Name;
    // The return distance is consumed in every row, whether or not a return was driven.
    EXPECT_FLOAT_EQ(m.Positioning.ReturnDistance, 0.0f) << row.Name;
    EXPECT_FLOAT_EQ(m.ForceLimits.ForceLimit, row.LimitAfter) << row.Name;
    EXPECT_FALSE(m.TestSequence.RecordingDriveBack) << row.Name;
    // The recording's end for the PC, and the return's drive bit.
    const std::uint32_t word = (row.Recording ? EndedWord : 0u) | (row.Returns ? cw::DriveDown : 0u);
    EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), word) << row.Name;
    if (row.Returns) {
      EXPECT_EQ(m.Positioning.StopPoint, 750) << row.Name;
      EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], 10.0f) << row.Name;
    }
  }
}

}  // namespace
