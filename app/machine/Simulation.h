#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/TextLines.h"

class TBoundedFileReader;

// Replay of a recorded test curve: once a second the next line of a ".tab"
// file gives path and force in place of the device's.

struct TSimulationState {
  TTextLines SimLines;       // the loaded file, one entry per text line
  std::int32_t SimLine = 0;  // line replayed last; 0 = none yet (line 0 is the header)
  bool Simulating = false;   // while set, measurement records leave force, impulses and path alone
};

// Takes the text before the first Delim off the front of Rest into Field.
// Without a Delim: Field := Rest (unless Rest is empty: then Field keeps
// its text) and, with ClearRest, Rest := "", and the result is false. With
// Trim, blanks (code 32 only) go from both ends of Field either way.
bool SplitFirst(const std::string& Delim, std::string& Rest, std::string& Field, bool Trim, bool ClearRest);
bool SplitFirstTrim(const std::string& Delim, std::string& Rest, std::string& Field);

// The next TAB-ended field of Line as a number: its first comma counts as
// the decimal point and the whole field must be a finite number in single
// precision. False leaves Value as it was.
bool ParseNextField(std::string& Line, float& Value);

// What one line of a simulation file gives: field 1 the path [mm], field 2
// the force [kN]; a path that does not parse leaves the force unread.
struct TSimRecord {
  std::optional<float> Path;
  std::optional<float> Force;
};
TSimRecord ParseSimulationLine(const std::string& line);

// One second of the replay: the next line's record, or nothing when the
// file is through (then endless starts over with line 1 on the next second,
// else the replay ends).
std::optional<TSimRecord> ReplayNextLine(TSimulationState& s, bool endless);

// What reading the chosen file gave: the lines, or the operator's message.
struct TSimFileLoad {
  TTextLines Lines;
  std::string Message;  // empty when the lines were read
  bool Ok() const { return Message.empty(); }
};

inline constexpr std::int64_t SimulationFileMaxBytes = 16 * 1024 * 1024;
// More lines than a replay of about eleven days would take.
inline constexpr std::int64_t SimulationFileMaxLines = 1000000;

// The name as the settings hold it stays inside the program folder: not
// empty, relative, and no ".." part ("\" counts as a separator as well).
bool SimulationFileNameInside(const std::string& fileName);
// Reads programDir + fileName: only a regular file of at most 16 MiB and
// 1,000,000 lines, held once as read.
TSimFileLoad LoadSimulationFile(const std::string& programDir, const std::string& fileName);

// What one slice of a load reads at most, so that a record, a limit check
// or a drive command due meanwhile waits a few milliseconds at most.
inline constexpr std::size_t SimulationFileSliceBytes = 256 * 1024;
// How often a slice is read: a 16 MiB file loads in about 0.7 s.
inline constexpr std::int32_t SimulationFileSlicePeriodMs = 10;

// The same load a slice at a time, between the turns of the loop: Begin,
// then a ReadSlice per turn until it says the load is over, then
// TakeResult. A file no larger than a slice is over within Begin.
class TSimFileLoader {
 public:
  TSimFileLoader();
  ~TSimFileLoader();
  TSimFileLoader(const TSimFileLoader&) = delete;
  TSimFileLoader& operator=(const TSimFileLoader&) = delete;

  void Begin(const std::string& programDir, const std::string& fileName,
             std::size_t sliceBytes = SimulationFileSliceBytes);
  // Reads one slice; true once the load is over (read whole or failed).
  bool ReadSlice();
  bool Loading() const { return stage_ == TStage::Reading; }
  bool Over() const { return stage_ == TStage::Over; }
  // What the load gave; the loader is idle again.
  TSimFileLoad TakeResult();
  // Drops a load under way or its result: the loader is idle again.
  void Cancel();

 private:
  enum class TStage { Idle, Reading, Over };
  void Fail(std::string message);
  void Close();

  TStage stage_ = TStage::Idle;
  std::unique_ptr<TBoundedFileReader> reader_;
  std::string fileName_;
  std::size_t sliceBytes_ = SimulationFileSliceBytes;
  std::string piece_;
  TSimFileLoad result_;
};

// A click on the panel while idle: SimLine 0, and with the file's lines
// (taken over, not copied) a replay starts when there are at least three; a
// failed load starts none.
void StartReplay(TSimulationState& s, TSimFileLoad&& file);
// A click while replaying: within the first three lines it stops, later it
// starts over with line 1 on the next second.
void StopOrRestartReplay(TSimulationState& s);
// A new file is chosen: the replay ends.
inline void EndReplay(TSimulationState& s) { s.Simulating = false; }

// The panel shows with "immer" (1), or with "keine Hardware" (0) while the
// no-contact panel shows; and always while a replay runs, so that the
// operator sees the values are replayed and can end it.
bool SimulationPanelShown(std::int32_t simIfFail, bool noContactShown, bool simulating);
// "Simulation 42%" while replaying (whole percent, rounded down), else
// "Simulation Start".
std::string SimulationPanelCaption(const TSimulationState& s);

// While a replay shows the file's values and the device still sends
// records, what the device measures counts beside them for everything that
// ends, plans or controls a motion.
bool DeviceValuesBesideReplay(bool simulating, bool deviceSilent);
