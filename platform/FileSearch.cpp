/*
 * Answers a directory search by reading the whole folder in FindFirst. It keeps each entry whose
 * name matches the pattern and whose attributes pass the request, then sorts them by name.
 * FindNext hands them out one by one through an index, so changes made to the folder after
 * FindFirst are not seen. FindFirst also clears any earlier result before it starts.
 */
#include "platform/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/FileSystem.h"

namespace {

// The folder ends in "/" or is empty, so joining is plain concatenation. A link's own data decide
// the system bit, and its target decides directory and read-only. A dangling link falls back to
// the link's own data.
std::int32_t AttributesOf(const std::string& folder, const std::string& name) {
  const std::string path = folder + name;
  std::int32_t attr = faArchive;
  // ".x" is hidden; ".", ".." and "..x" are not.
  if (name.size() > 1 && name[0] == '.' && name[1] != '.') attr |= faHidden;
  struct stat own {};
  // An entry that cannot be examined keeps only archive and perhaps hidden.
  if (::lstat(path.c_str(), &own) != 0) return attr;
  struct stat target = own;
  if (S_ISLNK(own.st_mode)) {
    attr |= faSymLink;
    if (::stat(path.c_str(), &target) != 0) target = own;
  }
  if (S_ISDIR(target.st_mode)) attr |= faDirectory;
  if (!S_ISLNK(own.st_mode) && (S_ISCHR(own.st_mode) || S_ISBLK(own.st_mode) || S_ISSOCK(own.st_mode) ||
                                S_ISFIFO(own.st_mode)))
    attr |= faSysFile;
  if ((target.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
  return attr;
}

std::int64_t SizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

bool Admitted(std::int32_t entryAttr, std::int32_t requested) {
  // Archive and read-only never count against the request. Example: a hidden folder carries
  // 32|16|2 = 50, so relevant is 18. A request of faDirectory (16) leaves 2 and drops it, while
  // faAnyFile (63) admits it. A plain file has relevant 0 and passes any request.
  const std::int32_t relevant = entryAttr & ~(faArchive | faReadOnly);
  return (relevant & ~requested) == 0;
}

// Comparison is byte-exact and case-sensitive. ? takes one character, and a run of * collapses to
// one. That * first takes zero characters, then one more at a time, by recursion. Example: "a*c"
// against "abc" matches a, then tries "c" on "bc" (fails) and on "c" (matches).
bool Matches(const char* name, const char* pattern) {
  while (*pattern != '\0') {
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      if (*pattern == '\0') return true;
      for (const char* rest = name; *rest != '\0'; ++rest) {
        if (Matches(rest, pattern)) return true;
      }
      return false;
    }
    if (*name == '\0') return false;
    if (*pattern != '?' && *pattern != *name) return false;
    ++name;
    ++pattern;
  }
  return *name == '\0';
}

}  // namespace

bool MatchesMask(const std::string& Name, const std::string& Pattern) {
  // Without this shortcut, "*.*" would need a dot in the name.
  if (Pattern == "*.*" || Pattern == "*") return true;
  return Matches(Name.c_str(), Pattern.c_str());
}

bool TFileSearch::FindFirst(const std::string& Mask, std::int32_t Attr, TSearchRec& Rec) {
  FindClose();
  const std::string mask = NativePath(Mask);
  const std::size_t slash = mask.rfind('/');
  // The mask may use "\". The folder keeps its trailing "/" for joining with names, and an empty
  // folder means the working directory.
  const std::string folder = slash == std::string::npos ? std::string() : mask.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  // A folder that cannot be opened leaves the list empty, so the result is false.
  if (dir) {
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (!MatchesMask(name, pattern)) continue;
      const std::int32_t attr = AttributesOf(folder, name);
      if (!Admitted(attr, Attr)) continue;
      // The size follows links and is 0 when the entry cannot be examined.
      entries_.push_back({name, attr, SizeOf(folder + name)});
    }
  }
  // Byte order of the names, independent of the order readdir returns.
  std::sort(entries_.begin(), entries_.end(), [](const TSearchRec& a, const TSearchRec& b) { return a.Name < b.Name; });
  return FindNext(Rec);
}

bool TFileSearch::FindNext(TSearchRec& Rec) {
  if (next_ >= entries_.size()) return false;
  Rec = entries_[next_++];
  return true;
}

void TFileSearch::FindClose() {
  entries_.clear();
  next_ = 0;
}
