#pragma once

#include <cstdint>

// The force limit that stops a drive outside a test, the set-up limit that
// a move restores, the maximum force of the machine and the force range.
struct TForceLimitState {
  float ForceLimit = 0.0f;   // [kN], 0 = off
  float FLimitSetup = 0.0f;  // [kN]
  bool ForceOverMax = false;
  std::int32_t ForceRange = 0;
  bool GaugeDragging = false;
  void StartGaugeDrag() { GaugeDragging = true; }
  void EndGaugeDrag() { GaugeDragging = false; }
};

// The limit that a request X [kN] sets: X itself when it is non-zero and
// below the maximum force; 0, and anything at or above it, the maximum.
float ForceLimitFor(float X, double maximumForce);
// The force limit acts only while it is set (not 0).
bool ForceLimitExceeded(float force, float forceLimit);
// The maximum force acts only while it is above 0.
bool MaximumForceActive(double maximumForce);
bool MaximumForceExceeded(float force, double maximumForce);
// The force limit holds outside a test only: on the settings page the
// operator calibrates against it, a running test has its own ends.
bool ForceLimitWaived(bool settingsPageShown, bool testRunning);
bool ForceLimitStopsDrive(float force, float forceLimit, bool settingsPageShown, bool testRunning);
bool ForceLimitStopsDrive(float force, float forceLimit, bool limitWaived);

// The force limits compare this magnitude: while replaying also the force
// the device really measures, so that a replay never hides a real overload.
float ForceMagnitudeForLimits(float force, float measuredForce, bool simulating);
// Bit 2 of the first command byte announces force range 2; bit 3 is cleared.
std::uint8_t CommandByteForForceRange(std::uint8_t commandByte, std::int32_t N);
// The limit that the pointer at X on a gauge of the given width sets; at
// or left of the edge, the smallest limit one pixel stands for (0 would
// silently become the maximum force).
float GaugeLimitAt(int X, int gaugeWidth, double gaugeMax);
