#pragma once

// The main window in-process on virtual time, its serial link on a real
// pseudo-terminal whose other end plays the device: the test writes
// measurement records there tick by tick and reads back the drive commands.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"
#include "tests/app/AppTestSupport.h"

namespace mainloop_test {

using apptest::TFrameSeen;

// What the device reports in one measurement record.
struct TDeviceReport {
  std::int16_t RawForce = 0;
  std::int32_t Impulses = 0;
  std::uint16_t Status = 0;
  std::int8_t HandWheelDir = 0;
  std::uint8_t HandWheelSpeed = 0;
};

inline std::string MeasurementPayload(const TDeviceReport& r) {
  std::string p;
  auto be16 = [&p](std::uint32_t w) {
    p.push_back(static_cast<char>((w >> 8) & 0xFF));
    p.push_back(static_cast<char>(w & 0xFF));
  };
  be16(static_cast<std::uint16_t>(r.RawForce));
  be16(static_cast<std::uint32_t>(r.Impulses) >> 16);
  be16(static_cast<std::uint32_t>(r.Impulses) & 0xFFFF);
  be16(0);
  be16(r.Status);
  p.push_back(static_cast<char>(r.HandWheelDir));
  p.push_back(static_cast<char>(r.HandWheelSpeed));
  return p;
}

// One drive command as the device receives it.
struct TDriveCommandSeen {
  std::uint16_t Speed = 0;
  std::uint8_t CommandByte = 0;
  std::uint8_t CommandByte2 = 0;
  std::uint8_t ConverterBits = 0;
  std::uint8_t HandWheelFeedback = 0;
  bool Up() const { return (CommandByte & 1) != 0; }
  bool Down() const { return (CommandByte & 2) != 0; }
  bool Moving() const { return (CommandByte & 3) != 0; }
};

inline std::optional<TDriveCommandSeen> DecodeDriveCommand(const TFrameSeen& f) {
  if (f.RecordType != 1 || f.Payload.size() < 7) return std::nullopt;
  auto b = [&f](std::size_t i) { return static_cast<std::uint8_t>(f.Payload[i]); };
  TDriveCommandSeen c;
  c.Speed = static_cast<std::uint16_t>((b(0) << 8) | b(1));
  c.CommandByte = b(2);
  c.CommandByte2 = b(3);
  c.ConverterBits = b(4);
  c.HandWheelFeedback = b(5);
  return c;
}

// The window after start-up, with settings that make numbers easy to read:
// 0.01 kN per raw unit, 25 µm per impulse, speed word 10 per percent,
// maximum force 120 kN, force limit 100 kN, no reference switches,
// closing drives up.
class TMainLoopTest : public ::testing::Test {
 protected:
  // A drive command frame is at least this long on the line.
  static constexpr std::size_t DriveFrameBytes = 18;

  TMainLoopTest() {
    F().Edit_F_Fac->SetValue(0.01);
    F().Edit_PistonAreaRelation->SetValue(1.0);
    F().Edit_PumpSpeedMax->SetValue(100.0);
    F().Edit_MaximumForce->SetValue(120.0);
    F().Edit_RampDriveLengthUp->SetValue(0.1);
    F().Edit_RampDriveLengthDown->SetValue(0.1);
    F().Edit_SlowDriveLength->SetValue(2.0);
    F().Edit_PositioningSpeed->SetValue(5.0);
    F().Edit_RefPointBack->SetValue(5.0);
    F().RadioGroup_RefPointMode->SetItemIndex(rpOff);
    F().CheckBox_ToolDirection->SetChecked(false);  // closing drives up
    F().CheckBox_CrossHead->SetChecked(false);
    F().LengthPerImp = 25.0f;
    F().SetForceLimit(100.0f);
    Tick(2);  // records flowing, start-up settled
    drives.clear();
  }

  TForm_Main& F() { return window.F(); }

  // One 100 ms tick; while feeding, the device reports `report` first.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      if (feeding) {
        window.DeviceSends(2, MeasurementPayload(report));
        loop.AdvanceBy(100 - TCustomZIMP_Serial::PollIntervalMs);
      } else {
        loop.AdvanceBy(100);
      }
      Collect(DriveFrameBytes);
    }
  }

  // The frames that reached the device; with atLeast > 0 it waits for them.
  std::vector<TFrameSeen> Collect(std::size_t atLeast = 0) {
    std::vector<TFrameSeen> got = window.FramesAtDevice(atLeast);
    for (const auto& f : got) {
      if (auto c = DecodeDriveCommand(f)) drives.push_back(*c);
    }
    return got;
  }

  // The drive command of the last tick.
  TDriveCommandSeen LastDrive() const { return drives.empty() ? TDriveCommandSeen{} : drives.back(); }

  // Sets the force the device reports, in kN at the fixture's factor.
  void ReportForce(float kN) { report.RawForce = static_cast<std::int16_t>(kN * 100.0f); }

  apptest::TMainWindowUnderTest window;
  TVirtualEventLoop& loop = window.Loop();
  TDeviceReport report;
  bool feeding = true;
  std::vector<TDriveCommandSeen> drives;
};

}  // namespace mainloop_test
