#pragma once

#include <cstdint>

#include "app/machine/MachineTypes.h"

// The hand wheel: the direction and speed it reports, the torque sent back.
struct THandWheelState {
  float HandWheelDir = 0.0f;            // as reported; NoHandWheel = none connected
  float HandWheelSpeed = 0.0f;          // [%]
  float HandWheelSpeedFiltered = 0.0f;  // [%]
  std::int32_t HandWheelLastDir = 0;
  std::uint8_t HandWheelFeedback = 0;   // torque sent back, 0..255
  // The running drive was started by the wheel (cleared by every other
  // start and every stop).
  bool HandWheelDriving = false;

  // The record's speed byte, stiffened by the torque sent back, at most 100 %.
  void TakeReportedSpeed(std::uint8_t speedByte);
  void FilterSpeed();

  // Every stop, and every drive started by anyone else, ends the wheel's drive.
  void ForgetDrive() { HandWheelDriving = false; }
  // The wheel's drive stopped: the next turn starts it again.
  void ForgetTurn() { HandWheelLastDir = 0; }

  // The torque test sets the torque from its track bar's position.
  void TakeTestTorque(int position) { HandWheelFeedback = static_cast<std::uint8_t>(position & 0xFF); }
};

// The wheel's torque: the force's share of the limit (without a limit, of
// 120 kN); past the limit the wheel turns as hard as it can.
std::uint8_t HandWheelTorqueFor(float force, float forceLimit);
// The wheel's turn: -1, 0 or 1 as reported; no wheel connected, no turn.
std::int32_t HandWheelTurn(float handWheelDir);
bool HandWheelConnected(float handWheelDir);
// The wheel may move the piston unless the device or a move drives on its
// own, or a test runs that started with a closing or opening drive.
bool HandWheelMayDriveFor(std::uint16_t deviceStatus, float configBits, bool testRunning, TTestDriveMode startDriveMode);
