#pragma once

#include <cstdint>
#include <string>

// Whole-file reads and writes of the run-time layer for files the program
// takes from an operator or hands to the operating system.

// Why a bounded read gave no content.
enum class TFileReadFailure {
  None,
  Missing,      // no such name
  NotRegular,   // a folder, a device, a pipe...
  TooLarge,     // over the bound
  Unreadable,   // no permission or an input-output error
};

struct TFileReadResult {
  TFileReadFailure Failure = TFileReadFailure::None;
  std::string Content;  // the whole file when Failure is None
};

// A regular file of at most maxBytes read a piece at a time, for a reader
// that must not hold its loop for the whole file. Checked as it opens: a
// pipe or device is refused before anything is read from it.
class TBoundedFileReader {
 public:
  TBoundedFileReader(const std::string& fileName, std::int64_t maxBytes);
  ~TBoundedFileReader();
  TBoundedFileReader(const TBoundedFileReader&) = delete;
  TBoundedFileReader& operator=(const TBoundedFileReader&) = delete;

  // None while the file can still be read, or was read to its end.
  TFileReadFailure Failure() const { return failure_; }
  // The size the file had as it was opened.
  std::int64_t SizeAtOpen() const { return sizeAtOpen_; }
  bool AtEnd() const { return atEnd_; }
  // Up to maxPiece bytes of what follows into piece (empty at the end or on
  // a failure).
  void ReadPiece(std::string& piece, std::size_t maxPiece);

 private:
  int fd_ = -1;
  std::int64_t maxBytes_ = 0;
  std::int64_t taken_ = 0;
  std::int64_t sizeAtOpen_ = 0;
  bool atEnd_ = false;
  TFileReadFailure failure_ = TFileReadFailure::None;
};

// Reads a regular file of at most maxBytes. Never waits on the name: a pipe
// or device is refused before anything is read from it.
TFileReadResult ReadRegularFile(const std::string& fileName, std::int64_t maxBytes);

// Writes the text beside the file and renames it over the file once it is
// on disk, so that whoever reads the name sees the old or the new content,
// never a part. Throws EInOutError when it cannot.
void WriteFileAtomically(const std::string& fileName, const std::string& text);
