/*
 * Splits file names at their last slash or backslash and builds names relative to the program's
 * folder. That folder is the folder part of ProgramFileName with a trailing backslash.
 */
#include "platform/FileSystem.h"
#include "utilities/PathParts.h"
#include "utilities/Tools.h"

namespace {

std::string ProgramFolderWithBackslash() { return IncludeTrailingBackslash(FolderPart(ProgramFileName())); }

}  // namespace

std::size_t FolderPartLength(const std::string& FileName) {
  const std::size_t last = FileName.find_last_of("/\\");
  return last == std::string::npos ? 0 : last + 1;
}

std::string FolderPart(const std::string& FileName) { return FileName.substr(0, FolderPartLength(FileName)); }

std::string FileNamePart(const std::string& FileName) { return FileName.substr(FolderPartLength(FileName)); }

std::string IncludeTrailingBackslash(const std::string& Path) {
  // An empty path stays empty instead of becoming "\". Only a backslash counts as the end, so "a/"
  // becomes "a/\".
  if (Path.empty() || Path.back() == '\\') return Path;
  return Path + "\\";
}

std::string ExtractFolderNoBackslash(const std::string& FileName) {
  std::string folder = FolderPart(FileName);
  // Only a trailing backslash is removed; a folder ending in "/" keeps it.
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string ChangeFileExtEmpty(const std::string& FileName) {
  const std::size_t nameStart = FolderPartLength(FileName);
  const std::size_t point = FileName.rfind('.');
  // A point in the folder part or at the start of the name is not an extension: "dir.x\name" and
  // ".cfg" are returned unchanged.
  if (point == std::string::npos || point <= nameStart) return FileName;
  return FileName.substr(0, point);
}

std::string AppPathFile(const std::string& FileName) { return ProgramFolderWithBackslash() + FileName; }

std::string RelativeToAppPath(const std::string& FileName) {
  const std::string folder = ProgramFolderWithBackslash();
  // The prefix comparison is case-sensitive.
  if (FileName.compare(0, folder.size(), folder) == 0) return FileName.substr(folder.size());
  return FileName;
}
