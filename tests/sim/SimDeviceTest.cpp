/*
 * Tests the simulated device through a real pseudo-terminal. TProgramEnd opens the slave path the
 * way the program opens its port, writes frames with the program's frame builder and decodes what
 * comes back, while each test steps the device by hand through Service with chosen times. Bytes
 * cross the kernel asynchronously, so reads poll against a deadline and each write to the device
 * is followed by WaitForLine before Service, which would otherwise find nothing to read. The
 * device's own logs of received frames, sent measurements and tares are checked against what the
 * program end decoded.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "devicelink/FrameBuilder.h"
#include "tests/sim/SimDevice.h"

namespace {

// The program's end of the line: opens the pseudo-terminal the way the
// program opens its port and decodes what the device sends.
class TProgramEnd {
 public:
  // Opened non-blocking so that ReadUntil never stalls in read; a failed open leaves fd_ negative,
  // which Open reports and each test asserts first.
  explicit TProgramEnd(const std::string& path)
      : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)),
        reader_([this](const TSimFrame& f) { frames.push_back(f); }) {}
  ~TProgramEnd() {
    if (fd_ >= 0) close(fd_);
  }
  bool Open() const { return fd_ >= 0; }

  void Send(std::uint8_t recordType, const TBytes& payload) {
    const TByteString frame = BuildAdvancedFrame(0, 0, recordType, TByteString(payload.begin(), payload.end()));
    ASSERT_EQ(write(fd_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
  }

  // Reads until `pred` holds, for at most two seconds of the kernel's
  // delivery; true when it held.
  template <typename Pred>
  bool ReadUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The predicate is checked before each wait, so a condition that already holds returns at once
    // without reading.
    while (!pred()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      // A timeout or a failed poll loops back to check the predicate and the deadline again.
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      std::uint8_t buf[512];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) {
        // raw keeps every byte, including those the reader discards, for checks on exactly what
        // crossed the line.
        raw.insert(raw.end(), buf, buf + n);
        reader_.Feed(buf, static_cast<std::size_t>(n));
      }
    }
    return true;
  }
  bool ReadFrames(std::size_t count) {
    // Counts frames of every record type, so count is the total of measurements and info records
    // together.
    return ReadUntil([&] { return frames.size() >= count; });
  }
  // What arrives within a short grace period, for checks that nothing came.
  void Drain() {
    // A predicate that never holds makes ReadUntil read for the full 100 ms; its false result is
    // ignored.
    ReadUntil([] { return false; }, std::chrono::milliseconds(100));
  }

  std::size_t Count(std::uint8_t recordType) const {
    std::size_t n = 0;
    for (const auto& f : frames) n += f.recordType == recordType;
    return n;
  }
  const TSimFrame* Last(std::uint8_t recordType) const {
    // Searches from the back for the latest frame of that type; the pointer goes into frames and
    // is invalidated once more frames are pushed.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
      if (it->recordType == recordType) return &*it;
    return nullptr;
  }

  std::vector<TSimFrame> frames;
  TBytes raw;

 private:
  int fd_;
  TSimFrameReader reader_;
};

// Waits until what the program wrote has reached the device's end.
bool WaitForLine(const TSimDevice& device) {
  // The master end polls readable once the program's bytes have crossed the pseudo-terminal; false
  // after two seconds without them.
  pollfd p{device.LineFd(), POLLIN, 0};
  return poll(&p, 1, 2000) == 1;
}

void ServiceEvery10Ms(TSimDevice& device, std::int64_t fromMs, std::int64_t toMs) {
  // Includes toMs: from 0 to 1990 this makes 200 calls.
  for (std::int64_t t = fromMs; t <= toMs; t += 10) device.Service(t);
}

TBytes DriveCommand(std::uint16_t speed, std::uint8_t commandByte) {
  // The speed word big-endian, then the command byte (0x01 up and 0x02 down as the machine reads
  // it), three zero bytes and a trailing 'D'.
  return {static_cast<std::uint8_t>(speed >> 8), static_cast<std::uint8_t>(speed & 0xFF), commandByte, 0, 0, 0, 'D'};
}

class SimDevice : public ::testing::Test {
 protected:
  TSimDevice device;
  // Declared after device, so the pseudo-terminal and its slave path exist when the program end
  // opens it.
  TProgramEnd program{device.SlavePath()};
};

TEST_F(SimDevice, SendsMeasurementsAtItsRateAndDeviceInfoEachSecond) {
  ASSERT_TRUE(program.Open());
  ServiceEvery10Ms(device, 0, 1990);
  // 202 frames: 200 measurements at 0, 10, ..., 1990 plus info records at 0 and 1000; the next
  // info record would be due at 2000.
  ASSERT_TRUE(program.ReadFrames(202));
  EXPECT_EQ(program.Count(SimRecordType::kMeasurement), 200u);
  EXPECT_EQ(program.Count(SimRecordType::kDeviceInfo), 2u);
  EXPECT_EQ(device.SentMeasurements(), 200u);
  ASSERT_EQ(device.SentMeasurementLog().size(), 200u);
  EXPECT_EQ(device.SentMeasurementLog().front().timeMs, 0);
  EXPECT_EQ(device.SentMeasurementLog().back().timeMs, 1990);
  const TSimFrame* m = program.Last(SimRecordType::kMeasurement);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->h1, 0);
  EXPECT_EQ(m->h2, 0);
  EXPECT_EQ(m->payload.size(), 12u);
  EXPECT_EQ(program.Last(SimRecordType::kDeviceInfo)->payload, EncodeDeviceInfo(TSimDeviceInfo{}));
}

TEST_F(SimDevice, RecordsEveryReceivedFrameWithItsTimeAndBytes) {
  ASSERT_TRUE(program.Open());
  program.Send(SimRecordType::kDriveCommand, DriveCommand(500, 0x01));
  ASSERT_TRUE(WaitForLine(device));
  // Stamped 40 although the bytes arrived earlier, because the time is that of the Service call
  // that read them.
  device.Service(40);
  ASSERT_EQ(device.ReceivedFrames().size(), 1u);
  const TReceivedFrame& r = device.ReceivedFrames()[0];
  EXPECT_EQ(r.timeMs, 40);
  EXPECT_EQ(r.frame.recordType, SimRecordType::kDriveCommand);
  EXPECT_EQ(r.frame.payload, DriveCommand(500, 0x01));
  // 500 = 01 F4: the length low byte 7 makes the check value 0xE700.
  EXPECT_EQ(r.frame.wire, (TBytes{0xAA, 0x81, 0, 0, 1, 0x01, 0xF4, 0x01, 0, 0, 0, 'D', 0, 7, 0xE7, 0x00, 0xAA, 0xFF}));
  EXPECT_EQ(device.Machine().LastDriveInput().SpeedWord, 500);
}

TEST_F(SimDevice, DriveCommandMovesThePistonSeenInTheImpulses) {
  ASSERT_TRUE(program.Open());
  // Without a specimen the force stays 0, so only the piston's motion shows.
  device.Machine().RemoveSpecimen();
  // Starts the schedules and the machine clock at 0 before the command arrives; a second
  // Service(0) then reads the command without moving time.
  device.Service(0);
  const std::int32_t startImpulses = device.Machine().Impulses();
  program.Send(SimRecordType::kDriveCommand, DriveCommand(500, 0x02));
  ASSERT_TRUE(WaitForLine(device));
  ServiceEvery10Ms(device, 0, 400);  // 5 mm/s for 0.4 s
  // Waits until the program end has decoded as many measurements as the device logged, so Last is
  // the one sent at 400 ms.
  ASSERT_TRUE(program.ReadUntil([&] {
    const TSimFrame* m = program.Last(SimRecordType::kMeasurement);
    return m && device.SentMeasurements() == program.Count(SimRecordType::kMeasurement);
  }));
  const TBytes& p = program.Last(SimRecordType::kMeasurement)->payload;
  // Bytes 2 to 5 hold the impulse count as a big-endian signed 32-bit number.
  const std::int32_t impulses = static_cast<std::int32_t>(std::uint32_t(p[2]) << 24 | p[3] << 16 | p[4] << 8 | p[5]);
  EXPECT_EQ(impulses, startImpulses - 400);  // 2 mm at 5 µm
  // Bytes 8 and 9 hold the big-endian status word.
  EXPECT_EQ(p[9] | p[8] << 8, SimStatus::kDrivingDown);
}

TEST_F(SimDevice, ZeroForceCommandTaresTheForce) {
  ASSERT_TRUE(program.Open());
  device.Machine().SetPositionMm(device.Machine().Config().startMm - 0.1);  // 10 kN on the specimen
  device.Service(0);
  ASSERT_TRUE(program.ReadFrames(1));
  // Bytes 0 and 1 hold the big-endian raw force: 10 kN reading 2000 means 0.005 kN per raw unit in
  // the default configuration.
  EXPECT_EQ(program.Last(SimRecordType::kMeasurement)->payload[0] << 8 | program.Last(SimRecordType::kMeasurement)->payload[1], 2000);

  // Command code 2 matches kZeroForceCommand on the device side.
  program.Send(SimRecordType::kDeviceCommand, {2, 255, 0, 0});
  ASSERT_TRUE(WaitForLine(device));
  // The tare happens while the frame is read, before this call's measurement, so the record sent
  // at 10 already reads 0.
  device.Service(10);
  EXPECT_EQ(device.ForceTareCount(), 1u);
  ASSERT_TRUE(program.ReadUntil([&] { return program.Count(SimRecordType::kMeasurement) >= 2; }));
  const TBytes& p = program.Last(SimRecordType::kMeasurement)->payload;
  EXPECT_EQ(p[0] << 8 | p[1], 0);
  EXPECT_EQ(device.SentMeasurementLog().front().measurement.RawForce, 2000);
  EXPECT_EQ(device.SentMeasurementLog().back().measurement.RawForce, 0);

  program.Send(SimRecordType::kDeviceCommand, {4, 1, 0xFF, 0xFE});  // an analog output: no tare
  ASSERT_TRUE(WaitForLine(device));
  device.Service(20);
  EXPECT_EQ(device.ForceTareCount(), 1u);
  // The analog-output command is still logged as a received frame.
  EXPECT_EQ(device.ReceivedFrames().size(), 2u);
}

TEST_F(SimDevice, ScriptedHandWheelStatusAndConverterCode) {
  ASSERT_TRUE(program.Open());
  // Direction -1 goes out as the byte 0xFF.
  device.SetHandWheel(-1, 200);
  device.SetInjectedStatus(SimStatus::kOwnMove);
  // Queued now and written during the next Service, before that call's measurement.
  device.SendConverterCode(0x0123);
  device.Service(0);
  ASSERT_TRUE(program.ReadUntil([&] { return program.Count(SimRecordType::kMeasurement) >= 1 &&
                                             program.Count(SimRecordType::kConverterStatus) >= 1; }));
  const TBytes& m = program.Last(SimRecordType::kMeasurement)->payload;
  EXPECT_EQ(m[10], 0xFF);
  EXPECT_EQ(m[11], 200);
  EXPECT_EQ(m[8] << 8 | m[9], SimStatus::kOwnMove);
  EXPECT_EQ(program.Last(SimRecordType::kConverterStatus)->payload, (TBytes{0, 0x01, 0x23}));

  device.SetHandWheel(127, 0);  // no hand wheel connected
  device.Service(10);
  ASSERT_TRUE(program.ReadUntil([&] { return program.Count(SimRecordType::kMeasurement) >= 2; }));
  EXPECT_EQ(program.Last(SimRecordType::kMeasurement)->payload[10], 127);
}

TEST_F(SimDevice, SilenceSendsNothingUntilItEnds) {
  ASSERT_TRUE(program.Open());
  // The limit is exclusive: at 500 the device sends again.
  device.SilenceUntil(500);
  // Silence covers info records too, so these 49 calls put no byte at all on the line.
  ServiceEvery10Ms(device, 0, 490);
  program.Drain();
  EXPECT_TRUE(program.raw.empty());
  EXPECT_EQ(device.SentMeasurements(), 0u);
  // The schedule kept moving during the silence, so only the measurement due at 500 goes out and
  // none of the skipped ones.
  device.Service(500);
  ASSERT_TRUE(program.ReadFrames(1));
  EXPECT_EQ(program.frames[0].recordType, SimRecordType::kMeasurement);
}

TEST_F(SimDevice, GarbageBytesGoOutVerbatimAndFramesStillFollow) {
  ASSERT_TRUE(program.Open());
  // Silence at time 0 keeps the garbage alone on the line, since queued bytes are written even
  // while records are held back.
  device.SilenceUntil(10);
  const TBytes garbage{0x12, 0xAA, 0x81, 0x00, 0xAA, 0x55, 0xFF};
  device.InjectRawBytes(garbage);
  device.Service(0);
  ASSERT_TRUE(program.ReadUntil([&] { return program.raw.size() >= garbage.size(); }));
  EXPECT_EQ(program.raw, garbage);
  // The stray start marker costs the program the next frame; the one after
  // it comes through.
  device.Service(10);
  device.Service(20);
  ASSERT_TRUE(program.ReadFrames(1));
  // Exactly one frame: of the measurements sent at 10 and 20, only the second was decoded.
  EXPECT_EQ(program.frames.size(), 1u);
  EXPECT_EQ(program.frames.back().recordType, SimRecordType::kMeasurement);
}

TEST_F(SimDevice, NoRecordsAreMadeUpAfterAStall) {
  ASSERT_TRUE(program.Open());
  device.Service(0);
  device.Service(5000);  // the device was stopped for five seconds
  // Two, not 501: the stall exceeds ten periods, so the schedule restarts at 5000 instead of
  // catching up.
  EXPECT_EQ(device.SentMeasurements(), 2u);
}

}  // namespace
