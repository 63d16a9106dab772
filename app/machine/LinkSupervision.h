#pragma once

#include <cstdint>
#include <utility>

// How alive the device is: records counted, ticks since the last measurement.
struct TLinkSupervisionState {
  // Ticks since the last measurement record; silent until the first one.
  std::int32_t TicksWithoutMeasurement = 10;
  std::int32_t FrameCount = 0;  // frames since the last one-second count

  void NoteMeasurementArrived() { TicksWithoutMeasurement = 0; }
  void CountFrame() { ++FrameCount; }
  // The frames of the second that ends; the next second counts from 0.
  std::int32_t TakeFrameCount() { return std::exchange(FrameCount, 0); }
  void CountTick();
};

// Ticks without a measurement after which the device counts as silent.
inline constexpr std::int32_t SilentDeviceTicks = 10;

// No record for a second, or the serial link is off. A replay changes
// nothing here: what it shows is no sign of a device that could drive.
bool DeviceSilentFor(std::int32_t ticksWithoutMeasurement, bool serialLinkRunning);
