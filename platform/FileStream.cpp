/*
 * Wraps a POSIX file descriptor as a byte stream that is opened by the constructor and closed by
 * the destructor. Read and WriteBuffer loop over read and write until the count is reached or the
 * call stops giving bytes. Read returns short at end of file or on an error. WriteBuffer and
 * CopyFrom throw EStreamError carrying the system error text.
 */
#include "platform/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"

namespace {

int OpenFlags(std::uint16_t mode) {
  // fmCreate is compared as a whole value first, since its low two bits are 0 and would otherwise
  // read as fmOpenRead. The value 3 in those bits also ends up read-only.
  if (mode == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
  switch (mode & 3) {
    case fmOpenWrite:
      return O_WRONLY;
    case fmOpenReadWrite:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

std::string Reason(const std::string& what, const std::string& fileName) {
  // Reads errno, so it must run right after the failing call.
  return what + " \"" + fileName + "\": " + std::strerror(errno);
}

}  // namespace

TFileStream::TFileStream(const std::string& FileName, std::uint16_t Mode) : fileName_(FileName) {
  // O_CLOEXEC keeps the descriptor from programs launched later. The 0666 permissions apply only
  // when a file is created, reduced by the umask.
  fd_ = ::open(NativePath(FileName).c_str(), OpenFlags(Mode) | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    if (Mode == fmCreate) throw EFCreateError(Reason("Unable to create file", FileName));
    throw EFOpenError(Reason("Unable to open file", FileName));
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t TFileStream::Size() const {
  struct stat info {};
  return ::fstat(fd_, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
  std::int64_t done = 0;
  auto* bytes = static_cast<char*>(Buffer);
  while (done < Count) {
    const ssize_t n = ::read(fd_, bytes + done, static_cast<std::size_t>(Count - done));
    // An interrupted call is retried. A return of 0 means end of file, and a failure ends the read
    // with what was read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

void TFileStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
  std::int64_t done = 0;
  const auto* bytes = static_cast<const char*>(Buffer);
  while (done < Count) {
    const ssize_t n = ::write(fd_, bytes + done, static_cast<std::size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, so the loop cannot spin.
    if (n <= 0) throw EStreamError(Reason("Stream write error", fileName_));
    done += n;
  }
}

std::int64_t TFileStream::CopyFrom(TFileStream& Source, std::int64_t Count) {
  // Count 0 rewinds the source and copies its whole size: a 100000-byte source goes as 65536 bytes
  // and then 34464.
  if (Count == 0) {
    ::lseek(Source.fd_, 0, SEEK_SET);
    Count = Source.Size();
  }
  char buffer[64 * 1024];
  std::int64_t copied = 0;
  while (copied < Count) {
    const std::int64_t want = std::min<std::int64_t>(Count - copied, sizeof buffer);
    const std::int64_t got = Source.Read(buffer, want);
    // A short read, from a file that shrank or a read error, throws; the bytes written before it
    // stay in the target.
    if (got != want) throw EStreamError("Stream read error \"" + Source.fileName_ + "\"");
    WriteBuffer(buffer, got);
    copied += got;
  }
  return copied;
}
