/*
 * File and folder helpers on the platform file system: copying through streams, deleting, and
 * creating or entering folders. The copy and delete helpers report success by checking afterwards
 * whether the name exists. ChDirCreate throws EInOutError instead.
 */
#include <memory>

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "utilities/PathParts.h"
#include "utilities/Tools.h"

bool CopyFileStream(const std::string& Source, const std::string& Destination, bool Overwrite) {
  if (!FileExists(Source)) return false;
  // Two names of one file: copying would first delete the source.
  if (Source == Destination || SameFile(Source, Destination)) return FileExists(Destination);
  if (FileExists(Destination)) {
    if (!Overwrite) return false;
    DeleteFileName(Destination);
  }
  {
    TFileStream source(Source, fmOpenRead);
    // The destination folder is created before the stream that creates the file opens.
    ForceDirectories(FolderPart(Destination));
    TFileStream destination(Destination, fmCreate);
    destination.CopyFrom(source, source.Size());
  }
  return FileExists(Destination);
}

bool TryDeleteFile(const std::string& FileName) {
  DeleteFileName(FileName);
  return !NameExists(FileName);
}

bool ForceDeleteDirectory(const std::string& Folder) {
  if (NameExists(Folder)) {
    DeleteDirectoryTree(Folder);
    RemoveDir(Folder);
  }
  return !NameExists(Folder);
}

void ChDirCreate(const std::string& Folder) {
  // A folder that already exists is entered without being created.
  if (SetCurrentDir(Folder)) return;
  if (!CreateDir(Folder)) throw EInOutError("Unable to create directory \"" + Folder + "\"");
  if (!SetCurrentDir(Folder)) throw EInOutError("Unable to change to directory \"" + Folder + "\"");
}

bool ForceAndSetCurrentDir(const std::string& Folder) { return ForceDirectories(Folder) && SetCurrentDir(Folder); }
