/*
 * Models the machine's piston and specimen on the machine's own millisecond clock. A drive command
 * only records a direction and a speed; AdvanceTo applies the velocity over the elapsed time and
 * clamps the position to the stroke. UpdateForce then derives the specimen force from the
 * gap-adjusted extension under an elastic-plastic law whose plastic stretch only grows until the
 * specimen breaks. Impulses, RawForce and StatusWord turn this state into the numbers a
 * measurement record carries, and a tare shifts the raw force by the force at that moment.
 */
#include "tests/sim/SimMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>

TSimMachine::TSimMachine(const TSimMachineConfig& config)
    : config_(config), positionMm_(config.startMm), clampMm_(config.startMm), gapMm_(config.contactGapMm) {}

// Only stores the command; the piston moves under it from the next AdvanceTo on.
void TSimMachine::ApplyDriveCommand(const TDriveCommandSeen& input, std::int64_t nowMs) {
  drive_ = input;
  lastCommandMs_ = nowMs;
  commandSeen_ = true;
}

// The current force becomes the zero of RawForce; forceKn_ and the plastic stretch stay as they
// are.
void TSimMachine::TareForce() { tareKn_ = forceKn_; }

double TSimMachine::DriveVelocity(std::int64_t nowMs) const {
  // With a timeout set, no command at all or one older than the timeout stops the piston; with a
  // timeout of 0 the last command holds indefinitely.
  if (config_.commandTimeoutMs > 0 &&
      (!commandSeen_ || nowMs - lastCommandMs_ > config_.commandTimeoutMs)) {
    return 0.0;
  }
  const bool up = (drive_.CommandByte & 1) != 0;
  const bool down = (drive_.CommandByte & 2) != 0;
  if (up == down) return 0.0;  // both bits at once is no valid direction
  const double speed = drive_.SpeedWord * config_.mmPerSecondPerSpeedUnit;
  // Driving further into an end stop gives 0, so the status shows no motion there, while driving
  // away from it is allowed.
  if (up && positionMm_ >= config_.strokeMm) return 0.0;
  if (down && positionMm_ <= 0.0) return 0.0;
  return up ? speed : -speed;
}

void TSimMachine::AdvanceTo(std::int64_t nowMs) {
  // Time never runs backwards: an equal or earlier time changes nothing, not even the force.
  if (nowMs <= nowMs_) return;
  // The velocity is taken at the start of the interval and held through it, so a command that
  // times out partway still drives up to nowMs.
  velocity_ = DriveVelocity(nowMs_);
  const double dtS = static_cast<double>(nowMs - nowMs_) / 1000.0;
  positionMm_ = std::clamp(positionMm_ + velocity_ * dtS, 0.0, config_.strokeMm);
  nowMs_ = nowMs;
  UpdateForce();
}

void TSimMachine::SetPositionMm(double mm) {
  positionMm_ = std::clamp(mm, 0.0, config_.strokeMm);
  UpdateForce();
}

std::int32_t TSimMachine::Impulses() const {
  // A negative umPerImpulse makes the count fall as the position rises; 2 mm at 5 µm per impulse
  // is 400 impulses.
  return static_cast<std::int32_t>(std::lround(positionMm_ * 1000.0 / config_.umPerImpulse));
}

std::int16_t TSimMachine::RawForce() const {
  // With no tare, 10 kN at 0.005 kN per unit rounds to 2000; out-of-range values saturate at the
  // int16 limits instead of wrapping.
  const double raw = std::round((forceKn_ - tareKn_) / config_.kNPerRawUnit);
  return static_cast<std::int16_t>(std::clamp(raw, double(std::numeric_limits<std::int16_t>::min()),
                                              double(std::numeric_limits<std::int16_t>::max())));
}

