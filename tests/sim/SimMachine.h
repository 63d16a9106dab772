#pragma once

#include <cstdint>

#include "tests/support/DeviceRecordBytes.h"

// What the simulated electronics and the machine behind them are made of.
// Lengths in mm, forces in kN, times in ms.
struct TSimMachineConfig {
  double strokeMm = 300.0;        // lower end switch at 0, upper at strokeMm
  double startMm = 150.0;
  double umPerImpulse = 5.0;      // displacement encoder resolution
  double mmPerSecondPerSpeedUnit = 0.01;  // speed word 500 -> 5 mm/s
  double kNPerRawUnit = 0.005;    // force converter scale
  std::int64_t commandTimeoutMs = 500;  // the drive stops without drive commands; 0 = never

  // The specimen, clamped at the piston position where it is mounted; moving
  // the piston down stretches it. It takes load once the piston has moved
  // by the contact gap (either way), flows at the yield force over the
  // plateau, hardens to the ultimate force, softens and breaks.
  double contactGapMm = 0.0;
  // The gap of each specimen clamped later (MountSpecimen): one put in by
  // hand sits close against the piston where it stands.
  double mountGapMm = 0.0;
  double stiffnessKnPerMm = 100.0;
  double yieldKn = 40.0;
  double yieldPlateauMm = 0.0;  // plastic stretch at the yield force, below plasticAtUltimateMm
  double ultimateKn = 55.0;
  double plasticAtUltimateMm = 6.0;
  double breakKn = 45.0;
  double plasticAtBreakMm = 9.0;
};

// Status word bits the device reports.
namespace SimStatus {
constexpr std::uint16_t kUpperSwitch = 0x0001;
constexpr std::uint16_t kLowerSwitch = 0x0002;
constexpr std::uint16_t kOwnMove = 0x0004;
constexpr std::uint16_t kDrivingUp = 0x0100;
constexpr std::uint16_t kDrivingDown = 0x0200;
}  // namespace SimStatus

// Piston, encoder, end switches and specimen, moved only by Step, so that a
// test can drive it tick by tick without any clock.
class TSimMachine {
 public:
  explicit TSimMachine(const TSimMachineConfig& config = {});

  const TSimMachineConfig& Config() const { return config_; }

  void ApplyDriveCommand(const TDriveCommandSeen& input, std::int64_t nowMs);
  const TDriveCommandSeen& LastDriveInput() const { return drive_; }
  // Zero-force command: the present force becomes the zero of the converter.
  void TareForce();

  // Moves the machine on to nowMs at the present drive state; the drive
  // command watchdog is judged at the start of the step.
  void AdvanceTo(std::int64_t nowMs);
  std::int64_t NowMs() const { return nowMs_; }

  double PositionMm() const { return positionMm_; }
  void SetPositionMm(double mm);
  std::int32_t Impulses() const;
  double ForceKn() const { return forceKn_; }
  std::int16_t RawForce() const;
  std::uint16_t StatusWord() const;
  // Positive when moving up, negative when moving down, mm/s.
  double VelocityMmPerS() const { return velocity_; }

  // Specimen handling.
  bool SpecimenBroken() const { return broken_; }
  // The machine's time of the fracture; a waiting test sees it later.
  std::int64_t BrokeAtMs() const { return brokeAtMs_; }
  double ExtensionMm() const { return clampMm_ - positionMm_; }
  // The extension that loads the specimen: beyond the contact gap.
  double LoadedExtensionMm() const;
  double PlasticMm() const { return plasticMm_; }
  // Mounts a fresh specimen clamped at the present position, mountGapMm
  // below the piston.
  void MountSpecimen();
  // The gap of the specimen now clamped.
  double GapMm() const { return gapMm_; }
  void RemoveSpecimen();

  // Status bits that a test forces on top of the machine's own.
  void SetInjectedStatus(std::uint16_t bits) { injectedStatus_ = bits; }

 private:
  double FlowForce(double plasticMm) const;
  void Break();
  void UpdateForce();
  double DriveVelocity(std::int64_t nowMs) const;

  TSimMachineConfig config_;
  TDriveCommandSeen drive_;
  std::int64_t nowMs_ = 0;
  std::int64_t lastCommandMs_ = 0;
  bool commandSeen_ = false;
  double positionMm_ = 0.0;
  double velocity_ = 0.0;
  double clampMm_ = 0.0;
  double gapMm_ = 0.0;
  double plasticMm_ = 0.0;
  bool mounted_ = true;
  bool broken_ = false;
  std::int64_t brokeAtMs_ = 0;
  double forceKn_ = 0.0;
  double tareKn_ = 0.0;
  std::uint16_t injectedStatus_ = 0;
};
