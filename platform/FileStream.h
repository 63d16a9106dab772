#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A file stream could not be opened, created, read or written.
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

constexpr std::uint16_t fmOpenRead = 0x0000;
constexpr std::uint16_t fmOpenWrite = 0x0001;
constexpr std::uint16_t fmOpenReadWrite = 0x0002;
constexpr std::uint16_t fmCreate = 0xFF00;  // creates, or cuts an existing file to length 0

// A file opened as a byte stream; closed when the object goes.
class TFileStream {
 public:
  // Throws EFOpenError (EFCreateError for fmCreate) when the file cannot be
  // opened.
  TFileStream(const std::string& FileName, std::uint16_t Mode);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Size() const;
  std::int64_t Read(void* Buffer, std::int64_t Count);
  // Throws EStreamError unless all bytes are written.
  void WriteBuffer(const void* Buffer, std::int64_t Count);
  // Copies Count bytes from the current position of Source (0: all of it from
  // its start); throws EStreamError when fewer can be read or written.
  std::int64_t CopyFrom(TFileStream& Source, std::int64_t Count);

 private:
  int fd_ = -1;
  std::string fileName_;
};
