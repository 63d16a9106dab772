/*
 * Feeds device records into the main window through its serial link and checks what they leave in
 * the machine state: scaled force and path, reference switches, hand-wheel values, maxima,
 * diagnosis texts and frame counts. Each test sets controls or machine fields first, then calls
 * DeviceSends with a record type and payload, so every effect seen comes from that record alone.
 * The outgoing direction is checked the other way round: a send method of the form is called, and
 * FramesAtDevice hands back the frames that reached the device, whose record types and payload
 * bytes are compared byte for byte. A handler that throws is shown to switch the link off without
 * a reported message.
 */
#include <gtest/gtest.h>

#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/support/DeviceRecordBytes.h"

namespace {

using apptest::Bytes;
using apptest::TMainWindowUnderTest;

// Bytes 6 and 7 carry something, which the program reads past.
std::string MeasurementPayload(std::int16_t force, std::int32_t impulses, std::uint16_t status, std::uint8_t wheelDir,
                               std::uint8_t wheelSpeed) {
  // The hand-wheel direction goes in through an int8_t cast, so a byte of 0xFF arrives as -1 while
  // 127 stays 127.
  return MeasurementReportBytes({.RawForce = force,
                                 .Impulses = impulses,
                                 .Unused = 0x5566,
                                 .Status = status,
                                 .HandWheelDir = static_cast<std::int8_t>(wheelDir),
                                 .HandWheelSpeed = wheelSpeed});
}

// The window with its timers still: only the records a test sends act.
class SerialExchange : public ::testing::Test {
 protected:
  TMainWindowUnderTest w{{.RunTimers = false}};
  // A reference into w that is valid only because w is declared first and so built first; swapping
  // the two members would bind f to a window not yet constructed.
  TForm_Main& f = w.F();
};

// One row of the scaling table: the fields up to simulating are put into the window before the
// record is sent, and force and path are what the machine must hold after it.
struct TMeasurementCase {
  const char* name;
  std::int16_t rawForce;
  double forceFactor;
  double pistonRatio;
  TDriveStatus lastDirection;
  std::int32_t impulses;
  double impulseOffset;
  float lengthPerImp;
  bool simulating;
  float force;
  float path;
};

class MeasurementScaling : public SerialExchange, public ::testing::WithParamInterface<TMeasurementCase> {};

TEST_P(MeasurementScaling, ForceAndPathFromTheRecord) {
  const TMeasurementCase& c = GetParam();
  ControlOf<TFloatEdit>(f, "Edit_F_Fac")->SetValue(c.forceFactor);
  ControlOf<TFloatEdit>(f, "Edit_PistonAreaRelation")->SetValue(c.pistonRatio);
  MachineOf(f).Drive.LastDirection = c.lastDirection;
  MachineOf(f).Measurement.ImpulseOffset = c.impulseOffset;
  MachineOf(f).Measurement.LengthPerImp = c.lengthPerImp;
  MachineOf(f).Simulation.Simulating = c.simulating;
  MachineOf(f).Measurement.Force = 1.25f;  // what a replay would have set
  MachineOf(f).Measurement.Path = 2.5f;
  // Status, direction and speed are all 0, so only the force word and the impulse count differ
  // between rows.
  w.DeviceSends(srMeasurement, MeasurementPayload(c.rawForce, c.impulses, 0, 0, 0));
  EXPECT_EQ(MachineOf(f).Measurement.RawForce, c.rawForce);
  EXPECT_FLOAT_EQ(MachineOf(f).Measurement.Force, c.force);
  EXPECT_FLOAT_EQ(MachineOf(f).Measurement.Path, c.path);
  // In a replay the record's impulse count is not stored, so Impulses keeps the 0 of the new
  // window.
  EXPECT_EQ(MachineOf(f).Measurement.Impulses, c.simulating ? 0 : c.impulses);
}

INSTANTIATE_TEST_SUITE_P(
    Records, MeasurementScaling,
    ::testing::Values(
        TMeasurementCase{"DownUsesPistonRatio", -100, 0.05, -1.0, dsDown, 2000, -500.0, -5.0f, false, 5.0f, -7.5f},
        TMeasurementCase{"UpIgnoresPistonRatio", -100, 0.05, -1.0, dsUp, 2000, -500.0, -5.0f, false, -5.0f, -7.5f},
        TMeasurementCase{"StoppedUsesRatioNot", -100, 0.05, 2.0, dsStop, 0, 0.0, 1.0f, false, -5.0f, 0.0f},
        TMeasurementCase{"LargestForceWord", 32767, 0.01, 1.0, dsUp, -1, 0.0, 2.0f, false, 327.67f, -0.002f},
        TMeasurementCase{"ReplayKeepsForceAndPath", 1000, 1.0, 1.0, dsDown, 1234, 0.0, 1.0f, true, 1.25f, 2.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// Status bit 0 or bit 1 each sets RefHit, and 0x0304 sets neither; RefHit is cleared before every
// record so each row is judged alone.
TEST_F(SerialExchange, StatusReferenceSwitchesAndDiagnosisOfAMeasurement) {
  const struct {
    std::uint16_t status;
    bool refHit;
  } cases[] = {{0x0000, false}, {0x0001, true}, {0x0002, true}, {0x0304, false}};
  for (const auto& c : cases) {
    MachineOf(f).Drive.RefHit = false;
    w.DeviceSends(srMeasurement, MeasurementPayload(0, 0x00012345, c.status, 0xFF, 255));
    EXPECT_EQ(MachineOf(f).Measurement.DeviceStatus, c.status);
    EXPECT_EQ(MachineOf(f).Drive.RefHit, c.refHit) << std::hex << c.status;
  }
  // The texts come from the last record: its impulse count 0x00012345 splits into high word 1 and
  // low word 0x2345 = 9029, the direction byte 0xFF shows as -1 and the speed byte 255 as 100.
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[10], "1");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[11], "9029");
  EXPECT_EQ(MachineOf(f).HandWheel.HandWheelDir, -1.0f);
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[12], "-1");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[13], "100");
}

