// One measurement record over the whole machine: tables of the state before
// and what the controls say, against the effects in their order (each drive
// command with its speed word and bytes as it left) and the state after.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "app/machine/CommandBits.h"
#include "app/machine/RecordSteps.h"

namespace {

// An effect as a row expects it: a drive command by its speed word, command
// byte and torque byte, or the speed bar to show the machine's speed.
struct TEffectSeen {
  bool Send = false;
  std::uint16_t SpeedValue = 0;
  std::uint8_t CommandByte = 0;
  std::uint8_t HandWheelFeedback = 0;
  bool operator==(const TEffectSeen&) const = default;
};

void PrintTo(const TEffectSeen& e, std::ostream* os) {
  if (!e.Send) {
    *os << "bar";
    return;
  }
  *os << "send(speed " << e.SpeedValue << ", byte " << int{e.CommandByte} << ", torque " << int{e.HandWheelFeedback}
      << ")";
}

TEffectSeen Send(std::uint16_t speedValue, std::uint8_t commandByte, std::uint8_t feedback) {
  return {true, speedValue, commandByte, feedback};
}
const TEffectSeen Bar{};

std::vector<TEffectSeen> Seen(const TStepEffects& effects) {
  std::vector<TEffectSeen> seen;
  for (const TStepEffect& effect : effects) {
    if (const auto* send = std::get_if<TSendDriveEffect>(&effect)) {
      seen.push_back(Send(send->Command.SpeedValue, send->Command.CommandByte, send->Command.HandWheelFeedback));
    } else {
      EXPECT_TRUE(std::holds_alternative<TShowSpeedEffect>(effect));
      seen.push_back(Bar);
    }
  }
  return seen;
}

// A device that reports; the bar at 50 % of a 390 px box, so that a pump of
// 50 gets the speed word 250; a force limit of 40 kN.
TMachine ReportingMachine() {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 3;
  m.LinkSupervision.FrameCount = 7;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.ForceLimits.ForceLimit = 40.0f;
  return m;
}

// 0.05 kN per raw unit, an open link, a pump of 50, a maximum force of
// 120 kN, the switches off and an activated wheel that is connected.
TRecordSnapshot Controls() {
  TRecordSnapshot in;
  in.ForceFactor = 0.05;
  in.PistonAreaRelation = -1.0;
  in.Drive.SerialLinkRunning = true;
  in.Drive.PumpSpeedMax = 50.0;
  in.Drive.MaximumForce = 120.0;
  in.Drive.RefPointMode = rpOff;
  in.HandWheel.Activated = true;
  in.HandWheel.Shown = true;
  return in;
}

// A record of force [kN] at the factor of Controls().
TMeasurementRecord RecordOf(float forceKN, std::int8_t wheelDir = 0, std::uint16_t status = 0) {
  TMeasurementRecord r;
  r.RawForce = static_cast<std::int16_t>(std::lround(forceKN / 0.05));
  r.Status = status;
  r.HandWheelDir = wheelDir;
  r.HandWheelSpeed = 255;
  return r;
}

TEST(MeasurementRecordStep, TakesTheValuesAndMaximaAndDecidesNothingToSend) {
  struct TCase {
    const char* Name;
    bool Replaying;
    bool ResetMax;
    float Force;
    std::int32_t Impulses;
    float Path;
    float ForceMax;
    float PathMax;
  } const cases[] = {
      {"a plain record", false, false, 5.0f, 2000, -7.5f, 6.0f, 1.0f},
      {"maxima started afresh", false, true, 5.0f, 2000, -7.5f, 5.0f, -7.5f},
      // The replay's force and path stay; what the device measures is taken.
      {"a replay", true, false, 7.0f, 100, 2.0f, 7.0f, 2.0f},
  };
  for (const TCase& c : cases) {
    TMachine m = ReportingMachine();
    m.Simulation.Simulating = c.Replaying;
    m.Measurement.Force = 7.0f;
    m.Measurement.Impulses = 100;
    m.Measurement.Path = 2.0f;
    m.Measurement.ImpulseOffset = -500.0;
    m.Measurement.LengthPerImp = -5.0f;
    m.Measurement.ForceMax = 6.0f;
    m.Measurement.PathMax = 1.0f;
    m.Measurement.ResetMaxPending = c.ResetMax;
    m.Drive.LastDirection = dsDown;  // the piston-area ratio applies
    TMeasurementRecord record;
    record.RawForce = -100;
    record.Impulses = 2000;
    record.ImpulsesHigh = 0;
    record.ImpulsesLow = 2000;
    record.Status = ds::RefUp | ds::DrivesUp;
    record.HandWheelDir = static_cast<std::int8_t>(NoHandWheel);
    record.HandWheelSpeed = 255;
    TRecordSnapshot in = Controls();
    in.HandWheel.Shown = false;  // no wheel
    TStepEffects out;
    steps::MeasurementRecord(m, record, in, out);

    EXPECT_TRUE(out.empty()) << c.Name;
    const TMeasurementState& v = m.Measurement;
    EXPECT_EQ(v.RawForce, -100) << c.Name;
    EXPECT_FLOAT_EQ(v.MeasuredForce, 5.0f) << c.Name;
    EXPECT_EQ(v.DeviceImpulses, 2000) << c.Name;
    EXPECT_FLOAT_EQ(v.Force, c.Force) << c.Name;
    EXPECT_EQ(v.Impulses, c.Impulses) << c.Name;
    EXPECT_FLOAT_EQ(v.Path, c.Path) << c.Name;
    EXPECT_FLOAT_EQ(v.ForceMax, c.ForceMax) << c.Name;
    EXPECT_FLOAT_EQ(v.PathMax, c.PathMax) << c.Name;
    EXPECT_FALSE(v.ResetMaxPending) << c.Name;
    EXPECT_EQ(v.DeviceStatus, ds::RefUp | ds::DrivesUp) << c.Name;
    EXPECT_TRUE(m.Drive.RefHit) << c.Name;
    EXPECT_EQ(m.LinkSupervision.TicksWithoutMeasurement, 0) << c.Name;
    EXPECT_EQ(m.LinkSupervision.FrameCount, 8) << c.Name;  // the dispatcher counted the frame once already
    EXPECT_EQ(m.HandWheel.HandWheelFeedback, 1) << c.Name;  // the wheel is inactive
    EXPECT_EQ(v.DiagText[diagImpulsesHigh], "0") << c.Name;
    EXPECT_EQ(v.DiagText[diagImpulsesLow], "2000") << c.Name;
    EXPECT_EQ(v.DiagText[diagHandWheelDir], "127") << c.Name;
    EXPECT_EQ(v.DiagText[diagHandWheelSpeed], "100") << c.Name;
  }
}

// The wheel at 100 % from rest filters to 10 %: the bar's top goes to 351,
// whose speed word is 50.
TEST(MeasurementRecordStep, TheHandWheelSetsTheSpeedThenTheDirection) {
  struct TCase {
    const char* Name;
    // before
    TDriveStatus Driving = dsStop;
    bool WheelDrives = false;
    std::int32_t LastDir = 0;
    TControlMode Mode = cmNoControl;
    bool ClosingTestRuns = false;
    // the record and the controls
    float Force = 10.0f;
    std::int8_t Dir = 0;
    std::uint16_t Status = 0;
    bool Shown = true;
    int RefMode = rpOff;
    // after
    std::vector<TEffectSeen> Effects = {};
    TDriveStatus After = dsStop;
    bool WheelDrivesAfter = false;
    std::int32_t LastDirAfter = 0;
    std::uint8_t Torque = 64;  // 10 of 40 kN
  } const cases[] = {
      {.Name = "turned towards closing", .Dir = 1, .Effects = {Send(250, 0, 64), Bar}, .After = dsUp,
       .WheelDrivesAfter = true, .LastDirAfter = 1},
      {.Name = "turned towards opening", .Dir = -1, .Effects = {Send(250, 0, 64), Bar}, .After = dsDown,
       .WheelDrivesAfter = true, .LastDirAfter = -1},
      // The command at the old speed loses its direction, the stop's follows.
      {.Name = "turned past the force limit", .Force = 50.0f, .Dir = 1,
       .Effects = {Send(250, 0, 255), Bar, Send(50, 0, 255)}, .LastDirAfter = 1, .Torque = 255},
      {.Name = "driving as the force passes the limit", .Driving = dsUp, .WheelDrives = true, .LastDir = 1,
       .Force = 50.0f, .Dir = 1, .Effects = {Send(250, 0, 255), Bar, Send(50, 0, 255)}, .LastDirAfter = 1,
       .Torque = 255},
      {.Name = "driving on", .Driving = dsUp, .WheelDrives = true, .LastDir = 1, .Dir = 1,
       .Effects = {Send(250, cb::Up, 64), Bar}, .After = dsUp, .WheelDrivesAfter = true, .LastDirAfter = 1},
      // Neither speed nor drive; the switch hit stays for the tick.
      {.Name = "turned into an active switch", .Dir = 1, .Status = ds::RefUp, .RefMode = rpUp},
      {.Name = "let go", .Driving = dsUp, .WheelDrives = true, .LastDir = 1, .Dir = 0},
      // Also while the device's own move keeps the wheel's turns out; the
      // stop leaves with the next tick's command.
      {.Name = "gone while it drives", .Driving = dsUp, .WheelDrives = true, .LastDir = 1,
       .Dir = static_cast<std::int8_t>(NoHandWheel), .Status = ds::OwnMove},
      {.Name = "hidden while it drives", .Driving = dsUp, .WheelDrives = true, .LastDir = 1, .Dir = 1,
       .Shown = false, .Torque = 1},
      {.Name = "a control mode takes over", .Driving = dsUp, .WheelDrives = true, .LastDir = 1, .Mode = cmForce,
       .Dir = 1, .After = dsUp, .WheelDrivesAfter = true, .LastDirAfter = 1, .Torque = 1},
      {.Name = "a closing test drives itself", .ClosingTestRuns = true, .Dir = 1},
  };
  for (const TCase& c : cases) {
    TMachine m = ReportingMachine();
    if (c.Driving != dsStop) m.Drive.StartDirection(c.Driving);
    m.HandWheel.HandWheelDriving = c.WheelDrives;
    m.HandWheel.HandWheelLastDir = c.LastDir;
    m.Control.ControlMode = c.Mode;
    m.TestSequence.TestRunning = c.ClosingTestRuns;
    m.TestParameters.TestParam.StartDriveMode = c.ClosingTestRuns ? tdmClose : tdmManual;
    TRecordSnapshot in = Controls();
    in.HandWheel.Shown = c.Shown;
    in.Drive.RefPointMode = c.RefMode;
    TStepEffects out;
    steps::MeasurementRecord(m, RecordOf(c.Force, c.Dir, c.Status), in, out);

    EXPECT_EQ(Seen(out), c.Effects) << c.Name;
    EXPECT_EQ(m.Drive.DriveStatus, c.After) << c.Name;
    EXPECT_EQ(m.HandWheel.HandWheelDriving, c.WheelDrivesAfter) << c.Name;
    EXPECT_EQ(m.HandWheel.HandWheelLastDir, c.LastDirAfter) << c.Name;
    EXPECT_EQ(m.HandWheel.HandWheelFeedback, c.Torque) << c.Name;
    const bool speedSet = !c.Effects.empty();
    EXPECT_EQ(m.PumpSpeed.BarTop, speedSet ? 351 : 195) << c.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], speedSet ? 10.0f : 0.0f) << c.Name;
  }
}

