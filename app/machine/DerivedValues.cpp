#include "app/machine/DerivedValues.h"

#include <cmath>
#include <limits>

void TDerivedState::FollowCrossSection(float S0) {
  if (S0 != AreaS0) {
    Area = 0.0f;
    AreaS0 = S0;
  }
}

namespace {

// A filter that once took in a non-finite value would feed on it for ever;
// it starts again from 0 instead, as at program start.
double FilterOld(float old) { return std::isfinite(old) ? static_cast<double>(old) : 0.0; }

// A double rounded to a single, or infinity where it lies beyond single
// precision (the cast itself would be undefined there).
float SingleOrInfinity(double x) {
  constexpr double top = std::numeric_limits<float>::max();
  return std::fabs(x) <= top ? static_cast<float>(x) : std::numeric_limits<float>::infinity();
}

bool Derivable(const TDerivedInputs& in) { return in.S0 > 0.0f && in.L0 > 0.0f; }

// Stress and strain of this tick; an Area of 0 is S0's.
void DeriveStressAndStrain(TDerivedState& state, const TDerivedInputs& in, TDerivedValues& out) {
  out.Valid = true;
  if (state.Area == 0.0f) state.Area = in.S0;
  out.Stress = std::fabs(in.Force * 1000.0f) / state.Area;
  out.Strain = std::fabs(in.Path) / in.L0 * 100.0f;
}

}  // namespace

TDerivedValues DeriveValues(TDerivedState& state, const TDerivedInputs& in) {
  TDerivedValues out;
  if (!Derivable(in)) return out;
  DeriveStressAndStrain(state, in, out);
  if (state.PrevStress == -1.0f) {
    out.StressRate = 0.0f;
  } else {
    const float rise = out.Stress - state.PrevStress;
    out.StressRate = SingleOrInfinity(0.9 * FilterOld(in.StressRate) + (0.1 * static_cast<double>(rise)) / 100.0 * 1000.0);
  }
  const float travel = static_cast<float>(static_cast<std::int64_t>(in.Impulses) - state.PrevImpulses);
  const float v = std::fabs(travel * in.LengthPerImp / 100.0f * 60.0f);
  const float speed = SingleOrInfinity(0.8 * FilterOld(state.PistonSpeed) + 0.2 * static_cast<double>(v));
  out.StrainRate = speed / in.L0 * 100.0f;
  // A value beyond single precision goes into no filter: the piston speed
  // starts again from 0, the stress rate from the next finite stress (0
  // then, as at a test start). The caller keeps the registers' last values.
  state.PistonSpeed = std::isfinite(speed) ? speed : 0.0f;
  state.PrevStress = std::isfinite(out.Stress) && std::isfinite(out.StressRate) ? out.Stress : -1.0f;
  state.PrevStrain = std::isfinite(out.Strain) ? out.Strain : -1.0f;
  state.PrevImpulses = in.Impulses;
  return out;
}

TDerivedValues RestartDerivation(TDerivedState& state, const TDerivedInputs& in) {
  TDerivedValues out;
  state.PistonSpeed = 0.0f;
  state.PrevImpulses = in.Impulses;
  if (!Derivable(in)) return out;
  DeriveStressAndStrain(state, in, out);
  state.PrevStress = std::isfinite(out.Stress) ? out.Stress : -1.0f;
  state.PrevStrain = std::isfinite(out.Strain) ? out.Strain : -1.0f;
  return out;
}
