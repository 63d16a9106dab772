#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>

#include <memory>

#include "platform/FileNames.h"
#include "platform/FileSearch.h"

namespace {

constexpr mode_t kNewFileMode = 0644;

// mkostemp replaces the six "X" by characters of this alphabet.
constexpr std::string_view kTemporaryNameAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view kTemporaryNameTemplate = "XXXXXX";
// The "-" lies outside that alphabet, so no name of the form "." + name +
// "." + six characters, which a person may well give a copy, carries it.
constexpr std::string_view kTemporaryNameMark = ".kx-tmp-";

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

  std::string temporary = TemporaryNameTemplateFor(fileName);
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

std::string TemporaryNameTemplateFor(const std::string& fileName) {
  return FolderOf(fileName) + "/." + BaseNameOf(fileName) + std::string(kTemporaryNameMark) +
         std::string(kTemporaryNameTemplate);
}

bool IsTemporaryNameFor(const std::string& entry, const std::vector<std::string>& targetPatterns) {
  const std::size_t suffix = kTemporaryNameMark.size() + kTemporaryNameTemplate.size();
  // "." + at least one character of the name + the mark + the six characters
  if (entry.size() < suffix + 2 || entry.front() != '.') return false;
  const std::size_t markAt = entry.size() - suffix;
  if (entry.compare(markAt, kTemporaryNameMark.size(), kTemporaryNameMark) != 0) return false;
  for (std::size_t i = entry.size() - kTemporaryNameTemplate.size(); i < entry.size(); ++i) {
    if (kTemporaryNameAlphabet.find(entry[i]) == std::string_view::npos) return false;
  }
  const std::string target = entry.substr(1, markAt - 1);
  for (const std::string& pattern : targetPatterns) {
    if (MatchesMask(target, pattern)) return true;
  }
  return false;
}

std::vector<std::string> RemoveLeftoverTemporaryFiles(const std::string& folder,
                                                      const std::vector<std::string>& targetPatterns) {
  std::vector<std::string> removed;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return removed;
  // Each entry is judged and removed relative to the folder opened here, so
  // a name never resolves through a link made meanwhile.
  const int folderFd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!IsTemporaryNameFor(name, targetPatterns)) continue;
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlinkat(folderFd, name.c_str(), 0) == 0) removed.push_back(name);
  }
  return removed;
}
