/*
 * Reads a regular file piece by piece under a size bound, and replaces a file through
 * ReplaceFileAtomically, throwing EInOutError with its error text. TBoundedFileReader sorts
 * failures at open; after that, ReadPiece fills the caller's buffer until the end or a failure,
 * after which it gives only empty pieces. ReadRegularFile loops over it and keeps the content only
 * when no failure occurred.
 */
#include "platform/FileContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

TBoundedFileReader::TBoundedFileReader(const std::string& fileName, std::int64_t maxBytes) : maxBytes_(maxBytes) {
  // Non-blocking open: a pipe without a writer would otherwise hold the open.
  fd_ = ::open(NativePath(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    // No file, or a path through something that is not a folder, counts as missing; ENXIO counts
    // as not regular; anything else counts as unreadable.
    failure_ = errno == ENOENT || errno == ENOTDIR ? TFileReadFailure::Missing
               : errno == ENXIO                   ? TFileReadFailure::NotRegular
                                                  : TFileReadFailure::Unreadable;
    return;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    failure_ = TFileReadFailure::Unreadable;
  } else if (!S_ISREG(info.st_mode)) {
    failure_ = TFileReadFailure::NotRegular;
  } else if (info.st_size > maxBytes) {
    // A file already over the bound at open is refused before any byte is read.
    failure_ = TFileReadFailure::TooLarge;
  } else {
    sizeAtOpen_ = info.st_size;
  }
}

TBoundedFileReader::~TBoundedFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

void TBoundedFileReader::ReadPiece(std::string& piece, std::size_t maxPiece) {
  piece.clear();
  if (failure_ != TFileReadFailure::None || atEnd_) return;
  piece.resize(maxPiece);
  for (;;) {
    const ssize_t n = ::read(fd_, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure_ = TFileReadFailure::Unreadable;
      piece.clear();
      return;
    }
    piece.resize(static_cast<std::size_t>(n));
    if (n == 0) atEnd_ = true;
    break;
  }
  // Example: bound 100, size 80 at open, 150 bytes by the time it is read: one 65536-byte read
  // gives 150, taken_ passes 100 and the piece is dropped as TooLarge.
  taken_ += static_cast<std::int64_t>(piece.size());
  // The file may grow while it is read; the bound holds for what is taken.
  if (taken_ > maxBytes_) {
    failure_ = TFileReadFailure::TooLarge;
    piece.clear();
  }
}

TFileReadResult ReadRegularFile(const std::string& fileName, std::int64_t maxBytes) {
  TFileReadResult result;
  TBoundedFileReader reader(fileName, maxBytes);
  std::string content;
  content.reserve(static_cast<std::size_t>(reader.SizeAtOpen()));
  std::string piece;
  while (reader.Failure() == TFileReadFailure::None && !reader.AtEnd()) {
    reader.ReadPiece(piece, 65536);
    content += piece;
  }
  result.Failure = reader.Failure();
  if (result.Failure == TFileReadFailure::None) result.Content = std::move(content);
  return result;
}

void WriteFileAtomically(const std::string& fileName, const std::string& text) {
  const std::string error = ReplaceFileAtomically(NativePath(fileName), text);
  if (!error.empty()) throw EInOutError(error);
}
