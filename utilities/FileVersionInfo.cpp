#include "utilities/FileVersionInfo.h"

#include "VersionTable.h"

namespace {

std::string DottedVersion(const unsigned (&parts)[4]) {
  std::string text;
  for (unsigned part : parts) {
    if (!text.empty()) text += '.';
    text += std::to_string(part);
  }
  return text;
}

}  // namespace

void TFileVersionInfo::ReadFileInfo() {
  strings_.clear();
  for (const auto& entry : kVersionStringTable) strings_.emplace_back(entry.Name, entry.Value);
  fixedFileVersion_ = DottedVersion(kFixedFileVersion);
  fixedProductVersion_ = DottedVersion(kFixedProductVersion);
  stringTableName_ = kVersionStringTableName;
}

std::string TFileVersionInfo::Value(const std::string& Name) const {
  for (const auto& [name, value] : strings_) {
    if (name == Name) return value;
  }
  return {};
}