std::uint16_t TSimMachine::StatusWord() const {
  // Injected bits are ORed in, so scripted status adds to the computed switch and direction bits
  // but cannot clear them.
  std::uint16_t s = injectedStatus_;
  if (positionMm_ >= config_.strokeMm) s |= SimStatus::kUpperSwitch;
  if (positionMm_ <= 0.0) s |= SimStatus::kLowerSwitch;
  if (velocity_ > 0.0) s |= SimStatus::kDrivingUp;
  if (velocity_ < 0.0) s |= SimStatus::kDrivingDown;
  return s;
}

void TSimMachine::MountSpecimen() {
  mounted_ = true;
  broken_ = false;
  // clampMm_ takes the current position and gapMm_ the mount gap in place of the contact gap, with
  // the plastic stretch reset.
  clampMm_ = positionMm_;
  gapMm_ = config_.mountGapMm;
  plasticMm_ = 0.0;
  UpdateForce();
}

void TSimMachine::RemoveSpecimen() {
  mounted_ = false;
  UpdateForce();
}

double TSimMachine::LoadedExtensionMm() const {
  const double extension = ExtensionMm();
  const double gap = gapMm_;
  // The gap is slack in both directions: with a 5 mm gap, an extension of 6.5 mm loads 1.5 mm,
  // -6.5 mm loads -1.5 mm, and anything within 5 mm either way loads nothing.
  if (extension > gap) return extension - gap;
  if (extension < -gap) return extension + gap;
  return 0.0;
}

double TSimMachine::FlowForce(double plasticMm) const {
  const auto& c = config_;
  // Piecewise linear: flat at the yield force over the plateau, rising to the ultimate force, then
  // falling to the break force; with the first-run values, a plastic stretch of 2.5 mm gives 20 +
  // 8 × 1.5 / 3 = 24 kN.
  if (plasticMm <= c.yieldPlateauMm) return c.yieldKn;
  if (plasticMm <= c.plasticAtUltimateMm) {
    return c.yieldKn + (c.ultimateKn - c.yieldKn) * (plasticMm - c.yieldPlateauMm) /
                           (c.plasticAtUltimateMm - c.yieldPlateauMm);
  }
  return c.ultimateKn + (c.breakKn - c.ultimateKn) * (plasticMm - c.plasticAtUltimateMm) /
                            (c.plasticAtBreakMm - c.plasticAtUltimateMm);
}

void TSimMachine::UpdateForce() {
  if (!mounted_ || broken_) {
    forceKn_ = 0.0;
    return;
  }
  const double k = config_.stiffnessKnPerMm;
  const double extension = LoadedExtensionMm();
  const double trial = k * (extension - plasticMm_);
  // plasticMm_ never shrinks, so unloading follows the spring from the plastic stretch reached so
  // far.
  if (trial <= FlowForce(plasticMm_)) {
    forceKn_ = trial;  // elastic, also in compression
    return;
  }
  // Flowing: find the plastic stretch at which the elastic force meets the
  // flow curve; the curve falls slower than the spring, so one root exists
  // up to the breaking stretch, and none when the spring still pulls harder
  // there.
  double lo = plasticMm_;
  double hi = std::min(extension, config_.plasticAtBreakMm);
  // If the spring still pulls harder than the curve at the upper bound, there is no crossing and
  // the specimen breaks at once.
  if (k * (extension - hi) > FlowForce(hi)) {
    Break();
    return;
  }
  // Sixty halvings shrink the bracket below a double's resolution; hi always keeps k × (extension
  // - hi) at or below the flow force, so the force never exceeds the curve.
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (k * (extension - mid) > FlowForce(mid)) lo = mid; else hi = mid;
  }
  plasticMm_ = hi;
  // Reaching plasticAtBreakMm exactly also counts as the fracture.
  if (plasticMm_ >= config_.plasticAtBreakMm) {
    Break();
    return;
  }
  forceKn_ = k * (extension - plasticMm_);
}

void TSimMachine::Break() {
  // The force drops to 0, and UpdateForce keeps it there until MountSpecimen clears broken_.
  plasticMm_ = config_.plasticAtBreakMm;
  broken_ = true;
  brokeAtMs_ = nowMs_;
  forceKn_ = 0.0;
}
