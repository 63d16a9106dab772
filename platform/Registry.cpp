/*
 * Keeps the whole registry in memory as one tree read from reg.xml at construction, with a top
 * node per root key name. Key paths resolve into levels against the open key, Walk finds or
 * creates the nodes, and OpenKey with creation, WriteString and TRegIniFile::WriteString each
 * rewrite the whole tree through an atomic replace. TRegIniFile maps sections and idents onto
 * subkeys and values.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/RegistryXml.h"

namespace {

// Only ASCII letters fold, so bytes of other characters must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Maps a root handle to the name of its top node in the tree; an unknown handle throws, which
// SetRootKey relies on to reject it.
std::string RootKeyName(HKEY key) {
  switch (key) {
    case HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS:
      return "HKEY_USERS";
    default:
      throw ERegistryException("Invalid registry root key");
  }
}

// Empty levels are dropped: "\a\\b\" gives {"a", "b"}, and "" or "\" give no levels.
std::vector<std::string> SplitLevels(const std::string& key) {
  std::vector<std::string> levels;
  std::string level;
  for (char c : key) {
    if (c == '\\') {
      if (!level.empty()) levels.push_back(level);
      level.clear();
    } else {
      level += c;
    }
  }
  if (!level.empty()) levels.push_back(level);
  return levels;
}

// Writes the text next to the file and renames it over the file, so that a
// reader sees the old or the new content, never a part.
void WriteAtomically(const std::string& folder, const std::string& fileName, const std::string& text) {
  // The folder is created first, as it may not exist before the first save.
  if (!ForceDirectories(folder)) throw ERegistryException("Cannot create the registry folder \"" + folder + "\"");
  const std::string error = ReplaceFileAtomically(fileName, text);
  if (!error.empty()) throw ERegistryException(error);
}

}  // namespace

// Only an absolute XDG_CONFIG_HOME is taken; with HOME unset too the result is "/.config/kx".
std::string DefaultRegistryFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/kx";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/kx";
}

// Linear scan; of names equal but for case, the first wins.
TRegistryKeyNode* TRegistryKeyNode::Find(const std::string& name) const {
  for (const auto& sub : SubKeys) {
    if (SameName(sub->Name, name)) return sub.get();
  }
  return nullptr;
}

// A new node keeps the case of the name as first given.
TRegistryKeyNode& TRegistryKeyNode::FindOrAdd(const std::string& name) {
  if (TRegistryKeyNode* found = Find(name)) return *found;
  SubKeys.push_back(std::make_unique<TRegistryKeyNode>());
  SubKeys.back()->Name = name;
  return *SubKeys.back();
}

const std::string* TRegistryKeyNode::FindValue(const std::string& name) const {
  for (const auto& [valueName, data] : Values) {
    if (SameName(valueName, name)) return &data;
  }
  return nullptr;
}

// An existing value is overwritten in place, keeping its stored name and position; a new one is
// appended.
void TRegistryKeyNode::SetValue(const std::string& name, const std::string& data) {
  for (auto& [valueName, existing] : Values) {
    if (SameName(valueName, name)) {
      existing = data;
      return;
    }
  }
  Values.emplace_back(name, data);
}

// fileName_ is built from folder_, which works because folder_ is declared, and so initialised,
// before it. A missing file gives an empty tree and nothing is written until a change.
TRegistry::TRegistry(std::string StoreFolder)
    : folder_(NativePath(StoreFolder)), fileName_(folder_ + "/reg.xml"), roots_(std::make_unique<TRegistryKeyNode>()) {
  if (!NameExists(fileName_)) return;
  // A store that exists but cannot be read must not be taken for an empty
  // one: the next change would replace it.
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) throw ERegistryException("Cannot read the registry \"" + fileName_ + "\"");
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() after the read catches a failure partway through the file.
  if (in.bad()) throw ERegistryException("Cannot read the registry \"" + fileName_ + "\"");
  roots_ = RegistryFromXml(xml);
}

TRegistry::~TRegistry() = default;

// The check runs before the assignment, so an unknown key leaves the root unchanged; the open
// levels belonged to the old root, hence the close.
void TRegistry::SetRootKey(HKEY Key) {
  RootKeyName(Key);  // rejects an unknown root
  rootKey_ = Key;
  CloseKey();
}

std::vector<std::string> TRegistry::Resolve(const std::string& Key) const {
  std::vector<std::string> levels;
  // A relative path extends the open key, or the root while none is open: with "\A" open, "B\C"
  // gives {A, B, C} and "\B" gives {B}.
  if (!(Key.size() > 0 && Key[0] == '\\') && keyOpen_) levels = currentLevels_;
  for (auto& level : SplitLevels(Key)) levels.push_back(std::move(level));
  return levels;
}

// Starting from the root key's node, a lookup returns null at the first missing level; with create
// set every missing level, the root node included, is added, so the result is never null.
TRegistryKeyNode* TRegistry::Walk(const std::vector<std::string>& levels, bool create) const {
  TRegistryKeyNode* node = create ? &roots_->FindOrAdd(RootKeyName(rootKey_)) : roots_->Find(RootKeyName(rootKey_));
  for (const auto& level : levels) {
    if (node == nullptr) return nullptr;
    node = create ? &node->FindOrAdd(level) : node->Find(level);
  }
  return node;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  std::vector<std::string> levels = Resolve(Key);
  // Only a creation writes the file; opening an existing key writes nothing.
  if (Walk(levels, false) == nullptr) {
    if (!CanCreate) return false;
    Walk(levels, true);
    Save();
  }
  // Levels are kept as names, not a node pointer, so CurrentKey walks them again on each call.
  currentLevels_ = std::move(levels);
  keyOpen_ = true;
  return true;
}

void TRegistry::CloseKey() {
  keyOpen_ = false;
  currentLevels_.clear();
}

bool TRegistry::KeyExists(const std::string& Key) const { return FindKey(Key) != nullptr; }

const TRegistryKeyNode* TRegistry::FindKey(const std::string& Key) const { return Walk(Resolve(Key), false); }

// Adds the missing levels without saving; the caller must call Save.
TRegistryKeyNode& TRegistry::CreateKey(const std::string& Key) { return *Walk(Resolve(Key), true); }

// Empty while no key is open.
std::string TRegistry::CurrentPath() const {
  std::string path;
  for (const auto& level : currentLevels_) path += "\\" + level;
  return path;
}

TRegistryKeyNode* TRegistry::CurrentKey() const {
  if (!keyOpen_) return nullptr;
  return Walk(currentLevels_, false);
}

bool TRegistry::ValueExists(const std::string& Name) const {
  const TRegistryKeyNode* key = CurrentKey();
  return key != nullptr && key->FindValue(Name) != nullptr;
}

std::string TRegistry::ReadString(const std::string& Name) const {
  const TRegistryKeyNode* key = CurrentKey();
  const std::string* data = key != nullptr ? key->FindValue(Name) : nullptr;
  return data != nullptr ? *data : std::string();
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  TRegistryKeyNode* key = CurrentKey();
  if (key == nullptr) throw ERegistryException("Failed to set data for \"" + Name + "\": no key is open");
  key->SetValue(Name, Value);
  Save();
}

void TRegistry::Save() const { WriteAtomically(folder_, fileName_, RegistryToXml(*roots_)); }

// Section resolves as in OpenKey; Default comes back when either the key or the value is missing.
std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
  const TRegistryKeyNode* key = FindKey(Section);
  const std::string* data = key != nullptr ? key->FindValue(Ident) : nullptr;
  return data != nullptr ? *data : Default;
}

// Creates any missing levels of Section before setting the value, then saves.
void TRegIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  CreateKey(Section).SetValue(Ident, Value);
  Save();
}
