/*
 * Reads the program's own version information and returns its FileVersion entry.
 */
#include "utilities/FileVersionInfo.h"
#include "utilities/Tools.h"

std::string GetFileVersionString() {
  TFileVersionInfo info;
  info.ReadFileInfo();
  return info.Value("FileVersion");
}
