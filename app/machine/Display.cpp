/*
 * Turns machine state into what the display shows: whether the camera address changed, fixed-point
 * texts without a negative zero, the link panels from a frame count, the reference lamps from the
 * device status bits, the force gauge's high zone, and message-list lines. All of these are plain
 * mappings except TakeCameraIP, which also stores the address it was given.
 */
#include "app/machine/Display.h"

#include <cmath>

#include "app/machine/DeviceRecords.h"
#include "utilities/DecimalText.h"
#include "utilities/Rounding.h"

// Returns true once for each new address; later calls with the same address return false until a
// different one is stored.
bool TDisplayState::TakeCameraIP(const std::string& cameraIP) {
  if (cameraIP == CameraIPShown) return false;
  CameraIPShown = cameraIP;
  return true;
}

std::string DisplayFixed(double value, int decimals) {
  std::string text = FloatToFixedText(value, decimals);
  // The sign goes only when every character after it is a 0 or the point: -0.001 at 2 decimals
  // gives "-0.00", which becomes "0.00", while "-0.01" keeps its sign.
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  return text;
}

TLinkPanels LinkPanelsForFrameCount(std::int32_t frameCount) {
  // A negative count and any count of 5 or more light neither panel.
  return {frameCount == 0, frameCount >= 1 && frameCount <= 4};
}

bool ManualDriveControlsEnabled(bool testRunning, TTestDriveMode startDriveMode) {
  return !testRunning || startDriveMode == tdmManual;
}

// In rpDn the lower lamp reads bit 0 (RefUp), since that switch is the only one; any other mode
// value lights neither lamp.
TReferenceLamps ReferenceLamps(int refMode, std::uint16_t deviceStatus) {
  const bool first = (deviceStatus & ds::RefUp) != 0;
  const bool second = (deviceStatus & ds::RefDown) != 0;
  switch (refMode) {
    case rpUp: return {first, false};
    case rpDn: return {false, first};
    case rpBoth1:
    case rpBoth2: return {first, second};
    default: return {};
  }
}

std::optional<THighZone> ForceLimitHighZone(float forceLimit, double gaugeMax, double maximumForceSetting) {
  if (std::fabs(forceLimit) > 0) {
    if (gaugeMax == 0) return std::nullopt;
    // Example: a limit of 50 on a gauge maximum of 200 gives 25, so the yellow zone starts at 25
    // %. Only the low byte of the percent is kept.
    const std::int32_t percent = RoundToInt32(100.0 * std::fabs(forceLimit) / gaugeMax);
    return THighZone{static_cast<std::uint8_t>(percent & 0xFF), TZoneColour::Yellow};
  }
  // Reached with a zero limit, or with NaN, which fabs and this comparison both fail; the red zone
  // then needs maximumForceSetting to be exactly 0.
  if (static_cast<double>(forceLimit) == maximumForceSetting) return THighZone{95, TZoneColour::Red};
  return std::nullopt;
}

std::string ConverterFaultLine(std::uint16_t code) { return ConverterFaultPrefix + std::to_string(code); }
std::string CameraAddressLine(const std::string& cameraIP) { return "CAM-IP:" + cameraIP; }
std::string CameraVersionLine(std::uint8_t version) { return "CAM-Ver:" + std::to_string(version); }