TEST(MeasurementRecordStep, TheForceLimitsStopADriveAndTellTheDeviceAtOnce) {
  struct TCase {
    const char* Name;
    float Force;
    bool Driving;
    bool SettingsPage;
    bool TestRunning;
    bool Replaying;
    double MaximumForce;
    std::vector<TEffectSeen> Effects;
    bool Stops;
    bool OverMax;
  } const cases[] = {
      {"within both", 30.0f, true, false, false, false, 120.0, {}, false, false},
      {"past the limit", 50.0f, true, false, false, false, 120.0, {Send(250, 0, 1)}, true, false},
      {"past the limit on the settings page", 50.0f, true, true, false, false, 120.0, {}, false, false},
      {"past the limit in a test", 50.0f, true, false, true, false, 120.0, {}, false, false},
      {"past the maximum force", 130.0f, true, false, false, false, 120.0, {Send(250, 0, 1)}, true, true},
      {"past the maximum force on the settings page in a test", 130.0f, true, true, true, false, 120.0,
       {Send(250, 0, 1)}, true, true},
      // Nothing drove: the tick's command says the same.
      {"past the maximum force standing", 130.0f, false, false, false, false, 120.0, {}, false, true},
      // Off: ForceOverMax keeps what it was (set before the record).
      {"maximum force off", 130.0f, true, true, false, false, 0.0, {}, false, true},
      // The replay shows 7 kN; the device measures the overload.
      {"a replay hides no overload", 130.0f, true, true, false, true, 120.0, {Send(250, 0, 1)}, true, true},
  };
  for (const TCase& c : cases) {
    TMachine m = ReportingMachine();
    if (c.Driving) m.Drive.StartDirection(dsUp);
    m.TestSequence.TestRunning = c.TestRunning;
    m.Simulation.Simulating = c.Replaying;
    m.Measurement.Force = 7.0f;
    m.ForceLimits.ForceOverMax = c.MaximumForce <= 0.0;
    TRecordSnapshot in = Controls();
    in.HandWheel.Activated = false;
    in.Drive.SettingsPageShown = c.SettingsPage;
    in.Drive.MaximumForce = c.MaximumForce;
    TStepEffects out;
    steps::MeasurementRecord(m, RecordOf(c.Force), in, out);

    EXPECT_EQ(Seen(out), c.Effects) << c.Name;
    EXPECT_EQ(m.Drive.DriveStatus, c.Driving && !c.Stops ? dsUp : dsStop) << c.Name;
    EXPECT_EQ(m.Drive.CommandByte & cb::Directions, c.Driving && !c.Stops ? cb::Up : 0) << c.Name;
    EXPECT_EQ(m.ForceLimits.ForceOverMax, c.OverMax) << c.Name;
  }
}

