/*
 * Joins a folder and a file name and tells whether the result can be used. A name with a
 * separator, "." or "..", is refused before any file-system access; otherwise the entry itself is
 * looked up and only a regular file counts as usable.
 */
#include "app/machine/FolderFiles.h"

#include <filesystem>
#include <system_error>

TFolderFileVerdict CheckFolderFile(const std::string& folder, const std::string& name) {
  TFolderFileVerdict verdict;
  // An empty name stays Missing, with no path and no message.
  if (name.empty()) return verdict;
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
      name == "..") {
    verdict.Check = TFolderFileCheck::Refused;
    verdict.Message = "Der Dateiname \"" + name + "\" verweist aus dem Ordner \"" + folder +
                      "\" hinaus und wird nicht benutzt. Bitte eine Datei des Ordners wählen.";
    return verdict;
  }
  // "data" and "a.txt" give "data/a.txt", "data/" keeps its single separator, and an empty folder
  // gives the bare name.
  verdict.Path = folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
  std::error_code error;
  // symlink_status judges a link itself rather than its target, so a link is refused as not
  // regular.
  const std::filesystem::file_status status = std::filesystem::symlink_status(verdict.Path, error);
  // A lookup error is treated as a missing file, not as a refusal.
  if (error || status.type() == std::filesystem::file_type::not_found) return verdict;
  if (status.type() != std::filesystem::file_type::regular) {
    verdict.Check = TFolderFileCheck::Refused;
    verdict.Message = "\"" + name + "\" ist keine gewöhnliche Datei und wird nicht benutzt. " +
                      "Bitte eine andere Datei wählen.";
    return verdict;
  }
  verdict.Check = TFolderFileCheck::Usable;
  return verdict;
}
