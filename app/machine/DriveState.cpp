/*
 * Keeps the drive's direction state and the direction bits of its command byte, and decides from
 * the reference switches and force guards which directions may start or leave. The TDriveState
 * methods change the status, the last direction and the bits together. The free functions read the
 * RefUp and RefDown bits of the device status as the reference mode maps them.
 * CommandByteAllowedToLeave filters only the outgoing byte and leaves the state as it is.
 */
#include "app/machine/DriveState.h"

#include "app/machine/CommandBits.h"
#include "app/machine/DeviceRecords.h"
#include "app/machine/ForceLimits.h"
#include "app/machine/TestParameters.h"

void TDriveState::StartDirection(TDriveStatus Dir) {
  DriveStatus = Dir;
  LastDirection = Dir;
  const std::uint8_t bit = Dir == dsUp ? cb::Up : cb::Down;
  // Both direction bits are cleared before one is set, so up and down never stand together; the
  // other bits are kept. Any Dir other than dsUp, dsStop included, sets the down bit.
  CommandByte = static_cast<std::uint8_t>((CommandByte & ~cb::Directions) | bit);
}

void TDriveState::StartDrive(TDriveStatus Dir) {
  StartDirection(Dir);
  BackOffsInARow = 0;
}

// Unlike StartDirection, this leaves CommandByte untouched.
void TDriveState::HeadTowards(TDriveStatus Dir) {
  DriveStatus = Dir;
  LastDirection = Dir;
}

void TDriveState::NoteBackOff(bool up, std::int32_t backOffsInARow) {
  RefBackOff = true;
  BackOffsInARow = backOffsInARow;
  BackOffUp = up;
}

void TDriveState::Stop() {
  RefBackOff = false;
  ClearDirectionBits();
  DriveStatus = dsStop;
}

bool TDriveState::CommandCarriesDirection() const { return (CommandByte & cb::Directions) != 0; }

void TDriveState::ResetAtStartUp() {
  RefHit = false;
  DriveStatus = dsStop;
  LastDirection = dsStop;
  DirectionHold = 10;
}

void TDriveState::ClearDirectionBits() { CommandByte &= static_cast<std::uint8_t>(~cb::Directions); }

// A move refills the hold to 600 and the same step takes it to 599; the bits clear on the 600th
// following step without a move. After ResetAtStartUp (10) they clear on the eleventh step.
void TDriveState::DirectionHoldStep(bool moved) {
  if (moved) DirectionHold = DirectionHoldTicks;
  if (DirectionHold == 0) {
    ClearDirectionBits();
  } else {
    --DirectionHold;
  }
}

bool SwitchesAllowDirection(int refMode, std::uint16_t deviceStatus, bool refBackOff, TDriveStatus Dir) {
  // In rpBoth1 a running back-off refuses every new start, in either direction.
  if (refBackOff && refMode == rpBoth1) return false;
  bool allowed = true;
  // In a single-switch mode only the direction whose numeric value equals refMode is checked,
  // against bit 0; rpBoth1 then replaces this with its own per-direction check, and rpBoth2 allows
  // every direction.
  if (static_cast<int>(Dir) == refMode) allowed = (deviceStatus & ds::RefUp) == 0;
  if (refMode == rpBoth1) {
    allowed = Dir == dsUp ? (deviceStatus & ds::RefUp) == 0 : (deviceStatus & ds::RefDown) == 0;
  } else if (refMode == rpBoth2) {
    allowed = true;
  }
  return allowed;
}

bool SwitchActiveTowards(int refMode, std::uint16_t deviceStatus, TDriveStatus Dir) {
  const bool first = (deviceStatus & ds::RefUp) != 0;
  const bool second = (deviceStatus & ds::RefDown) != 0;
  if (Dir == dsUp) return (refMode == rpUp || refMode == rpBoth1) && first;
  // Down reads bit 0 in rpDn and bit 1 in rpBoth1; rpBoth2 never counts as active here.
  if (Dir == dsDown) return (refMode == rpDn && first) || (refMode == rpBoth1 && second);
  return false;
}

bool BackOffUpward(int refMode, std::uint16_t deviceStatus, TDriveStatus lastDirection) {
  const bool top = SwitchActiveTowards(refMode, deviceStatus, dsUp);
  const bool bottom = SwitchActiveTowards(refMode, deviceStatus, dsDown);
  // With both switches active or neither, the back-off moves away from the last heading: after
  // dsUp it goes down, after dsDown or dsStop it goes up.
  if (top && !bottom) return false;
  if (bottom && !top) return true;
  return lastDirection != dsUp;
}

std::uint8_t CommandByteAllowedToLeave(std::uint8_t commandByte, const TDriveSendGuard& guard) {
  const bool pastLimit = ForceLimitStopsDrive(guard.Force, guard.ForceLimit, guard.ForceLimitWaived);
  // Past the force limit, over the maximum force, or towards a silent device, both direction bits
  // are dropped and the other bits are kept.
  if (pastLimit || MaximumForceExceeded(guard.Force, guard.MaximumForce) || guard.DeviceSilent) {
#if defined(KX_PLANT_FAULT_FORCE_MASK_ONE_DIRECTION)
    if (!guard.DeviceSilent) return static_cast<std::uint8_t>(commandByte & ~cb::Up);
#endif
    return static_cast<std::uint8_t>(commandByte & ~cb::Directions);
  }
  std::uint8_t allowed = commandByte;
  // Otherwise only the bit towards an active switch is dropped, so a byte heading away from the
  // switch, such as a back-off, keeps its direction.
  if (SwitchActiveTowards(guard.RefMode, guard.DeviceStatus, dsUp)) allowed &= static_cast<std::uint8_t>(~cb::Up);
  if (SwitchActiveTowards(guard.RefMode, guard.DeviceStatus, dsDown)) allowed &= static_cast<std::uint8_t>(~cb::Down);
  return allowed;
}

TDriveStatus DirectionOfBits(std::uint8_t commandByte) {
  // Both bits set together count as a stop.
  switch (commandByte & cb::Directions) {
    case cb::Up:
      return dsUp;
    case cb::Down:
      return dsDown;
    default:
      return dsStop;
  }
}

TDriveStatus CloseOpenDriveDirection(bool Close, bool crossHeadLinkage, std::uint16_t HasCrossHead,
                                     bool toolClosesDown) {
  const int k = (crossHeadLinkage && CrossHeadInUse(HasCrossHead)) ? 1 : 0;
  const int t = toolClosesDown ? 1 : 0;
  // Example: no linkage in use (k=0) and a tool closing down (t=1) give 1, so Close drives dsDown
  // and Open drives dsUp. A linkage in use makes k^t 0, and Close then drives dsUp.
  return (k ^ t) == (Close ? 1 : 0) ? dsDown : dsUp;
}
