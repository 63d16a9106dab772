#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "app/machine/CommandBits.h"
#include "app/machine/MachineTypes.h"

// Force and path as the device reports them and the program scales them,
// their maxima, the device's status and its diagnosis texts.
struct TMeasurementState {
  std::int32_t RawForce = 0;
  float Force = 0.0f;            // [kN]
  std::int32_t Impulses = 0;
  // What the device really measures, also while a replay sets Force and
  // freezes Impulses: the limits and the positioning moves watch these.
  float MeasuredForce = 0.0f;        // [kN]
  std::int32_t DeviceImpulses = 0;
  double ImpulseOffset = 0.0;
  float Path = 0.0f;             // [mm]
  float ForceMax = 0.0f;         // largest abs(Force) [kN]
  float PathMax = 0.0f;          // largest Path [mm], signed
  bool ResetMaxPending = false;  // the next maxima start from the values
  std::uint16_t DeviceStatus = 0;
  std::uint16_t SamplingExtValue = 0;
  std::uint16_t TruloStatValue = 0;
  std::uint16_t ConverterCode = 0;
  std::array<std::string, diagRowCount> DiagText;  // by TDiagnosisRow
  // Copy of the setting, made by a settings load [µm per impulse], signed.
  float LengthPerImp = 0.0f;

  float LengthPerImpAbs() const { return std::fabs(LengthPerImp); }
  void TakeLengthPerImp(float lengthPerImp) { LengthPerImp = lengthPerImp; }
  void UpdateMaxValues();
  void ZeroPathMax() { PathMax = 0.0f; }
  void ZeroForceMax() { ForceMax = 0.0f; }
  // The next record's values start the maxima anew.
  void ResetMaxValues() { ResetMaxPending = true; }
  // A converter fault to report once, if any (0: none).
  std::uint16_t TakeConverterCode() { return std::exchange(ConverterCode, std::uint16_t{0}); }
  // The device's present position becomes path 0; a replay's frozen count
  // would put the zero wherever the replay began.
  void ZeroDisplacement() { ImpulseOffset = -static_cast<double>(DeviceImpulses); }
  // The path [mm] at the device's own count, also while a replay shows another.
  float DevicePath() const;
  // Force, count and path shown are the device's: at every record outside
  // a replay, and once as a replay ends.
  void ShowDeviceValues();
};

// The force [kN] of a raw reading; the piston area differs downwards, and
// its factor holds after the drive stops until the next move up.
float ScaledForce(std::int32_t rawForce, double forceFactor, double pistonAreaRelation, TDriveStatus lastDirection);
// The path [mm] of an impulse count.
float PathFromImpulses(std::int32_t impulses, double impulseOffset, float lengthPerImp);
