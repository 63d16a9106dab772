// Lines of a replay file: the path is the first TAB-ended field, the force
// the second, each the whole field as a finite number with a comma or a
// point; a whole file replays its lines in order.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "app/machine/Simulation.h"
#include "fuzz/support/FuzzSupport.h"
#include "utilities/DecimalText.h"

namespace {

// Field `n` (from 0) of the line when a TAB ends it, read as the header
// says: blanks off both ends, the first comma as the point, the whole field
// one number, finite in single precision (Inf, Nan and what lies beyond a
// single fail as no number).
std::optional<double> Field(const std::string& line, int n) {
  std::size_t begin = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t tab = line.find('\t', begin);
    if (tab == std::string::npos) return std::nullopt;
    begin = tab + 1;
  }
  const std::size_t end = line.find('\t', begin);
  if (end == std::string::npos) return std::nullopt;
  std::string field = line.substr(begin, end - begin);
  const std::size_t first = field.find_first_not_of(' ');
  field = first == std::string::npos ? std::string() : field.substr(first, field.find_last_not_of(' ') - first + 1);
  if (const std::size_t comma = field.find(','); comma != std::string::npos) field[comma] = '.';
  double value = 0.0;
  if (!TryTextToFloat(field, value)) return std::nullopt;
  if (!std::isfinite(static_cast<float>(value))) return std::nullopt;
  return value;
}

bool SameSingle(std::optional<float> got, std::optional<double> expected) {
  if (got.has_value() != expected.has_value()) return false;
  if (!got) return true;
  const float want = static_cast<float>(*expected);
  return std::memcmp(&*got, &want, sizeof want) == 0;
}

void CheckLine(const std::string& line) {
  const TSimRecord record = ParseSimulationLine(line);
  const std::optional<double> path = Field(line, 0);
  const std::optional<double> force = path ? Field(line, 1) : std::nullopt;
  FUZZ_CHECK(SameSingle(record.Path, path) && SameSingle(record.Force, force));
  if (record.Path) FUZZ_CHECK(std::isfinite(*record.Path));
  if (record.Force) FUZZ_CHECK(std::isfinite(*record.Force));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TSimFileLoad file;
  file.Lines.SetText(text);
  for (int i = 0; i < file.Lines.Count(); ++i) CheckLine(file.Lines[i]);

  const int lineCount = file.Lines.Count();
  TSimulationState s;
  StartReplay(s, std::move(file));
  FUZZ_CHECK(s.Simulating == (lineCount > 2));
  int replayed = 0;
  while (s.Simulating && replayed <= lineCount) {
    const auto record = ReplayNextLine(s, false);
    if (!record) break;
    ++replayed;
    FUZZ_CHECK(s.SimLine == replayed && s.SimLine < lineCount);
    const std::string caption = SimulationPanelCaption(s);
    FUZZ_CHECK(caption == "Simulation " + std::to_string(s.SimLine * 100 / lineCount) + "%");
  }
  // Every line after the header once, then the replay ends.
  if (lineCount > 2) FUZZ_CHECK(replayed == lineCount - 1 && !s.Simulating);
  return 0;
}
