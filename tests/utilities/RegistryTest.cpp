/*
 * Exercises TRegistry, TRegIniFile and the helpers built on them, whose keys and values land in
 * reg.xml inside the store folder passed to the constructor. Tests write through one instance,
 * then open a fresh one on the same folder to check what the file kept. Permission tests lock the
 * file or folder with chmod and run the check through RunUnprivileged. Others feed damaged files,
 * change environment variables, or register file types under the HKEY_LOCAL_MACHINE tree.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "tests/support/TempFolder.h"
#include "tests/utilities/Unprivileged.h"
#include "utilities/Tools.h"

namespace {

namespace fs = std::filesystem;

class RegistryTest : public testing::Test {
 protected:
  std::string Store() const { return temp / "store"; }
  TTempFolder temp;
};

// Texts used both as value names and inside key names: markup characters, entity and comment
// look-alikes, control bytes, a NUL, non-UTF-8 bytes, blanks at the ends and backslashes. The NUL
// entry is built with a length because a plain literal would end at the NUL.
const std::string kAwkward[] = {
    "plain",
    "",
    "a & b < c > d \" e ' f",
    "&amp; is no entity here",
    "line\nbreak\r\nand\ttab",
    "  leading and trailing blanks  ",
    "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC",  // UTF-8
    "Gr\xF6\xDF" "e",                         // Latin-1 bytes, no UTF-8
    std::string("nul\0byte", 8),
    "bell\x07 and \x1F",
    "C:\\Programme\\kx\\",
    "]]> <!-- --> <?x?>",
};

TEST_F(RegistryTest, ValuesAndKeyNamesSurviveTheFileWithAwkwardCharacters) {
  {
    // The scope ends the writing instance before the file is read and a second instance loads it.
    TRegistry registry(Store());
    for (std::size_t i = 0; i < std::size(kAwkward); ++i) {
      const std::string& text = kAwkward[i];
      ASSERT_TRUE(registry.OpenKey("\\Software\\Key " + std::to_string(i) + " " + text, true));
      registry.WriteString(text, "data:" + text);
      registry.WriteString("copy", text);
    }
  }
  const std::string xml = ReadWholeFile(Store() + "/reg.xml");
  // Every byte of the file must be at least 0x20 or a newline, so tab, CR, NUL and the other
  // control bytes may reach it only in escaped form; bytes from 0x80 up pass through the unsigned
  // cast.
  for (char c : xml) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << int(c);
  TRegistry again(Store());
  for (std::size_t i = 0; i < std::size(kAwkward); ++i) {
    const std::string& text = kAwkward[i];
    SCOPED_TRACE(i);
    ASSERT_TRUE(again.OpenKey("\\Software\\Key " + std::to_string(i) + " " + text, false));
    EXPECT_EQ(again.ReadString(text), "data:" + text);
    EXPECT_EQ(again.ReadString("copy"), text);
  }
}

TEST_F(RegistryTest, KeysOpenAbsoluteOrRelativeAndMatchWithoutCase) {
  TRegistry registry(Store());
  // Without the create flag, a missing key fails and no file is written.
  EXPECT_FALSE(registry.OpenKey("\\Software\\kx", false));
  EXPECT_FALSE(fs::exists(Store() + "/reg.xml"));  // nothing written for a failed open
  ASSERT_TRUE(registry.OpenKey("\\Software\\kx\\", true));
  registry.WriteString("Folder", "/data");
  EXPECT_EQ(registry.CurrentPath(), "\\Software\\kx");
  // A name without a leading backslash opens below the current key, and the trailing backslash
  // given above was not kept.
  ASSERT_TRUE(registry.OpenKey("Sub", true));
  EXPECT_EQ(registry.CurrentPath(), "\\Software\\kx\\Sub");
  // Key paths, value names and KeyExists, which looks below the current key, all match without
  // regard to case.
  EXPECT_TRUE(registry.OpenKey("\\SOFTWARE\\KX", false));
  EXPECT_EQ(registry.ReadString("folder"), "/data");
  EXPECT_TRUE(registry.ValueExists("FOLDER"));
  EXPECT_FALSE(registry.ValueExists("Other"));
  EXPECT_EQ(registry.ReadString("Other"), "");
  EXPECT_TRUE(registry.KeyExists("sub"));
  registry.WriteString("folder", "/other");  // one value, replaced
  EXPECT_EQ(registry.ReadString("Folder"), "/other");

  registry.SetRootKey(HKEY_LOCAL_MACHINE);  // another tree
  EXPECT_FALSE(registry.OpenKey("\\Software\\kx", false));
  // With no key open, reading gives an empty text and writing throws ERegistryException.
  registry.CloseKey();
  EXPECT_EQ(registry.ReadString("Folder"), "");
  EXPECT_THROW(registry.WriteString("Folder", "x"), ERegistryException);
}

TEST_F(RegistryTest, RegIniFileReadsAndWritesSections) {
  TRegIniFile ini(Store());
  // Sections are keys under the root and idents are their values; the default comes back only
  // while the value is missing.
  EXPECT_EQ(ini.ReadString("Section", "Ident", "default"), "default");
  ini.WriteString("Section", "Ident", "value");
  EXPECT_EQ(ini.ReadString("section", "ident", "default"), "value");
  EXPECT_FALSE(ini.OpenKey("\\Other", false));
  TRegistry plain(Store());
  ASSERT_TRUE(plain.OpenKey("\\Section", false));
  EXPECT_EQ(plain.ReadString("Ident"), "value");
}

TEST_F(RegistryTest, WritesLeaveNoTemporaryFilesBehind) {
  TRegistry registry(Store());
  registry.OpenKey("\\A", true);
  for (int i = 0; i < 5; ++i) registry.WriteString("v" + std::to_string(i), std::to_string(i));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Store())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"reg.xml"});
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenRaisesAndKeepsTheOldFile) {
  {
    TRegistry registry(Store());
    registry.OpenKey("\\A", true);
    registry.WriteString("kept", "old");
  }
  // Only the folder is locked below, while reg.xml itself stays writable; a failed write must
  // still leave the file byte for byte as saved here.
  const std::string before = ReadWholeFile(Store() + "/reg.xml");
  ::chmod((Store() + "/reg.xml").c_str(), 0644);
  ::chmod(Store().c_str(), 0555);
  // True only when WriteString threw and this instance still reads back the new value.
  EXPECT_TRUE(RunUnprivileged([&] {
    TRegistry registry(Store());
    registry.OpenKey("\\A", false);
    try {
      registry.WriteString("kept", "new");
    } catch (const ERegistryException&) {
      return registry.ReadString("kept") == "new";  // held in memory only
    }
    return false;
  }));
  EXPECT_EQ(ReadWholeFile(Store() + "/reg.xml"), before);
}

TEST_F(RegistryTest, AnUnreadableStoreIsReportedNotTakenForEmpty) {
  {
    TRegistry registry(Store());
    registry.OpenKey("\\A", true);
  }
  ::chmod((Store() + "/reg.xml").c_str(), 0600);
  // Mode 0600 keeps the file to its owner; the constructor must throw rather than start with an
  // empty store.
  EXPECT_TRUE(RunUnprivileged([&] {
    try {
      TRegistry registry(Store());
    } catch (const ERegistryException&) {
      return true;
    }
    return false;
  }));
}

TEST_F(RegistryTest, ADamagedFileIsReported) {
  // An unclosed key, text that is not XML, another root element, an unknown entity, and a key and
  // value without a name each make the constructor throw.
  for (const char* damaged : {"<registry><key name=\"a\"></registry>", "not xml", "<other/>",
                              "<registry><key name=\"a\"><value name=\"v\">&bogus;</value></key></registry>",
                              "<registry><key><value/></key></registry>"}) {
    SCOPED_TRACE(damaged);
    temp.Write("store/reg.xml", damaged);
    EXPECT_THROW(TRegistry registry(Store()), ERegistryException);
  }
}

TEST_F(RegistryTest, DefaultFolderIsInTheUsersConfiguration) {
  const char* previous = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because the pointer from getenv may not survive the setenv calls below; a
  // variable that was unset before stays unset afterwards.
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("XDG_CONFIG_HOME", "/home/operator/.cfg", 1);
  EXPECT_EQ(DefaultRegistryFolder(), "/home/operator/.cfg/kx");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultRegistryFolder(), std::string(std::getenv("HOME")) + "/.config/kx");
  if (previous != nullptr) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST_F(RegistryTest, MyDocumentsDirFromTheShellFolders) {
  // With no Shell Folders entry the result is the default text shown. A Personal value gets a
  // trailing backslash unless it already has one, and an empty value stays empty.
  EXPECT_EQ(MyDocumentsDir(Store()), "\\Eigene Dateien\\");
  const struct {
    std::string personal, folder;
  } cases[] = {{"/home/operator/Dokumente", "/home/operator/Dokumente\\"},
               {"C:\\Users\\op\\Documents\\", "C:\\Users\\op\\Documents\\"},
               {"", ""}};
  for (const auto& c : cases) {
    TRegistry registry(Store());
    registry.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", true);
    registry.WriteString("Personal", c.personal);
    EXPECT_EQ(MyDocumentsDir(Store()), c.folder);
  }
}

TEST_F(RegistryTest, RegisterFileTypeWritesTheQuotedCommandUnderTheTypeName) {
  const std::string program = "/opt/kx tools/kx";
  // GetAssociatedCommand gives an empty text here, while for .tab below, whose type name is the
  // extension itself, it finds the command.
  RegisterFileType(".tst", "KxTest", program, Store());
  EXPECT_EQ(GetAssociatedCommand(".tst", Store()), "");
  EXPECT_EQ(GetAssociatedCommand(".none", Store()), "");
  TRegistry registry(Store());
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKey("\\Software\\Classes\\.tst", false));
  EXPECT_EQ(registry.ReadString(""), "KxTest");
  ASSERT_TRUE(registry.OpenKey("\\Software\\Classes\\KxTest\\shell\\open\\command", false));
  // The program is quoted because of its blank, and a quoted %1 follows as the file argument.
  EXPECT_EQ(registry.ReadString(""), "\"/opt/kx tools/kx\" \"%1\"");
  ASSERT_TRUE(registry.OpenKey("\\Software\\Classes\\KxTest\\DefaultIcon", false));
  EXPECT_EQ(registry.ReadString(""), program);

  RegisterFileTypeIcon(".tab", ".tab", program, "/opt/kx tools/curve.png", Store());
  EXPECT_EQ(GetAssociatedCommand(".tab", Store()), "\"/opt/kx tools/kx\" \"%1\"");
  TRegistry after(Store());
  after.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(after.OpenKey("\\Software\\Classes\\.tab\\DefaultIcon", false));
  EXPECT_EQ(after.ReadString(""), "/opt/kx tools/curve.png");
}

}  // namespace