// RefHit is raised by every record that shows the switch, not only the first, so clearing it
// between records does not hide a switch that is still active.
TEST_F(SerialExchange, EveryRecordWithAnActiveSwitchRaisesRefHitAgain) {
  for (int i = 0; i < 3; ++i) {
    MachineOf(f).Drive.RefHit = false;
    w.DeviceSends(srMeasurement, MeasurementPayload(0, 0, 0x0001, 0, 0));
    EXPECT_TRUE(MachineOf(f).Drive.RefHit) << "record " << i;
  }
}

// The speed byte scales to 0..100 (51 gives 20, 255 gives 100); a feedback of 85 doubles 20 to 40,
// and 128 with feedback 255 lands at the cap of 100. A speed byte of 0 stays 0 whatever the
// feedback.
TEST_F(SerialExchange, HandWheelSpeedGrowsWithTheFeedbackAndIsCapped) {
  const struct {
    std::uint8_t speedByte;
    std::uint8_t feedback;
    float speed;
  } cases[] = {{255, 0, 100.0f}, {128, 255, 100.0f}, {51, 0, 20.0f}, {51, 85, 40.0f}, {0, 255, 0.0f}};
  for (const auto& c : cases) {
    MachineOf(f).HandWheel.HandWheelFeedback = c.feedback;
    w.DeviceSends(srMeasurement, MeasurementPayload(0, 0, 0, 127, c.speedByte));
    EXPECT_FLOAT_EQ(MachineOf(f).HandWheel.HandWheelSpeed, c.speed) << int(c.speedByte) << " with feedback " << int(c.feedback);
    EXPECT_EQ(MachineOf(f).HandWheel.HandWheelDir, 127.0f) << "127: no hand wheel";
  }
}

// The first record replaces the preset 99s: force −300 × 0.1 = −30 gives ForceMax 30 by magnitude,
// and path −4 × 1000 / 1000 gives PathMax −4. Later records only raise them, so force 10 and path
// −8 leave 30 and −4.
TEST_F(SerialExchange, MaximaFollowTheFirstMeasurementThenGrow) {
  ControlOf<TFloatEdit>(f, "Edit_F_Fac")->SetValue(0.1);
  MachineOf(f).Measurement.LengthPerImp = 1000.0f;  // 1 mm per impulse
  MachineOf(f).Measurement.PathMax = 99.0f;
  MachineOf(f).Measurement.ForceMax = 99.0f;
  w.DeviceSends(srMeasurement, MeasurementPayload(-300, -4, 0, 0, 0));
  EXPECT_FLOAT_EQ(MachineOf(f).Measurement.ForceMax, 30.0f) << "the first record sets the maxima afresh";
  EXPECT_FLOAT_EQ(MachineOf(f).Measurement.PathMax, -4.0f);
  EXPECT_FALSE(MachineOf(f).Measurement.ResetMaxPending);
  w.DeviceSends(srMeasurement, MeasurementPayload(100, -8, 0, 0, 0));
  EXPECT_FLOAT_EQ(MachineOf(f).Measurement.ForceMax, 30.0f);
  EXPECT_FLOAT_EQ(MachineOf(f).Measurement.PathMax, -4.0f);
  // The two buttons zero the maxima rather than restarting the fresh take-over, so the next record
  // is compared against 0: force 12 replaces 0, but path −2 does not.
  f.Button_smaxzeroClick(ControlOf<TButton>(f, "Button_smaxzero"));
  f.Button_FmaxzeroClick(ControlOf<TButton>(f, "Button_Fmaxzero"));
  w.DeviceSends(srMeasurement, MeasurementPayload(120, -2, 0, 0, 0));
  EXPECT_FLOAT_EQ(MachineOf(f).Measurement.ForceMax, 12.0f);
  EXPECT_FLOAT_EQ(MachineOf(f).Measurement.PathMax, 0.0f) << "a negative path does not replace 0";
}

