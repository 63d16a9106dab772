#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/sim/SimFraming.h"
#include "tests/sim/SimLine.h"
#include "tests/sim/SimMachine.h"
#include "tests/sim/SimRecords.h"

struct TSimDeviceConfig {
  std::int64_t measurementPeriodMs = 10;  // 100 records a second
  std::int64_t infoPeriodMs = 1000;
  TSimMachineConfig machine;
};

// A frame the device received, with the device's time of arrival.
struct TReceivedFrame {
  std::int64_t timeMs = 0;
  TSimFrame frame;
};

// A measurement record the device sent, with the device's time of sending.
struct TSentMeasurement {
  std::int64_t timeMs = 0;
  TSimMeasurement measurement;
};

// The measurement-and-drive electronics as the program sees them over the
// line. Time is whatever the caller passes to Service, so a test steps the
// device by hand and a runner drives it from a wall clock.
class TSimDevice {
 public:
  explicit TSimDevice(const TSimDeviceConfig& config = {});

  const std::string& SlavePath() const { return line_.SlavePath(); }
  int LineFd() const { return line_.MasterFd(); }

  // Reads and acts on what the program sent, moves the machine on to nowMs
  // and sends the records that are due by then.
  void Service(std::int64_t nowMs);
  // When the next record is due; a runner sleeps until then at most.
  std::int64_t NextDueMs() const;

  TSimMachine& Machine() { return machine_; }
  const std::vector<TReceivedFrame>& ReceivedFrames() const { return received_; }
  const std::vector<TSentMeasurement>& SentMeasurementLog() const { return sent_; }
  std::size_t SentMeasurements() const { return sent_.size(); }
  std::size_t ForceTareCount() const { return tareCount_; }

  // Scripting by tests: each acts from the next Service on.
  void SetHandWheel(std::int8_t direction, std::uint8_t speed);
  void SetInjectedStatus(std::uint16_t bits) { machine_.SetInjectedStatus(bits); }
  void SetDeviceInfo(const TSimDeviceInfo& info) { info_ = info; }
  const TSimDeviceInfo& DeviceInfo() const { return info_; }
  std::int8_t HandWheelDir() const { return handWheelDir_; }
  std::uint8_t HandWheelSpeed() const { return handWheelSpeed_; }
  std::int64_t SilentUntilMs() const { return silentUntilMs_; }
  void SendConverterCode(std::uint16_t code);
  // No record at all until untilMs (the device's time).
  void SilenceUntil(std::int64_t untilMs) { silentUntilMs_ = untilMs; }
  void InjectRawBytes(const TBytes& bytes);
  void SetMeasurementPeriodMs(std::int64_t ms) { config_.measurementPeriodMs = ms; }

 private:
  void ReadLine(std::int64_t nowMs);
  void OnFrame(const TSimFrame& frame, std::int64_t nowMs);
  void SendDue(std::int64_t nowMs);
  void SendRecord(std::uint8_t recordType, const TBytes& payload);
  TSimMeasurement CurrentMeasurement() const;

  TSimDeviceConfig config_;
  TSimLine line_;
  TSimMachine machine_;
  TSimFrameReader reader_;
  std::int64_t frameTimeMs_ = 0;  // arrival time handed to OnFrame
  std::vector<TReceivedFrame> received_;
  std::vector<TSentMeasurement> sent_;
  std::deque<TBytes> pendingWrites_;
  TSimDeviceInfo info_;
  std::int8_t handWheelDir_ = 0;
  std::uint8_t handWheelSpeed_ = 0;
  std::int64_t nextMeasurementMs_ = 0;
  std::int64_t nextInfoMs_ = 0;
  std::int64_t silentUntilMs_ = 0;
  std::size_t tareCount_ = 0;
  bool started_ = false;
};
