/*
 * Simulates the device end of the serial link on times the caller supplies. Each Service call
 * first reads what the program wrote and hands whole frames to OnFrame, which logs them and
 * applies drive commands and force tares to the machine. It then moves the machine to the given
 * time, writes the queued scripted bytes and sends whichever measurement and info records are due.
 * frameTimeMs_ carries the current time into the reader's callback, so ReadLine sets it before
 * feeding any bytes.
 */
#include "tests/sim/SimDevice.h"

#include <algorithm>

namespace {

// The device-command code that tares the force; commands with other codes are still logged but
// change nothing.
constexpr std::uint8_t kZeroForceCommand = 2;
// After a stall longer than this many periods the device does not make up
// the records it missed.
constexpr std::int64_t kMaxCatchUpPeriods = 10;

}  // namespace

TSimDevice::TSimDevice(const TSimDeviceConfig& config)
    : config_(config),
      machine_(config.machine),
      reader_([this](const TSimFrame& frame) { OnFrame(frame, frameTimeMs_); }) {}

void TSimDevice::Service(std::int64_t nowMs) {
  // The first call starts both schedules at its own time, so the first measurement and the first
  // info record go out at once.
  if (!started_) {
    started_ = true;
    nextMeasurementMs_ = nowMs;
    nextInfoMs_ = nowMs;
    machine_.AdvanceTo(nowMs);
  }
  ReadLine(nowMs);
  // Frames have already brought the machine up to their arrival; this call covers Service calls
  // with no drive command, so that measurements reflect nowMs.
  machine_.AdvanceTo(nowMs);
  // Scripted frames and raw bytes go out in queue order, before this call's records.
  while (!pendingWrites_.empty()) {
    line_.Write(pendingWrites_.front().data(), pendingWrites_.front().size());
    pendingWrites_.pop_front();
  }
  SendDue(nowMs);
}

std::int64_t TSimDevice::NextDueMs() const {
  return std::min(nextMeasurementMs_, nextInfoMs_);
}

void TSimDevice::ReadLine(std::int64_t nowMs) {
  // Every frame read in this call is stamped with nowMs: a frame's time is that of the Service
  // call that read it, not that of its writing.
  frameTimeMs_ = nowMs;
  std::uint8_t buf[512];
  for (;;) {
    // Reads until the non-blocking line is empty; a frame split across reads is completed from the
    // reader's own state.
    const std::size_t n = line_.Read(buf, sizeof buf);
    if (n == 0) break;
    reader_.Feed(buf, n);
  }
}

void TSimDevice::OnFrame(const TSimFrame& frame, std::int64_t nowMs) {
  received_.push_back({nowMs, frame});
  if (frame.recordType == SimRecordType::kDriveCommand) {
    // A payload that fails to decode stays in received_ but leaves the machine untouched.
    if (auto drive = DecodeDriveCommand(frame.payload)) {
      machine_.AdvanceTo(nowMs);  // the old command holds up to its arrival
      machine_.ApplyDriveCommand(*drive, nowMs);
    }
  } else if (frame.recordType == SimRecordType::kDeviceCommand) {
    const auto command = DecodeDeviceCommand(frame.payload);
    if (command && command->command == kZeroForceCommand) {
      machine_.TareForce();
      ++tareCount_;
    }
  }
}

void TSimDevice::SendDue(std::int64_t nowMs) {
  const bool silent = nowMs < silentUntilMs_;
  // A zero or negative period counts as 1 ms, so the loop below always ends.
  const std::int64_t period = std::max<std::int64_t>(1, config_.measurementPeriodMs);
  // After a stall of more than ten periods the schedule restarts at nowMs: with the 10 ms default,
  // Service(0) and then Service(5000) send one record at 0 and one at 5000.
  if (nowMs - nextMeasurementMs_ > kMaxCatchUpPeriods * period) nextMeasurementMs_ = nowMs;
  // Within that limit each missed period yields one record, all with the current measurement and
  // stamped nowMs.
  while (nextMeasurementMs_ <= nowMs) {
    // Silence still advances the schedule, so the records it covers are never sent later.
    if (!silent) {
      const TSimMeasurement m = CurrentMeasurement();
      SendRecord(SimRecordType::kMeasurement, EncodeMeasurement(m));
      sent_.push_back({nowMs, m});
    }
    nextMeasurementMs_ += period;
  }
  const std::int64_t infoPeriod = std::max<std::int64_t>(1, config_.infoPeriodMs);
  if (nextInfoMs_ <= nowMs) {
    if (!silent) SendRecord(SimRecordType::kDeviceInfo, EncodeDeviceInfo(info_));
    nextInfoMs_ += infoPeriod;
    // Info records are never caught up: at most one per call, and after a gap the next is due one
    // period after nowMs.
    if (nextInfoMs_ <= nowMs) nextInfoMs_ = nowMs + infoPeriod;
  }
}

void TSimDevice::SendRecord(std::uint8_t recordType, const TBytes& payload) {
  const TBytes frame = BuildDeviceFrame(recordType, payload);
  line_.Write(frame.data(), frame.size());
}

TSimMeasurement TSimDevice::CurrentMeasurement() const {
  TSimMeasurement m;
  m.RawForce = machine_.RawForce();
  m.Impulses = machine_.Impulses();
  m.Status = machine_.StatusWord();
  m.HandWheelDir = handWheelDir_;
  m.HandWheelSpeed = handWheelSpeed_;
  return m;
}

void TSimDevice::SetHandWheel(std::int8_t direction, std::uint8_t speed) {
  handWheelDir_ = direction;
  handWheelSpeed_ = speed;
}

void TSimDevice::SendConverterCode(std::uint16_t code) {
  pendingWrites_.push_back(BuildDeviceFrame(SimRecordType::kConverterStatus, EncodeConverterStatus(code)));
}

void TSimDevice::InjectRawBytes(const TBytes& bytes) { pendingWrites_.push_back(bytes); }
