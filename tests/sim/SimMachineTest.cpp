/*
 * Checks TSimMachine by driving it with no clock. DriveFor repeats one drive command every 100 ms
 * of machine time and advances the machine, so each step's watchdog sees a fresh command. The
 * expected numbers follow from the default scales: speed word 100 is 1 mm/s, one impulse is 5 µm,
 * the specimen has 100 kN/mm and the converter 0.005 kN per raw unit. The last tests check the
 * byte layouts that SimRecords writes and reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/sim/SimMachine.h"
#include "tests/sim/SimRecords.h"

namespace {

TDriveCommandSeen Drive(std::uint16_t speedWord, std::uint8_t commandByte) {
  TDriveCommandSeen d;
  d.SpeedWord = speedWord;
  d.CommandByte = commandByte;
  return d;
}

// Holds the drive command fresh every 100 ms, as the program does.
void DriveFor(TSimMachine& m, const TDriveCommandSeen& d, std::int64_t ms) {
  // The last step is cut short at end, so the machine stops exactly ms later; a zero or negative
  // ms runs no step at all.
  const std::int64_t end = m.NowMs() + ms;
  while (m.NowMs() < end) {
    m.ApplyDriveCommand(d, m.NowMs());
    m.AdvanceTo(std::min(end, m.NowMs() + 100));
  }
}

TSimMachineConfig NoSpecimenPhysics() {
  TSimMachineConfig c;
  c.strokeMm = 300.0;
  c.startMm = 150.0;
  return c;
}

struct TMoveCase {
  const char* name;
  std::uint16_t speedWord;
  std::uint8_t commandByte;
  std::int64_t ms;
  double expectedMm;
  std::uint16_t expectedStatus;
};

// Test names show the case, not its bytes.
void PrintTo(const TMoveCase& c, std::ostream* os) { *os << c.name; }

class PistonMoves : public ::testing::TestWithParam<TMoveCase> {};

TEST_P(PistonMoves, FollowsSpeedWordAndDirectionBits) {
  const auto& c = GetParam();
  TSimMachine m(NoSpecimenPhysics());
  // With the specimen taken out, only the drive and the end switches shape position and status.
  m.RemoveSpecimen();
  DriveFor(m, Drive(c.speedWord, c.commandByte), c.ms);
  EXPECT_NEAR(m.PositionMm(), c.expectedMm, 1e-9);
  // Impulses count 5 µm steps: 155 mm gives 155000 / 5 = 31000.
  EXPECT_EQ(m.Impulses(), std::lround(c.expectedMm * 1000.0 / 5.0));
  EXPECT_EQ(m.StatusWord(), c.expectedStatus);
}

// A speed word of 500 for 1 s is 5 mm up, and 250 for 2 s is 5 mm down. A speed word of 1000 for
// 20 s would be 200 mm, so the piston stops at a switch after 15 s. Bit 0x01 drives up and 0x02
// down, while both bits together or 0x04 alone stand.
INSTANTIATE_TEST_SUITE_P(
    Drive, PistonMoves,
    ::testing::Values(
        TMoveCase{"Up", 500, 0x01, 1000, 155.0, SimStatus::kDrivingUp},
        TMoveCase{"Down", 250, 0x02, 2000, 145.0, SimStatus::kDrivingDown},
        TMoveCase{"BothBitsStand", 500, 0x03, 1000, 150.0, 0},
        TMoveCase{"SpeedZeroStands", 0, 0x01, 1000, 150.0, 0},
        TMoveCase{"ForceRangeBitIsNoDirection", 500, 0x04, 1000, 150.0, 0},
        TMoveCase{"UpToUpperSwitch", 1000, 0x01, 20000, 300.0, SimStatus::kUpperSwitch},
        TMoveCase{"DownToLowerSwitch", 1000, 0x02, 20000, 0.0, SimStatus::kLowerSwitch}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimMachine, StopsWhenDriveCommandsCease) {
  TSimMachine m(NoSpecimenPhysics());
  // One command at 0 and none after, at 5 mm/s, so 400 ms moves 2 mm.
  m.ApplyDriveCommand(Drive(500, 0x01), 0);
  m.AdvanceTo(400);   // within the watchdog: still moving
  EXPECT_NEAR(m.PositionMm(), 152.0, 1e-9);
  m.AdvanceTo(600);   // judged at 400 ms: still fresh
  m.AdvanceTo(2000);  // no command for 600 ms: stands
  // 152 mm plus 1 mm for the 200 ms step to 600; the step to 2000 adds nothing.
  EXPECT_NEAR(m.PositionMm(), 153.0, 1e-9);
  EXPECT_EQ(m.StatusWord() & (SimStatus::kDrivingUp | SimStatus::kDrivingDown), 0);
}

TEST(SimMachine, DirectionBitsOfTheLastCommandRule) {
  TSimMachine m(NoSpecimenPhysics());
  m.RemoveSpecimen();
  DriveFor(m, Drive(500, 0x01), 1000);
  DriveFor(m, Drive(500, 0x02), 1000);  // up to down with no stop between
  // 5 mm up and then 5 mm down lands back at the start.
  EXPECT_NEAR(m.PositionMm(), 150.0, 1e-9);
  EXPECT_EQ(m.StatusWord(), SimStatus::kDrivingDown);
}

TEST(SimMachine, SpecimenStretchesYieldsAndBreaks) {
  TSimMachine m;  // clamped at its start position
  const TDriveCommandSeen down = Drive(10, 0x02);  // 0.1 mm/s
  DriveFor(m, down, 2000);                      // 0.2 mm: elastic
  // 0.2 mm × 100 kN/mm = 20 kN, which at 0.005 kN per unit is 4000 raw units.
  EXPECT_NEAR(m.ForceKn(), 20.0, 1e-6);
  EXPECT_EQ(m.RawForce(), 4000);
  EXPECT_DOUBLE_EQ(m.PlasticMm(), 0.0);

  DriveFor(m, down, 8000);  // 1.0 mm: past the yield point at 0.4 mm
  // Yield comes at 40 kN / 100 kN/mm = 0.4 mm, so the rest of the stretch is partly plastic and
  // the force has hardened only a little.
  EXPECT_GT(m.PlasticMm(), 0.0);
  EXPECT_GT(m.ForceKn(), 40.0);
  EXPECT_LT(m.ForceKn(), 42.0);

  const double loaded = m.ForceKn();
  const double plastic = m.PlasticMm();
  DriveFor(m, Drive(10, 0x01), 1000);  // back 0.1 mm: unloads elastically
  // Unloading follows the elastic slope, 0.1 mm × 100 kN/mm = 10 kN less, and the plastic stretch
  // stays.
  EXPECT_NEAR(m.ForceKn(), loaded - 10.0, 1e-6);
  EXPECT_DOUBLE_EQ(m.PlasticMm(), plastic);

  // At 1 mm/s this is far more stretch than the 9 mm plastic at break; after the fracture both the
  // force and the raw reading are zero.
  DriveFor(m, Drive(100, 0x02), 200000);  // far beyond the breaking stretch
  EXPECT_TRUE(m.SpecimenBroken());
  EXPECT_EQ(m.ForceKn(), 0.0);
  EXPECT_EQ(m.RawForce(), 0);
}

TEST(SimMachine, ForcePeaksAtUltimateThenFallsBeforeBreak) {
  TSimMachine m;
  double peak = 0.0;
  double lastBeforeBreak = 0.0;
  // Each pass moves 0.1 mm at 1 mm/s. The force is read before the step, so lastBeforeBreak holds
  // the force before the step that broke the specimen, and the 0.5 kN tolerances allow for that
  // step size.
  for (int i = 0; i < 20000 && !m.SpecimenBroken(); ++i) {
    lastBeforeBreak = m.ForceKn();
    peak = std::max(peak, m.ForceKn());
    DriveFor(m, Drive(100, 0x02), 100);
  }
  ASSERT_TRUE(m.SpecimenBroken());
  EXPECT_NEAR(peak, 55.0, 0.5);
  EXPECT_NEAR(lastBeforeBreak, 45.0, 0.5);
}

// A gap of 2 mm and a stiffness of 10 kN/mm put the yield point at 2 + 40 / 10 = 6 mm of
// extension. A 1 mm plateau follows before hardening toward 50 kN at 3 mm plastic.
TSimMachineConfig SpecimenWithGapAndPlateau() {
  TSimMachineConfig c;
  c.contactGapMm = 2.0;
  c.stiffnessKnPerMm = 10.0;
  c.yieldKn = 40.0;
  c.yieldPlateauMm = 1.0;
  c.ultimateKn = 50.0;
  c.plasticAtUltimateMm = 3.0;
  c.breakKn = 45.0;
  c.plasticAtBreakMm = 4.0;
  return c;
}

TEST(SimMachine, SpecimenTakesLoadOnlyAfterTheContactGap) {
  TSimMachine m(SpecimenWithGapAndPlateau());
  const TDriveCommandSeen down = Drive(10, 0x02);  // 0.1 mm/s
  DriveFor(m, down, 19000);                     // 1.9 mm: still free
  EXPECT_EQ(m.ForceKn(), 0.0);
  DriveFor(m, down, 11000);  // 3.0 mm: 1.0 mm past contact
  // 10 kN/mm over the 1.0 mm past contact.
  EXPECT_NEAR(m.ForceKn(), 10.0, 1e-6);
  // the gap lies on both sides: 2.5 mm up from the clamp pushes 0.5 mm
  DriveFor(m, Drive(100, 0x01), 5500);
  // 1 mm/s for 5.5 s takes the extension from 3.0 to -2.5 mm, which is 0.5 mm beyond the gap on
  // the push side.
  EXPECT_NEAR(m.ExtensionMm(), -2.5, 1e-6);
  EXPECT_NEAR(m.ForceKn(), -5.0, 1e-6);
}

TEST(SimMachine, SpecimenFlowsAtTheYieldForceOverThePlateauThenHardensAndBreaks) {
  TSimMachine m(SpecimenWithGapAndPlateau());
  const TDriveCommandSeen down = Drive(10, 0x02);
  DriveFor(m, down, 60000);  // 6.0 mm: 4 mm loaded, 40 kN at 4 mm elastic
  EXPECT_NEAR(m.ForceKn(), 40.0, 1e-6);
  DriveFor(m, down, 5000);  // 0.5 mm further: on the plateau
  EXPECT_NEAR(m.ForceKn(), 40.0, 1e-6);
  EXPECT_NEAR(m.PlasticMm(), 0.5, 1e-6);
  DriveFor(m, down, 5000);  // 1.0 mm plastic: still 40
  EXPECT_NEAR(m.ForceKn(), 40.0, 1e-6);
  DriveFor(m, down, 10000);  // hardening past the plateau
  EXPECT_GT(m.ForceKn(), 41.0);
  double last = m.ForceKn();
  // Steps of 0.01 mm, up to 20 mm more, until the fracture; last keeps the force just before it,
  // near breakKn.
  for (int i = 0; i < 2000 && !m.SpecimenBroken(); ++i) {
    last = m.ForceKn();
    DriveFor(m, down, 100);
  }
  ASSERT_TRUE(m.SpecimenBroken());
  EXPECT_NEAR(last, 45.0, 0.2);
  EXPECT_LT(m.ForceKn(), 4.0);
}

TEST(SimMachine, CompressionIsElasticAndNegative) {
  TSimMachine m;
  // With no gap, 0.3 mm up gives -0.3 × 100 = -30 kN, which is -6000 raw units.
  DriveFor(m, Drive(10, 0x01), 3000);  // 0.3 mm up pushes on the specimen
  EXPECT_NEAR(m.ForceKn(), -30.0, 1e-6);
  EXPECT_EQ(m.RawForce(), -6000);
}

TEST(SimMachine, TareMakesThePresentForceZero) {
  TSimMachine m;
  DriveFor(m, Drive(10, 0x02), 1000);
  // 0.1 mm down gives 10 kN, which is 2000 raw units.
  ASSERT_EQ(m.RawForce(), 2000);
  m.TareForce();
  EXPECT_EQ(m.RawForce(), 0);
  DriveFor(m, Drive(10, 0x02), 1000);
  // RawForce counts from the tare, while ForceKn stays the untared 20 kN of the full 0.2 mm.
  EXPECT_EQ(m.RawForce(), 2000);
  EXPECT_NEAR(m.ForceKn(), 20.0, 1e-6);
}

TEST(SimMachine, RawForceSaturatesAtTheConverterRange) {
  TSimMachineConfig c;
  c.kNPerRawUnit = 0.0005;  // 55 kN would need 110000 units
  TSimMachine m(c);
  // 2 mm at 1 mm/s loads past yield, at least 40 kN, which is 80000 units at this scale; the int16
  // reading stops at 32767.
  DriveFor(m, Drive(100, 0x02), 2000);
  EXPECT_EQ(m.RawForce(), 32767);
}

TEST(SimMachine, InjectedStatusBitsAddToTheOwnOnes) {
  TSimMachine m(NoSpecimenPhysics());
  m.SetInjectedStatus(SimStatus::kOwnMove | SimStatus::kUpperSwitch);
  DriveFor(m, Drive(500, 0x02), 100);
  // The injected bits are ORed with the kDrivingDown that the drive sets; they do not replace it.
  EXPECT_EQ(m.StatusWord(), SimStatus::kOwnMove | SimStatus::kUpperSwitch | SimStatus::kDrivingDown);
}

TEST(SimRecords, MeasurementBytesAreBigEndian) {
  TSimMeasurement m;
  m.RawForce = -100;
  m.Impulses = 0x01020304;
  m.Status = 0x0201;
  m.HandWheelDir = -1;
  m.HandWheelSpeed = 255;
  // EncodeMeasurement writes a force word, four impulse bytes, two zero bytes, the status word,
  // then one byte each for wheel direction and wheel speed. -100 as int16 is 0xFF9C.
  EXPECT_EQ(EncodeMeasurement(m),
            (TBytes{0xFF, 0x9C, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x02, 0x01, 0xFF, 0xFF}));
  // Negative impulses go out in two's complement, so -2 is FF FF FF FE.
  m.Impulses = -2;
  const TBytes negative = EncodeMeasurement(m);
  EXPECT_EQ(TBytes(negative.begin() + 2, negative.begin() + 6), (TBytes{0xFF, 0xFF, 0xFF, 0xFE}));
}

TEST(SimRecords, DeviceInfoAndConverterStatusLayouts) {
  TSimDeviceInfo info;
  info.softwareVersion = 12345;
  info.adVersion = 0x1A;
  info.measuringRate = 100;
  info.sampling = 0x0102;
  info.samplingExt = 0;
  info.adValExt0 = -1;
  info.adValExt1 = 0x0304;
  info.truloStat = 0xFFFF;
  info.sxValue = 7;
  // The record is 17 bytes: the version word 12345 = 0x3039, two single bytes, the words, with -1
  // as FF FF, a zero word and then sxValue.
  EXPECT_EQ(EncodeDeviceInfo(info), (TBytes{0x30, 0x39, 0x1A, 100, 0x01, 0x02, 0x00, 0x00, 0xFF, 0xFF,
                                            0x03, 0x04, 0xFF, 0xFF, 0x00, 0x00, 7}));
  // A zero byte comes first, then the code high byte first.
  EXPECT_EQ(EncodeConverterStatus(0x1234), (TBytes{0x00, 0x12, 0x34}));
}

TEST(SimRecords, ProgramRecordsAreTakenApart) {
  // 0x00FA is speed word 250; a three-byte payload is too short to decode.
  const auto drive = DecodeDriveCommand({0x00, 0xFA, 0x02, 0x40, 0x05, 0x80, 'D'});
  ASSERT_TRUE(drive);
  EXPECT_EQ(drive->SpeedWord, 250);
  EXPECT_EQ(drive->CommandByte, 0x02);
  EXPECT_EQ(drive->CommandByte2, 0x40);
  EXPECT_EQ(drive->ConverterBits, 0x05);
  EXPECT_EQ(drive->HandWheelFeedback, 0x80);
  EXPECT_FALSE(DecodeDriveCommand({0x00, 0xFA, 0x02}));

  // 0xFFFE read as int16 is -2; two bytes are too few for a device command.
  const auto command = DecodeDeviceCommand({4, 1, 0xFF, 0xFE});
  ASSERT_TRUE(command);
  EXPECT_EQ(command->command, 4);
  EXPECT_EQ(command->parameter1, 1);
  EXPECT_EQ(command->parameter2, -2);
  EXPECT_FALSE(DecodeDeviceCommand({2, 255}));
}

}  // namespace
