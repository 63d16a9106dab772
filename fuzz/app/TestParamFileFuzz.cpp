// Any text as a test-parameter file: every value loads finite or as its
// default, every enumeration within what its control takes, and the loaded
// contents saved and loaded again give the same values.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "app/machine/TestParamFiles.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/IniFile.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::array<float, 9> Singles(const TTestParamFileContents& c) {
  const TTestParameter& p = c.TestParam;
  return {p.L0, p.S0, p.VRSetpoint, p.VKSetpoint, p.ExitF, p.Exits, p.SetS0Range, p.DriveBackSpeed, c.FLimitSetup};
}

bool SameContents(const TTestParamFileContents& a, const TTestParamFileContents& b) {
  const auto sa = Singles(a);
  const auto sb = Singles(b);
  for (std::size_t i = 0; i < sa.size(); ++i) {
    if (!SameBits(sa[i], sb[i])) return false;
  }
  const TTestParameter& p = a.TestParam;
  const TTestParameter& q = b.TestParam;
  return p.TestMode == q.TestMode && p.SetF0 == q.SetF0 && p.Sets0 == q.Sets0 && p.ExitBruch == q.ExitBruch &&
         p.DriveBack == q.DriveBack && p.StartDriveMode == q.StartDriveMode && p.RecordDriveBack == q.RecordDriveBack &&
         p.HasCrossHead == q.HasCrossHead && a.CamMeasFunc == b.CamMeasFunc &&
         a.PlotterEvaluation == b.PlotterEvaluation && a.CamSave == b.CamSave && a.BorderX == b.BorderX &&
         a.BorderY == b.BorderY;
}

}  // namespace

FUZZ_SCRATCH_AT_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = ScratchFile("fuzz.tst");
  WriteScratchFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  TTestParamFileContents loaded;
  {
    const TIniFile ini(file);  // as LoadTestParamFile reads it
    loaded = ReadTestParamKeys(ini);
  }
  for (float value : Singles(loaded)) FUZZ_CHECK(std::isfinite(value));
  for (std::int32_t item : {loaded.CamMeasFunc, loaded.PlotterEvaluation}) FUZZ_CHECK(item >= -1 && item < kFileRadioItems);
  FUZZ_CHECK(loaded.TestParam.DriveBack >= 0 && loaded.TestParam.DriveBack <= dbsYes);
  FUZZ_CHECK(loaded.TestParam.StartDriveMode >= 0 && loaded.TestParam.StartDriveMode <= tdmOpen);

  // The round trip as the operator makes it: saved over the loaded file,
  // whose other keys and sections stay, and loaded again.
  SaveTestParamFile(file, loaded);
  FUZZ_CHECK(SameContents(LoadTestParamFile(file), loaded));
  return 0;
}