// Two-byte fields are read high byte first, and the first word is shown as its thousands, a dot
// and the remainder: 0x03ED = 1005 gives 1.5, and below 0x3039 = 12345 gives 12.345. The word
// 0xFFFE shows as −2 but 0xFFFF as 65535, so those two fields differ in signedness.
TEST_F(SerialExchange, DeviceInformationBecomesDiagnosisTexts) {
  w.DeviceSends(srDeviceInfo,
                Bytes({0x03, 0xED, 0x1A, 50, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x00, 0x07, 0xFF, 0xFF, 9, 9, 42}));
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[2], "1.5");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[3], "1.10");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[4], "50");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[5], "256");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[6], "0");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[7], "-2");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[8], "7");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[9], "65535");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[14], "42");
  // SamplingExtValue and TruloStatValue carry the same numbers as DiagText 6 and 9.
  EXPECT_EQ(MachineOf(f).Measurement.SamplingExtValue, 0);
  EXPECT_EQ(MachineOf(f).Measurement.TruloStatValue, 65535);
  // A short record reads its missing bytes as 0.
  w.DeviceSends(srDeviceInfo, Bytes({0x30, 0x39}));
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[2], "12.345");
  EXPECT_EQ(MachineOf(f).Measurement.DiagText[9], "0");
  EXPECT_EQ(MachineOf(f).Measurement.TruloStatValue, 0);
}

// A full measurement record adds 2 to FrameCount and any other frame adds 1: an 11-byte
// measurement, a two-byte converter record, an empty payload and record types the program does not
// handle. Setting RawForce to 77 shows that those frames change no measurement.
TEST_F(SerialExchange, FramesAreCountedMeasurementsTwiceShortOnesOnce) {
  const struct {
    std::uint8_t recordType;
    std::string payload;
    int counted;
  } cases[] = {
      {srMeasurement, MeasurementPayload(0, 0, 0, 0, 0), 2},
      {srMeasurement, std::string(11, '\x01'), 1},
      {srDeviceInfo, std::string(17, '\x00'), 1},
      {srConverterStatus, Bytes({0, 0x01, 0x02}), 1},
      {srConverterStatus, Bytes({0, 0x09}), 1},
      {3, Bytes({1, 2, 3, 4}), 1},
      {5, "", 1},
      {11, Bytes({7}), 1},
  };
  for (const auto& c : cases) {
    MachineOf(f).LinkSupervision.FrameCount = 0;
    MachineOf(f).Measurement.ConverterCode = 0;
    MachineOf(f).Measurement.RawForce = 77;
    w.DeviceSends(c.recordType, c.payload);
    EXPECT_EQ(MachineOf(f).LinkSupervision.FrameCount, c.counted) << "record type " << int(c.recordType) << ", " << c.payload.size() << " bytes";
    if (c.counted == 1) {
      EXPECT_EQ(MachineOf(f).Measurement.RawForce, 77) << "a short or foreign record changes nothing";
    }
  }
  // The converter code is bytes 1 and 2 high byte first, with byte 0 skipped: 0xEE, 0x01, 0x02
  // gives 0x0102, and a two-byte record leaves the previous code in place.
  w.DeviceSends(srConverterStatus, Bytes({0xEE, 0x01, 0x02}));
  EXPECT_EQ(MachineOf(f).Measurement.ConverterCode, 0x0102);
  w.DeviceSends(srConverterStatus, Bytes({0xEE, 0x09}));
  EXPECT_EQ(MachineOf(f).Measurement.ConverterCode, 0x0102) << "a short converter record is ignored";
}

