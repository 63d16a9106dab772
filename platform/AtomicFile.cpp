#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/FileNames.h"

namespace {

constexpr mode_t kNewFileMode = 0644;

bool RefusedForWriting(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// What an open for writing without truncation says of the existing file:
// its mode when it may be written, nothing when it does not exist, a
// refusal in errno otherwise.
struct TExistingTarget {
  bool Refused = false;
  mode_t Mode = kNewFileMode;
};

TExistingTarget JudgeExistingTarget(const std::string& fileName) {
  TExistingTarget target;
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    target.Refused = RefusedForWriting(error);
    // Anything else (a folder, a pipe without a reader) is left to the
    // rename to judge, as for any other name.
    struct stat old {};
    if (!target.Refused && ::stat(fileName.c_str(), &old) == 0) target.Mode = old.st_mode & 07777;
    errno = error;
    return target;
  }
  struct stat old {};
  if (::fstat(fd, &old) == 0) target.Mode = old.st_mode & 07777;
  ::close(fd);
  return target;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string WriteError(const std::string& fileName, int error) {
  return "Cannot write \"" + fileName + "\": " + std::strerror(error);
}

}  // namespace

bool MayWriteExistingFile(const std::string& fileName) { return !JudgeExistingTarget(fileName).Refused; }

std::string ReplaceFileAtomically(const std::string& fileName, std::string_view content) {
  const TExistingTarget target = JudgeExistingTarget(fileName);
  if (target.Refused) return WriteError(fileName, errno);

  std::string temporary = FolderOf(fileName) + "/." + BaseNameOf(fileName) + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return WriteError(fileName, errno);
  bool ok = ::fchmod(fd, target.Mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), fileName.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) return {};
  ::unlink(temporary.c_str());
  return WriteError(fileName, error);
}
