#pragma once

#include <cstdint>

// Stress, strain and their rates, derived once a tick from force and path.
struct TDerivedState {
  float Area = 0.0f;         // [mm²] the cross-section the stress divides by
  float AreaS0 = 0.0f;       // the S0 that Area was last taken from
  float PistonSpeed = 0.0f;  // [mm/min], filtered
  float PrevStress = 0.0f;
  float PrevStrain = 0.0f;
  std::int32_t PrevImpulses = 0;

  // A new S0 takes effect for the stress at once, not only after the PC's
  // next register write.
  void FollowCrossSection(float S0);
  // A test start: the stress and strain rates start again from 0.
  void RestartRates() {
    PrevStress = -1.0f;
    PrevStrain = -1.0f;
  }
};

struct TDerivedInputs {
  float Force = 0.0f;        // [kN]
  float Path = 0.0f;         // [mm]
  std::int32_t Impulses = 0;
  float LengthPerImp = 0.0f; // [µm per impulse]
  float S0 = 0.0f;           // [mm²]
  float L0 = 0.0f;           // [mm]
  float StressRate = 0.0f;   // the filtered rate so far (register 5)
};

struct TDerivedValues {
  bool Valid = false;  // S0 and L0 positive; otherwise only StressRate (0) counts
  float Stress = 0.0f;
  float Strain = 0.0f;
  float StressRate = 0.0f;
  float StrainRate = 0.0f;
};

// One tick's values; remembers what the next tick's rates start from. A
// value may come out beyond single precision (a huge force or path, a
// tiny S0, L0 or camera cross-section): it is not finite then and feeds
// no filter; a register keeps its last value in its place (TakeFinite).
TDerivedValues DeriveValues(TDerivedState& state, const TDerivedInputs& in);
// The filters start again from in's values, as after a non-finite old
// value: stress and strain as derived now, both rates 0, and the next
// tick's rates see only the change from here. Valid as in DeriveValues;
// `in.StressRate` is not read.
TDerivedValues RestartDerivation(TDerivedState& state, const TDerivedInputs& in);