// Each row sends one drive command and must yield exactly one frame: the speed word high byte
// first, both command bytes, the converter bits, the feedback and a closing 'D'.
TEST_F(SerialExchange, DriveCommandCarriesSpeedCommandBytesConverterBitsAndFeedback) {
  ControlOf<TFloatEdit>(f, "Edit_PumpSpeedMax")->SetValue(50.0);
  const struct {
    std::uint8_t commandByte;
    std::uint8_t commandByte2;
    bool converterDirectionChanged;
    std::uint8_t feedback;
    std::uint8_t converterBits;
  } cases[] = {
      {0x02, 0x00, false, 0, 0x05}, {0x01, 0x40, false, 200, 0x01}, {0x00, 0x00, false, 1, 0x00},
      {0x02, 0x00, true, 0, 0x01},  {0x05, 0x40, true, 255, 0x02},  {0x00, 0x00, true, 0, 0x00},
  };
  // The converter bits follow the command byte and the check box: 0x02 gives 0x05 normally but
  // 0x01 with the direction changed, and 0x00 gives 0 both ways.
  for (const auto& c : cases) {
    MachineOf(f).Drive.CommandByte = c.commandByte;
    MachineOf(f).Drive.CommandByte2 = c.commandByte2;
    ControlOf<TCheckBox>(f, "CheckBox_FUDirChange")->SetChecked(c.converterDirectionChanged);
    MachineOf(f).HandWheel.HandWheelFeedback = c.feedback;
    MachineOf(f).LinkSupervision.NoteMeasurementArrived();  // a silent device gets no direction
    // The speed comes from the same helper with the same pump maximum of 50, so the row pins the
    // byte layout, not the speed formula.
    const std::uint16_t speed = DriveSpeedValue(f.GetSpeed(), 50.0);
    f.SendDriveCommand();
    const auto frames = w.FramesAtDevice(18);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].RecordType, srDriveCommand);
    EXPECT_EQ(frames[0].Payload, Bytes({speed >> 8, speed & 0xFF, c.commandByte, c.commandByte2, c.converterBits,
                                        c.feedback, 'D'}))
        << "command byte " << int(c.commandByte) << (c.converterDirectionChanged ? ", direction changed" : "");
  }
}

// Channels 4 and −1 send nothing, so six calls produce four frames. Channel 0 gives a second byte
// of 1, and −2.5 goes out as 0xFFFE (−2); channel 3 gives 8, and 70000 keeps only 0x1170.
// ZeroForce and SendCommand32 send codes 2 and 32, each followed by 255 and two zero bytes.
TEST_F(SerialExchange, DeviceCommands) {
  MachineOf(f).PCLink.AnalogOutValue = -2.5f;
  f.SendAnalogCommand(4);  // no such channel: nothing goes out
  f.SendAnalogCommand(-1);
  f.SendAnalogCommand(0);
  MachineOf(f).PCLink.AnalogOutValue = 70000.0f;
  f.SendAnalogCommand(3);
  f.ZeroForce();
  f.SendCommand32();
  const auto frames = w.FramesAtDevice(4 * 15);
  ASSERT_EQ(frames.size(), 4u);
  for (const auto& frame : frames) EXPECT_EQ(frame.RecordType, srDeviceCommand);
  EXPECT_EQ(frames[0].Payload, Bytes({4, 1, 0xFF, 0xFE}));
  EXPECT_EQ(frames[1].Payload, Bytes({4, 8, 0x11, 0x70})) << "the low 16 bits of 70000";
  EXPECT_EQ(frames[2].Payload, Bytes({2, 255, 0, 0}));
  EXPECT_EQ(frames[3].Payload, Bytes({32, 255, 0, 0}));
}

TEST_F(SerialExchange, AFailingHandlerSwitchesTheLinkOff) {
  // A foreign record must not switch the link off; a handler's failure does.
  w.DeviceSends(42, "");
  EXPECT_TRUE(TFormMainTestPeer::SerialLink(f)->Enabled());
  // After the throwing handler runs, Enabled is false and w.Exceptions stays empty, so the failure
  // ends the link without a reported message.
  TFormMainTestPeer::SerialLink(f)->OnAdvDataIn = [](TObject*) { throw std::runtime_error("handler failed"); };
  w.DeviceSends(srMeasurement, MeasurementPayload(0, 0, 0, 0, 0));
  EXPECT_FALSE(TFormMainTestPeer::SerialLink(f)->Enabled());
  EXPECT_TRUE(w.Exceptions.empty()) << "without a message";
}

}  // namespace
