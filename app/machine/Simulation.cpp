/*
 * Loads a recorded test curve and replays it line by line. A TSimFileLoader checks the chosen
 * name, opens the file through a bounded reader and pulls it into TTextLines a slice per call,
 * failing with an operator message on a reader failure or when the line limit is passed.
 * LoadSimulationFile runs the same loader to its end in one go. StartReplay takes the loaded lines
 * into TSimulationState, and ReplayNextLine then advances SimLine and parses each line's tab-ended
 * fields into path and force.
 */
#include "app/machine/Simulation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/FileContent.h"
#include "utilities/DecimalText.h"
#include "utilities/Tools.h"

namespace {

const std::string Tab = "\t";

std::string ChooseFileHint() { return "bitte auf der Seite \"Simulation\" mit \"Auswaehlen\" eine Datei wählen."; }

// None yields an empty text, which a TSimFileLoad reads as success.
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

// Takes one field off the front of Line, so repeated calls walk the line. A field with no tab
// after it makes the split report false and reads as nothing. Only the first comma becomes a
// point: "12,5" reads 12.5.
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

// No path leaves both members empty. "3,2\t" gives Path 3.2 and no Force, since no second
// tab-ended field follows.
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
  // Backslashes become slashes first, so "..\x" is caught too. "a/../b" fails on its middle part,
  // while "a..b" or "a/" passes. The loop ends once start passes the size.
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
  TSimFileLoader loader;
  loader.Begin(programDir, fileName);
  // If Begin already finished the load, ReadSlice returns true at once, since the stage is no
  // longer Reading.
  while (!loader.ReadSlice()) {
  }
  return loader.TakeResult();
}

TSimFileLoader::TSimFileLoader() = default;
TSimFileLoader::~TSimFileLoader() = default;

void TSimFileLoader::Begin(const std::string& programDir, const std::string& fileName, std::size_t sliceBytes) {
  Cancel();
  stage_ = TStage::Reading;
  fileName_ = fileName;
  sliceBytes_ = sliceBytes;
  if (fileName.empty()) {
    Fail("Keine Simulationsdatei gewählt: " + ChooseFileHint());
    return;
  }
  if (!SimulationFileNameInside(fileName)) {
    Fail("Simulationsdatei \"" + fileName + "\" liegt nicht im Programmordner: " + ChooseFileHint());
    return;
  }
  reader_ = std::make_unique<TBoundedFileReader>(programDir + fileName, SimulationFileMaxBytes);
  if (reader_->Failure() != TFileReadFailure::None) {
    Fail(LoadMessage(reader_->Failure(), fileName));
    return;
  }
  // Every line but a last one takes a break byte, and a slice that passes
  // the most lines is the last one read: so the index is allocated once.
  const auto bytes = static_cast<std::size_t>(reader_->SizeAtOpen());
  result_.Lines.ReservePieces(bytes, std::min<std::size_t>(bytes + 1, SimulationFileMaxLines + 1 + sliceBytes_));
  ReadSlice();
}

// The line count is checked after every slice, so a file with too many lines fails before it is
// read whole.
bool TSimFileLoader::ReadSlice() {
  if (stage_ != TStage::Reading) return true;
  std::size_t budget = sliceBytes_;
  // A short read is followed by one more, so that a file that fits the
  // slice is over with it.
  while (budget > 0 && !reader_->AtEnd()) {
    reader_->ReadPiece(piece_, budget);
    if (reader_->Failure() != TFileReadFailure::None) {
      Fail(LoadMessage(reader_->Failure(), fileName_));
      return true;
    }
    budget -= piece_.size();
    result_.Lines.AppendPiece(piece_);
  }
  if (reader_->AtEnd()) result_.Lines.FinishPieces();
  if (result_.Lines.Count() > SimulationFileMaxLines) {
    Fail("Simulationsdatei \"" + fileName_ + "\" hat mehr als 1.000.000 Zeilen und wird nicht geladen: " +
         ChooseFileHint());
    return true;
  }
  if (!reader_->AtEnd()) return false;
  Close();
  stage_ = TStage::Over;
  return true;
}

TSimFileLoad TSimFileLoader::TakeResult() {
  // The result is moved out before Cancel, which resets it.
  TSimFileLoad taken = std::move(result_);
  Cancel();
  return taken;
}

void TSimFileLoader::Cancel() {
  Close();
  result_ = TSimFileLoad{};
  stage_ = TStage::Idle;
}

void TSimFileLoader::Fail(std::string message) {
  Close();
  // A failed load keeps no lines, only the message, so Ok() is false.
  result_ = TSimFileLoad{};
  result_.Message = std::move(message);
  stage_ = TStage::Over;
}

void TSimFileLoader::Close() {
  reader_.reset();
  piece_.clear();
  piece_.shrink_to_fit();
}

void StartReplay(TSimulationState& s, TSimFileLoad&& file) {
  // SimLine is reset even when the load failed. Three lines start a replay; two do not.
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
  // A simIfFail other than 0 or 1 shows the panel only while a replay runs.
  return simulating || simIfFail == 1 || (simIfFail == 0 && noContactShown);
}

std::string SimulationPanelCaption(const TSimulationState& s) {
  if (!s.Simulating) return "Simulation Start";
  const std::int64_t lines = s.SimLines.Count();
  const std::int64_t percent = lines > 0 ? static_cast<std::int64_t>(s.SimLine) * 100 / lines : 0;
  return "Simulation " + std::to_string(percent) + "%";
}

bool DeviceValuesBesideReplay(bool simulating, bool deviceSilent) { return simulating && !deviceSilent; }
