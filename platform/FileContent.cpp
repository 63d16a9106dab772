#include "platform/FileContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
  const std::string target = NativePath(fileName);
  std::string temporary = FolderPart(target) + "." + NamePart(target) + ".XXXXXX";
  TFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.Get() < 0) throw EInOutError("Cannot create \"" + fileName + "\": " + std::strerror(errno));
  bool ok = ::fchmod(fd.Get(), 0644) == 0;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd.Get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd.Get()) == 0;
  int savedErrno = errno;
  ok = ::close(fd.Release()) == 0 && ok;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    throw EInOutError("Cannot write \"" + fileName + "\": " + std::strerror(savedErrno));
  }
}
