/*
 * Reads and writes Windows registry entries for file associations and the documents folder,
 * through TRegistry and TRegIniFile objects constructed with RegistryFolder. A file type is
 * registered under HKEY_LOCAL_MACHINE at \Software\Classes as three default values. The extension
 * names the type, the type's shell\open\command holds the quoted program with "%1", and
 * DefaultIcon holds the icon.
 */
#include "platform/Registry.h"
#include "utilities/Tools.h"

namespace {

const std::string kClassesKey = "\\Software\\Classes\\";

void RegisterType(const std::string& Extension, const std::string& TypeName, const std::string& Command,
                  const std::string& Icon, const std::string& RegistryFolder) {
  TRegIniFile registry(RegistryFolder);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // The true argument creates each key that does not exist yet.
  registry.OpenKey(kClassesKey + Extension, true);
  registry.WriteString("", TypeName);
  registry.OpenKey(kClassesKey + TypeName + "\\shell\\open\\command", true);
  registry.WriteString("", Command);
  registry.OpenKey(kClassesKey + TypeName + "\\DefaultIcon", true);
  registry.WriteString("", Icon);
}

// The program's path in quotation marks, so that a path with blanks stays
// one word of the command.
std::string OpenCommand(const std::string& Program) { return "\"" + Program + "\" \"%1\""; }

}  // namespace

std::string MyDocumentsDir(const std::string& RegistryFolder) {
  TRegistry registry(RegistryFolder);
  registry.SetRootKey(HKEY_CURRENT_USER);
  // This fallback is used when the Shell Folders key cannot be opened.
  std::string folder = "\\Eigene Dateien\\";
  if (registry.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\", false))
    folder = registry.ReadString("Personal");
  registry.CloseKey();
  // The result always ends with a backslash.
  return IncludeTrailingBackslash(folder);
}

std::string GetAssociatedCommand(const std::string& Extension, const std::string& RegistryFolder) {
  TRegIniFile registry(RegistryFolder);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // Only HKEY_LOCAL_MACHINE is read; an extension without an open command gives the empty text.
  if (registry.OpenKey(kClassesKey + Extension + "\\shell\\open\\command", false)) return registry.ReadString("");
  return {};
}

void RegisterFileType(const std::string& Extension, const std::string& TypeName, const std::string& Program,
                      const std::string& RegistryFolder) {
  // The program file also serves as the icon.
  RegisterType(Extension, TypeName, OpenCommand(Program), Program, RegistryFolder);
}

void RegisterFileTypeIcon(const std::string& Extension, const std::string& TypeName, const std::string& Program,
                          const std::string& Icon, const std::string& RegistryFolder) {
  RegisterType(Extension, TypeName, OpenCommand(Program), Icon, RegistryFolder);
}
