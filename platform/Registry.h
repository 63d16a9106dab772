#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A registry of keys and values of our own, kept as the XML file "reg.xml"
// in a folder given to it. Key paths have "\" between their levels; one that
// begins with "\" is absolute under the root key, any other is relative to
// the open key. Key and value names match without regard to ASCII case. A
// key's default value is the value with the empty name. Every change is
// written at once, atomically (a temporary file renamed over the old one).

class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using HKEY = std::uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;

// The folder of the user's configuration where the program keeps its
// registry: $XDG_CONFIG_HOME/kx, else ~/.config/kx.
std::string DefaultRegistryFolder();

// The registry's content, as read from and written to the XML file.
struct TRegistryKeyNode {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Values;  // string values
  std::vector<std::unique_ptr<TRegistryKeyNode>> SubKeys;

  TRegistryKeyNode* Find(const std::string& name) const;
  TRegistryKeyNode& FindOrAdd(const std::string& name);
  const std::string* FindValue(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& data);
};

class TRegistry {
 public:
  explicit TRegistry(std::string StoreFolder = DefaultRegistryFolder());
  virtual ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return rootKey_; }
  void SetRootKey(HKEY Key);

  // Opens the key, creating the missing levels when CanCreate is set; false
  // when it does not exist and may not be created.
  bool OpenKey(const std::string& Key, bool CanCreate);
  bool OpenKeyReadOnly(const std::string& Key) { return OpenKey(Key, false); }
  void CloseKey();
  bool KeyExists(const std::string& Key) const;
  // "\" followed by the levels of the open key.
  std::string CurrentPath() const;

  bool ValueExists(const std::string& Name) const;
  // The empty text when the value is missing or no key is open.
  std::string ReadString(const std::string& Name) const;
  // Throws ERegistryException when no key is open or the store cannot be written.
  void WriteString(const std::string& Name, const std::string& Value);

  const std::string& FileName() const { return fileName_; }

 protected:
  // The key at a path resolved as OpenKey does, without opening it.
  const TRegistryKeyNode* FindKey(const std::string& Key) const;
  TRegistryKeyNode& CreateKey(const std::string& Key);
  void Save() const;

 private:
  std::vector<std::string> Resolve(const std::string& Key) const;
  TRegistryKeyNode* Walk(const std::vector<std::string>& levels, bool create) const;
  TRegistryKeyNode* CurrentKey() const;

  std::string folder_;
  std::string fileName_;
  std::unique_ptr<TRegistryKeyNode> roots_;
  HKEY rootKey_ = HKEY_CURRENT_USER;
  bool keyOpen_ = false;
  std::vector<std::string> currentLevels_;
};

// The registry read and written like an INI file: sections are subkeys of
// the open key (of the root key while none is open), idents their values.
class TRegIniFile : public TRegistry {
 public:
  using TRegistry::TRegistry;

  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  using TRegistry::ReadString;
  using TRegistry::WriteString;
};
