/*
 * Searches folders with TFileSearch, going through the matches by FindFirst and then FindNext
 * until a call finds nothing. The results are counted, returned as a single name, appended to a
 * caller's TStringList that is created on demand, or scanned for the highest number after a name
 * prefix.
 */
#include "platform/FileSearch.h"
#include "platform/FileSystem.h"
#include "platform/StringList.h"
#include "utilities/DecimalText.h"
#include "utilities/PathParts.h"
#include "utilities/Tools.h"

namespace {

// A null list is created here and handed back through the reference, and the caller then owns it.
// An existing list is appended to, not cleared.
TStringList& EnsureList(TStringList*& List) {
  if (List == nullptr) List = new TStringList;
  return *List;
}

std::int32_t CountSearchEntries(const std::string& Mask, std::int32_t Attr) {
  TFileSearch search;
  TSearchRec rec;
  std::int32_t count = 0;
  for (bool found = search.FindFirst(Mask, Attr, rec); found; found = search.FindNext(rec)) ++count;
  return count;
}

// The number after the prefix in a numbered file name, when it counts.
void NextFileNumberStep(const std::string& EntryName, const std::string& NamePrefix, std::int32_t& Highest) {
  // For "run12.log" with the prefix "run", the base name "run12" leaves "12", which becomes 12.
  std::string s = ChangeFileExtEmpty(EntryName);
  const std::size_t at = NamePrefix.empty() ? std::string::npos : s.find(NamePrefix);
  if (at == std::string::npos) return;
  s.erase(0, at + NamePrefix.size());
  std::int32_t n = 0;
  // A tail that is not an integer, such as "run_a", is ignored.
  if (TryTextToInt32(s, n) && n > Highest) Highest = n;
}

}  // namespace

bool FindSingleFile(const std::string& Mask, std::string& FileName) {
  TFileSearch search;
  TSearchRec rec;
  int found = 0;
  std::string name;
  for (bool more = search.FindFirst(Mask, faArchive, rec); more; more = search.FindNext(rec)) {
    ++found;
    name = rec.Name;
  }
  // Both no match and several matches fail and clear FileName.
  if (found != 1) {
    FileName.clear();
    return false;
  }
  // The file lies in the mask's folder, whatever the working directory.
  FileName = ExpandFileName(FolderPart(Mask) + name);
  return true;
}

bool ListFiles(const std::string& Mask, std::int32_t Attr, TStringList*& List) {
  TStringList& list = EnsureList(List);
  // The folder part already ends with a separator; an empty one stays empty, so a mask without a
  // folder gives bare names.
  const std::string folder = IncludeTrailingBackslash(FolderPart(Mask));
  TFileSearch search;
  TSearchRec rec;
  for (bool more = search.FindFirst(Mask, Attr, rec); more; more = search.FindNext(rec)) list.Add(folder + rec.Name);
  return true;
}

void ListFilesWithAttr(const std::string& Folder, const std::string& Mask, std::int32_t Attr, TStringList*& List) {
  TStringList& list = EnsureList(List);
  const std::string folder = IncludeTrailingBackslash(Folder);
  TFileSearch search;
  TSearchRec rec;
  for (bool more = search.FindFirst(folder + Mask, Attr, rec); more; more = search.FindNext(rec)) {
    // Only entries whose attributes all lie within Attr are kept; with faArchive alone, a
    // read-only archive file is skipped.
    if ((rec.Attr & ~Attr) == 0) list.Add(folder + rec.Name);
  }
}

std::int32_t NextFileNumber(const std::string& Prefix, const std::string& Extension) {
  std::int32_t highest = 0;
  // Entry names carry no folder: only the name part of the prefix can match.
  const std::string namePrefix = FileNamePart(Prefix);
  TFileSearch search;
  TSearchRec rec;
  for (bool more = search.FindFirst(Prefix + "*." + Extension, faAnyFile, rec); more; more = search.FindNext(rec)) {
    if ((rec.Attr & ~faAnyFile) == 0) NextFileNumberStep(rec.Name, namePrefix, highest);
  }
  // When no file matches, the result is 1.
  return highest + 1;
}

// A folder counts as empty when its search yields exactly two entries, the "." and ".." entries.
bool DirIsEmpty(const std::string& Folder) { return CountSearchEntries(Folder + "\\*.*", faAnyFile) == 2; }

std::int32_t CountDirEntries(const std::string& Folder) {
  const std::int32_t count = CountSearchEntries(Folder + "\\*.*", faAnyFile);
  // The result is the count less one, never below zero.
  return count > 0 ? count - 1 : 0;
}
