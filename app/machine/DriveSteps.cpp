#include "app/machine/DriveSteps.h"

#include "app/machine/CommandBits.h"

namespace {

// The 16-bit "and" mask that clears both drive bits of the command word.
constexpr std::uint32_t WithoutDriveBits = 0xFFFFu & ~(cw::DriveUp | cw::DriveDown);

}  // namespace

namespace steps {

void StopDrive(TMachine& m) {
  m.Drive.RefBackOff = false;
  m.Drive.ClearDirectionBits();
  m.Positioning.DrivePointState = dpsOff;
  AndRegisterBits(m.RegisterTable[regConfigBits], 0xFFFFu & ~cfg::MoveOrForceExit);
  m.Drive.DriveStatus = dsStop;
  // The PC's next register write acts on these bits; left set, it would undo
  // a local stop.
  AndRegisterBits(m.RegisterTable[regCommandWord], WithoutDriveBits);
  m.HandWheel.HandWheelDriving = false;
  m.PCLink.PCStartedDrive = false;
}

bool DriveMayStart(const TMachine& m, TDriveStatus dir, const TDriveSnapshot& in) {
  // Nobody drives blind: without records there is no force, no path and no
  // switch to watch.
  if (DeviceSilentFor(m.LinkSupervision.TicksWithoutMeasurement, in.SerialLinkOpen)) return false;
  // The network set-up is on its way to a restart.
  if (NetworkSetupHoldsMachine(m.NetworkSetup)) return false;
  return SwitchesAllowDirection(in.RefPointMode, m.Measurement.DeviceStatus, m.Drive.RefBackOff, dir);
}

bool DriveTowards(TMachine& m, TDriveStatus dir, const TDriveSnapshot& in) {
  if (!DriveMayStart(m, dir, in)) return false;
  const std::uint32_t driveBit = dir == dsUp ? cw::DriveUp : cw::DriveDown;
  StoreRegisterBits(m.RegisterTable[regCommandWord],
                    (RegisterBits(m.RegisterTable[regCommandWord]) & WithoutDriveBits) | driveBit);
  m.Drive.StartDirection(dir);
  m.HandWheel.HandWheelDriving = false;
  m.Drive.BackOffsInARow = 0;
  m.PCLink.PCStartedDrive = false;
  return true;
}

}  // namespace steps
