/*
 * Holds the drive steps that work on the whole machine: reading the device values, building the
 * outgoing command, setting the speed, stopping and starting. Each step takes the machine and a
 * TDriveSnapshot of the controls and link at the moment of the call. DriveCommandNow builds the
 * command from DriveSendGuardNow's verdict, so the state keeps its direction while the byte that
 * is sent loses the forbidden bits. DriveTowards asks DriveMayStart before changing anything, and
 * StopDrive makes positioning, the registers, the hand wheel and the PC link all drop their drive.
 */
#include "app/machine/DriveSteps.h"

#include "app/machine/CommandBits.h"
#include "app/machine/ForceLimits.h"

namespace steps {

bool DeviceSilentNow(const TMachine& m, bool serialLinkRunning) {
  return DeviceSilentFor(m.LinkSupervision.TicksWithoutMeasurement, serialLinkRunning);
}

bool DeviceSilentNow(const TMachine& m, const TDriveSnapshot& in) { return DeviceSilentNow(m, in.SerialLinkRunning); }

std::optional<TDeviceValues> DeviceValuesNow(const TMachine& m, const TDriveSnapshot& in) {
  // Gives no values when DeviceValuesBesideReplay refuses, judged from the simulation flag and
  // whether the device is silent.
  if (!DeviceValuesBesideReplay(m.Simulation.Simulating, DeviceSilentNow(m, in))) return std::nullopt;
  return TDeviceValues{m.Measurement.MeasuredForce, m.Measurement.DevicePath()};
}

float ForceForLimits(const TMachine& m) {
  return ForceMagnitudeForLimits(m.Measurement.Force, m.Measurement.MeasuredForce, m.Simulation.Simulating);
}

// When there are no device values, this falls back to the shown force.
float ForceForAutoZero(const TMachine& m, const TDriveSnapshot& in) {
  const std::optional<TDeviceValues> device = DeviceValuesNow(m, in);
#if defined(KX_PLANT_FAULT_ZERO_ON_SHOWN_FORCE)
  return (void)device, m.Measurement.Force;
#else
  return device ? device->Force : m.Measurement.Force;
#endif
}

bool DrivingIntoActiveSwitch(const TMachine& m, const TDriveSnapshot& in) {
  return SwitchActiveTowards(in.RefPointMode, m.Measurement.DeviceStatus, DirectionOfBits(m.Drive.CommandByte));
}

TDriveSendGuard DriveSendGuardNow(const TMachine& m, const TDriveSnapshot& in) {
  TDriveSendGuard guard;
  guard.Force = ForceForLimits(m);
  guard.ForceLimit = m.ForceLimits.ForceLimit;
  // The limit is waived while the settings page is shown or a test runs.
  guard.ForceLimitWaived = ForceLimitWaived(in.SettingsPageShown, m.TestSequence.TestRunning);
  guard.MaximumForce = in.MaximumForce;
  guard.RefMode = in.RefPointMode;
  guard.DeviceStatus = m.Measurement.DeviceStatus;
  guard.DeviceSilent = DeviceSilentNow(m, in);
  return guard;
}

// Some paths send before the tick's checks have run (the speed bar's
// immediate command, a back-off asked past the limit); the command itself
// loses what it may not carry, while the state keeps its direction and the
// steps that stop it stay where they are.
TDriveCommand DriveCommandNow(const TMachine& m, const TDriveSnapshot& in) {
  // Only the byte that leaves is filtered; m.Drive.CommandByte keeps its bits.
  const std::uint8_t commandByte = CommandByteAllowedToLeave(m.Drive.CommandByte, DriveSendGuardNow(m, in));
  TDriveCommand command;
  command.SpeedValue = DriveSpeedValue(m.PumpSpeed.Speed(), in.PumpSpeedMax);
  command.CommandByte = commandByte;
  command.CommandByte2 = m.Drive.CommandByte2;
  // The converter bits come from the filtered byte, so they never show a direction the byte has
  // dropped.
  command.ConverterBits = ConverterBits(commandByte, in.ConverterDirectionChanged);
  command.HandWheelFeedback = m.HandWheel.HandWheelFeedback;
  return command;
}

void SetSpeed(TMachine& m, float x, const TDriveSnapshot& in, TStepEffects& out) {
  x = SpeedWithinRange(x);
  // The value is clamped first, so a request that clamps to the speed already shown does nothing;
  // the comparison is exact on floats.
  if (m.PumpSpeed.Speed() == x) return;
  // The command is built before ShowSpeed, so it still carries the old speed; the new speed goes
  // out with a later command.
  out.push_back(TSendDriveEffect{DriveCommandNow(m, in)});
  m.PumpSpeed.ShowSpeed(x);
  m.RegisterTable[regSpeed] = x;
  m.PumpSpeed.AddActions(act::BarFromRegister);
  out.push_back(TShowSpeedEffect{});
}

void StopDrive(TMachine& m) {
  m.Drive.Stop();
  // Positioning, the register requests, the hand wheel and the PC link each drop their drive
  // request too, so no owner still holds one after the stop.
  m.Positioning.Cancel();
  ClearDriveRequests(m.RegisterTable);
  m.HandWheel.ForgetDrive();
  ForgetPCDrive(m.PCLink);
}

bool DriveMayStart(const TMachine& m, TDriveStatus dir, const TDriveSnapshot& in) {
  // Nobody drives blind: without records there is no force, no path and no
  // switch to watch.
  if (DeviceSilentNow(m, in)) return false;
  // The network set-up is on its way to a restart.
  if (NetworkSetupHoldsMachine(m.NetworkSetup)) return false;
  // The running back-off flag is passed on so that rpBoth1 can refuse every start during a
  // back-off.
  return SwitchesAllowDirection(in.RefPointMode, m.Measurement.DeviceStatus, m.Drive.RefBackOff, dir);
}

bool DriveTowards(TMachine& m, TDriveStatus dir, const TDriveSnapshot& in) {
  if (!DriveMayStart(m, dir, in)) return false;
  // Nothing changes until DriveMayStart agrees; after the start, the hand wheel and the PC link
  // forget their own drive.
  NoteDriveRequest(m.RegisterTable, dir == dsUp);
  m.Drive.StartDrive(dir);
  m.HandWheel.ForgetDrive();
  ForgetPCDrive(m.PCLink);
  return true;
}

TDriveStatus CloseOpenDirection(const TMachine& m, bool close, bool crossHeadLinkage, bool toolClosesDown) {
  return CloseOpenDriveDirection(close, crossHeadLinkage, m.TestParameters.TestParam.HasCrossHead, toolClosesDown);
}

bool DriveCloseOpen(TMachine& m, bool close, bool crossHeadLinkage, bool toolClosesDown, const TDriveSnapshot& in) {
  // A refusal is passed on unchanged, and the machine stays as it was.
  return DriveTowards(m, CloseOpenDirection(m, close, crossHeadLinkage, toolClosesDown), in);
}

}  // namespace steps
