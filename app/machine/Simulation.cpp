#include "app/machine/Simulation.h"

#include <cmath>
#include <utility>

#include "platform/FileContent.h"
#include "utilities/DecimalText.h"
#include "utilities/Tools.h"

namespace {

const std::string Tab = "\t";

std::string ChooseFileHint() { return "bitte auf der Seite \"Simulation\" mit \"Auswaehlen\" eine Datei wählen."; }

std::string LoadMessage(TFileReadFailure failure, const std::string& fileName) {
  const std::string named = "Simulationsdatei \"" + fileName + "\"";
  switch (failure) {
    case TFileReadFailure::Missing:
      return named + " nicht vorhanden: " + ChooseFileHint();
    case TFileReadFailure::NotRegular:
      return named + " ist keine Datei: " + ChooseFileHint();
    case TFileReadFailure::TooLarge:
      return named + " ist größer als 16 MiB und wird nicht geladen: " + ChooseFileHint();
    case TFileReadFailure::Unreadable:
      return named + " ist nicht lesbar: bitte die Zugriffsrechte prüfen oder eine andere Datei wählen.";
    case TFileReadFailure::None:
      break;
  }
  return {};
}

}  // namespace

// The Tools' token split under the name the simulation reader uses.
bool SplitFirst(const std::string& Delim, std::string& Rest, std::string& Field, bool Trim, bool ClearRest) {
  return SplitToken(Delim, Rest, Field, Trim, ClearRest);
}

bool SplitFirstTrim(const std::string& Delim, std::string& Rest, std::string& Field) {
  return SplitTokenTrim(Delim, Rest, Field);
}

bool ParseNextField(std::string& Line, float& Value) {
  std::string field;
  if (!SplitFirstTrim(Tab, Line, field)) return false;
  const std::size_t comma = field.find(',');
  if (comma != std::string::npos) field[comma] = '.';
  double number = 0.0;
  if (!TryTextToFloat(field, number)) return false;
  // The words Inf and Nan, and a number beyond single precision, would go
  // on to the PC and into the rate filters: no value to replay.
  const float single = static_cast<float>(number);
  if (!std::isfinite(single)) return false;
  Value = single;
  return true;
}

TSimRecord ParseSimulationLine(const std::string& line) {
  TSimRecord record;
  std::string rest = line;
  float value = 0.0f;
  if (!ParseNextField(rest, value)) return record;
  record.Path = value;
  if (ParseNextField(rest, value)) record.Force = value;
  return record;
}

std::optional<TSimRecord> ReplayNextLine(TSimulationState& s, bool endless) {
  if (s.SimLine + 1 < s.SimLines.Count()) {
    ++s.SimLine;
    return ParseSimulationLine(s.SimLines[s.SimLine]);
  }
  if (endless) {
    s.SimLine = 0;
  } else {
    s.Simulating = false;
  }
  return std::nullopt;
}

bool SimulationFileNameInside(const std::string& fileName) {
  std::string path = fileName;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

TSimFileLoad LoadSimulationFile(const std::string& programDir, const std::string& fileName) {
  TSimFileLoad load;
  if (fileName.empty()) {
    load.Message = "Keine Simulationsdatei gewählt: " + ChooseFileHint();
    return load;
  }
  if (!SimulationFileNameInside(fileName)) {
    load.Message = "Simulationsdatei \"" + fileName + "\" liegt nicht im Programmordner: " + ChooseFileHint();
    return load;
  }
  TFileReadResult read = ReadRegularFile(programDir + fileName, SimulationFileMaxBytes);
  if (read.Failure != TFileReadFailure::None) {
    load.Message = LoadMessage(read.Failure, fileName);
    return load;
  }
  if (TTextLines::CountLines(read.Content, SimulationFileMaxLines) > SimulationFileMaxLines) {
    load.Message = "Simulationsdatei \"" + fileName + "\" hat mehr als 1.000.000 Zeilen und wird nicht geladen: " +
                   ChooseFileHint();
    return load;
  }
  load.Lines = TTextLines(std::move(read.Content));
  return load;
}

void StartReplay(TSimulationState& s, TSimFileLoad&& file) {
  s.SimLine = 0;
  if (!file.Ok()) return;
  s.SimLines = std::move(file.Lines);
  s.Simulating = s.SimLines.Count() > 2;
}

void StopOrRestartReplay(TSimulationState& s) {
  if (s.SimLine < 3) {
    s.Simulating = false;
  } else {
    s.SimLine = 0;
  }
}

bool SimulationPanelShown(std::int32_t simIfFail, bool noContactShown, bool simulating) {
  return simulating || simIfFail == 1 || (simIfFail == 0 && noContactShown);
}

std::string SimulationPanelCaption(const TSimulationState& s) {
  if (!s.Simulating) return "Simulation Start";
  const std::int64_t lines = s.SimLines.Count();
  const std::int64_t percent = lines > 0 ? static_cast<std::int64_t>(s.SimLine) * 100 / lines : 0;
  return "Simulation " + std::to_string(percent) + "%";
}

bool DeviceValuesBesideReplay(bool simulating, bool deviceSilent) { return simulating && !deviceSilent; }
