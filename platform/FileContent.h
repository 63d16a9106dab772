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

// Reads a regular file of at most maxBytes. Never waits on the name: a pipe
// or device is refused before anything is read from it.
TFileReadResult ReadRegularFile(const std::string& fileName, std::int64_t maxBytes);

// Writes the text beside the file and renames it over the file once it is
// on disk, so that whoever reads the name sees the old or the new content,
// never a part. Throws EInOutError when it cannot.
void WriteFileAtomically(const std::string& fileName, const std::string& text);
