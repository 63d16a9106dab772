#pragma once

#include <cstdint>

#include "app/machine/MachineTypes.h"

// The drive: which way the piston is told to move, the direction bits of
// the drive command, and the reference switches that guard it.
struct TDriveState {
  TDriveStatus DriveStatus = dsStop;
  TDriveStatus LastDirection = dsStop;  // kept after a stop: it picks the piston-area factor
  std::uint8_t CommandByte = 0;         // see cb:: for the bits
  std::uint8_t CommandByte2 = 0;        // see cb2::
  std::int32_t DirectionHold = 0;       // ticks a standing drive keeps its direction bits
  bool RefHit = false;                  // a record reported an active switch
  bool RefBackOff = false;              // the running move backs off a switch
  std::int32_t BackOffsInARow = 0;      // back-offs since a drive of anyone else
  bool BackOffUp = false;               // the direction of the last back-off

  // Sets the direction bits and the status of a drive up or down.
  void StartDirection(TDriveStatus Dir);
  // A drive that someone starts: the back-offs in a row count again from 0.
  void StartDrive(TDriveStatus Dir);
  // A positioning move heads towards Dir; its direction bits follow with
  // its drive.
  void HeadTowards(TDriveStatus Dir);
  // A back-off has started, upwards or not, the n-th in a row.
  void NoteBackOff(bool up, std::int32_t backOffsInARow);
  // A stop: no direction bits, no status, no back-off running.
  void Stop();
  void ClearDirectionBits();
  void ForgetRefHit() { RefHit = false; }
  void NoteRefHit() { RefHit = true; }
  // The command byte carries a direction.
  bool CommandCarriesDirection() const;
  // The drive runs, or its command still carries a direction.
  bool DrivesOrCarriesDirection() const { return DriveStatus != dsStop || CommandCarriesDirection(); }
  // The direction bits go with the next tick of the hold.
  void DropDirectionHold() { DirectionHold = 0; }
  // At start-up: standing, no last direction, no switch hit; the bits of a
  // standing drive go after a second.
  void ResetAtStartUp();
  // One tick of the direction hold: a drive that moved at the tick's start
  // refills it; once it has run out the direction bits go.
  void DirectionHoldStep(bool moved);
};

// Back-offs in a row after which a switch that is still active stops the
// drive until someone drives again.
inline constexpr std::int32_t MaxBackOffsInARow = 3;

// The direction that the direction bits of a command byte ask for.
TDriveStatus DirectionOfBits(std::uint8_t commandByte);

// Ticks of a standing drive before its direction bits go.
inline constexpr std::int32_t DirectionHoldTicks = 600;

// Whether the switches, as the reference mode (the radio group's item
// index) reads them from the device status, let a drive start towards Dir.
bool SwitchesAllowDirection(int refMode, std::uint16_t deviceStatus, bool refBackOff, TDriveStatus Dir);
// A switch is active at the end that a drive towards Dir moves to.
bool SwitchActiveTowards(int refMode, std::uint16_t deviceStatus, TDriveStatus Dir);
// The direction a back-off takes: away from the active switch, or, when
// the switches cannot tell, away from where the drive was last heading.
bool BackOffUpward(int refMode, std::uint16_t deviceStatus, TDriveStatus lastDirection);

// What a drive command must know, as it leaves, to keep its direction bits.
struct TDriveSendGuard {
  float Force = 0.0f;            // the force the limits use
  float ForceLimit = 0.0f;       // [kN], 0 = off
  bool ForceLimitWaived = false;  // the settings page is shown or a test runs
  double MaximumForce = 0.0;     // [kN], 0 or below = off
  int RefMode = 0;               // the reference mode's item index
  std::uint16_t DeviceStatus = 0;
  bool DeviceSilent = false;     // no record for a second: nobody drives blind
};

// The command byte as it may leave: no direction at all past the force
// limit or the maximum force or to a silent device, none into an active
// reference switch. Only
// the direction bits change; a back-off away from the switch passes.
std::uint8_t CommandByteAllowedToLeave(std::uint8_t commandByte, const TDriveSendGuard& guard);

// The way "Schließen" (Close) or "Öffnen" drives: the tool direction decides,
// and a cross-head linkage in use for this test reverses it.
TDriveStatus CloseOpenDriveDirection(bool Close, bool crossHeadLinkage, std::uint16_t HasCrossHead,
                                     bool toolClosesDown);
