#pragma once

// The main window in-process on virtual time, its serial link on a real
// pseudo-terminal whose other end plays the device: the device's records go
// there tick by tick and the drive commands come back. A plain class, so
// that tests and benchmarks drive the same window the same way.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/support/DeviceRecordBytes.h"

namespace mainloop_test {

using apptest::TFrameSeen;

using TDeviceReport = TMeasurementReport;

// The drive command in a frame that reached the device, if it is one.
inline std::optional<TDriveCommandSeen> DecodeDriveCommand(const TFrameSeen& f) {
  if (f.RecordType != srDriveCommand) return std::nullopt;
  return DecodeDriveCommandPayload(f.Payload);
}

// The window after start-up, with settings that make numbers easy to read:
// 0.01 kN per raw unit, 25 µm per impulse, speed word 10 per percent,
// maximum force 120 kN, force limit 100 kN, no reference switches,
// closing drives up.
class TMainLoopHarness {
 public:
  // A drive command frame is at least this long on the line.
  static constexpr std::size_t DriveFrameBytes = 18;

  TMainLoopHarness() {
    ControlOf<TFloatEdit>(F(), "Edit_F_Fac")->SetValue(0.01);
    ControlOf<TFloatEdit>(F(), "Edit_PistonAreaRelation")->SetValue(1.0);
    ControlOf<TFloatEdit>(F(), "Edit_PumpSpeedMax")->SetValue(100.0);
    ControlOf<TFloatEdit>(F(), "Edit_MaximumForce")->SetValue(120.0);
    ControlOf<TFloatEdit>(F(), "Edit_RampDriveLengthUp")->SetValue(0.1);
    ControlOf<TFloatEdit>(F(), "Edit_RampDriveLengthDown")->SetValue(0.1);
    ControlOf<TFloatEdit>(F(), "Edit_SlowDriveLength")->SetValue(2.0);
    ControlOf<TFloatEdit>(F(), "Edit_PositioningSpeed")->SetValue(5.0);
    ControlOf<TFloatEdit>(F(), "Edit_RefPointBack")->SetValue(5.0);
    ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpOff);
    ControlOf<TCheckBox>(F(), "CheckBox_ToolDirection")->SetChecked(false);  // closing drives up
    ControlOf<TCheckBox>(F(), "CheckBox_CrossHead")->SetChecked(false);
    MachineOf(F()).Measurement.LengthPerImp = 25.0f;
    F().SetForceLimit(100.0f);
    Tick(2);  // records flowing, start-up settled
    drives.clear();
  }

  TForm_Main& F() { return window.F(); }

  // One 100 ms tick; while feeding, the device reports `report` first.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      if (feeding) {
        window.DeviceSends(srMeasurement, MeasurementReportBytes(report));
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
      if (onFrame) onFrame(f);
      if (auto c = DecodeDriveCommand(f)) drives.push_back(*c);
    }
    return got;
  }

  // The drive command of the last tick.
  TDriveCommandSeen LastDrive() const { return drives.empty() ? TDriveCommandSeen{} : drives.back(); }

  // Sets the force the device reports, in kN at the harness's factor.
  void ReportForce(float kN) { report.RawForce = static_cast<std::int16_t>(kN * 100.0f); }

  apptest::TMainWindowUnderTest window;
  TVirtualEventLoop& loop = window.Loop();
  TDeviceReport report;
  bool feeding = true;
  std::vector<TDriveCommandSeen> drives;
  // Sees every frame that reaches the device, of any record, in the order
  // it arrives.
  std::function<void(const TFrameSeen&)> onFrame;
};

}  // namespace mainloop_test