TEST(SerialRecordStep, EveryRecordCountsAsAFrameAndEachKindFillsItsOwnPart) {
  TMachine m;
  TStepEffects out;
  const TRecordSnapshot in;
  // A measurement too short for its values, a kind the program does not
  // know: frames, nothing more.
  const std::vector<std::uint8_t> shortMeasurement{1, 2};
  steps::SerialRecord(m, srMeasurement, shortMeasurement, in, out);
  steps::SerialRecord(m, 99, shortMeasurement, in, out);
  EXPECT_EQ(m.LinkSupervision.FrameCount, 2);
  EXPECT_NE(m.LinkSupervision.TicksWithoutMeasurement, 0) << "no measurement arrived";

  const std::vector<std::uint8_t> info{0x03, 0xED, 0x1A, 50, 0, 10, 0x01, 0x02, 0xFF, 0xFF, 0, 1, 0x00, 0x07};
  steps::SerialRecord(m, srDeviceInfo, info, in, out);
  EXPECT_EQ(m.Measurement.DiagText[diagSoftVersion], "1.5");
  EXPECT_EQ(m.Measurement.DiagText[diagADVersion], "1.10");
  EXPECT_EQ(m.Measurement.DiagText[diagSampling], "10");
  EXPECT_EQ(m.Measurement.DiagText[diagADValExt0], "-1");
  EXPECT_EQ(m.Measurement.SamplingExtValue, 0x0102);
  EXPECT_EQ(m.Measurement.TruloStatValue, 7);

  const std::vector<std::uint8_t> converter{9, 0x12, 0x34};
  steps::SerialRecord(m, srConverterStatus, converter, in, out);
  EXPECT_EQ(m.Measurement.ConverterCode, 0x1234);
  EXPECT_EQ(m.LinkSupervision.FrameCount, 4);
  EXPECT_TRUE(out.empty());
}

}  // namespace
