#include "app/machine/DerivedValues.h"

#include <cmath>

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
    out.StressRate = static_cast<float>(0.9 * FilterOld(in.StressRate) +
                                        (0.1 * static_cast<double>(rise)) / 100.0 * 1000.0);
  }
  const float travel = static_cast<float>(static_cast<std::int64_t>(in.Impulses) - state.PrevImpulses);
  const float v = std::fabs(travel * in.LengthPerImp / 100.0f * 60.0f);
  state.PistonSpeed = static_cast<float>(0.8 * FilterOld(state.PistonSpeed) + 0.2 * static_cast<double>(v));
  out.StrainRate = state.PistonSpeed / in.L0 * 100.0f;
  state.PrevStress = out.Stress;
  state.PrevStrain = out.Strain;
  state.PrevImpulses = in.Impulses;
  return out;
}

TDerivedValues RestartDerivation(TDerivedState& state, const TDerivedInputs& in) {
  TDerivedValues out;
  state.PistonSpeed = 0.0f;
  state.PrevImpulses = in.Impulses;
  if (!Derivable(in)) return out;
  DeriveStressAndStrain(state, in, out);
  state.PrevStress = out.Stress;
  state.PrevStrain = out.Strain;
  return out;
}
