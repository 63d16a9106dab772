#pragma once

#include <string>

// Names of files that the window takes from a list, a setting or a file are
// used only as plain files of their own folder.

enum class TFolderFileCheck {
  Usable,   // a plain file of the folder
  Missing,  // a proper name, but no such file (any more)
  Refused,  // leaves the folder or is no plain file: see the message
};

struct TFolderFileVerdict {
  TFolderFileCheck Check = TFolderFileCheck::Missing;
  std::string Path;     // folder and name joined, when the name is proper
  std::string Message;  // for the operator, when refused
};

// Refuses a name holding a folder separator, "." and "..", and a name that
// is not a plain file (a folder, a link, a device). The folder may end with
// a separator or not.
TFolderFileVerdict CheckFolderFile(const std::string& folder, const std::string& name);
