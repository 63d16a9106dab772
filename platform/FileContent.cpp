#include "platform/FileContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace {

class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

TFileReadResult ReadRegularFile(const std::string& fileName, std::int64_t maxBytes) {
  TFileReadResult result;
  // Non-blocking open: a pipe without a writer would otherwise hold the open.
  TFd fd(::open(NativePath(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    result.Failure = errno == ENOENT || errno == ENOTDIR ? TFileReadFailure::Missing
                     : errno == ENXIO                   ? TFileReadFailure::NotRegular
                                                        : TFileReadFailure::Unreadable;
    return result;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    result.Failure = TFileReadFailure::Unreadable;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.Failure = TFileReadFailure::NotRegular;
    return result;
  }
  if (info.st_size > maxBytes) {
    result.Failure = TFileReadFailure::TooLarge;
    return result;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.Failure = TFileReadFailure::Unreadable;
      return result;
    }
    if (n == 0) break;
    // The file may grow while it is read; the bound holds for what is taken.
    if (static_cast<std::int64_t>(content.size()) + n > maxBytes) {
      result.Failure = TFileReadFailure::TooLarge;
      return result;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  result.Content = std::move(content);
  return result;
}

void WriteFileAtomically(const std::string& fileName, const std::string& text) {
  const std::string error = ReplaceFileAtomically(NativePath(fileName), text);
  if (!error.empty()) throw EInOutError(error);
}
