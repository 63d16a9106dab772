/*
 * Checks the path-text helpers on backslash and slash paths, and the helpers that build and strip
 * paths under the running program's folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/FileSystem.h"
#include "utilities/Tools.h"

namespace {

TEST(PathTexts, BackslashFolderPartsAndExtensions) {
  // Only a backslash counts as already trailing, and ExtractFolderNoBackslash strips a trailing
  // backslash but keeps a slash. A dot at the start of the last name is no extension, yet dir\..x
  // loses .x and keeps dir\. behind.
  const struct {
    std::string text, withBackslash, folderNoBackslash, withoutExtension;
  } cases[] = {
      {"", "", "", ""},
      {"C:\\data\\", "C:\\data\\", "C:\\data", "C:\\data\\"},
      {"/data/", "/data/\\", "/data/", "/data/"},
      {"C:\\data\\x.txt", "C:\\data\\x.txt\\", "C:\\data", "C:\\data\\x"},
      {"/data/x.txt", "/data/x.txt\\", "/data/", "/data/x"},
      {"a.b.tst", "a.b.tst\\", "", "a.b"},
      {".profile", ".profile\\", "", ".profile"},
      {"/a.b/c", "/a.b/c\\", "/a.b/", "/a.b/c"},
      {"C:\\a.b\\.x", "C:\\a.b\\.x\\", "C:\\a.b", "C:\\a.b\\.x"},
      {"dir\\..x", "dir\\..x\\", "dir", "dir\\."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(IncludeTrailingBackslash(c.text), c.withBackslash);
    EXPECT_EQ(ExtractFolderNoBackslash(c.text), c.folderNoBackslash);
    EXPECT_EQ(ChangeFileExtEmpty(c.text), c.withoutExtension);
  }
}

TEST(PathTexts, ProgramFolderIsThatOfTheRunningExecutable) {
  const std::string program = ProgramFileName();
  ASSERT_FALSE(program.empty());
  // The folder keeps its trailing slash, so AppPathFile puts a backslash after it, and
  // RelativeToAppPath strips the folder only when a backslash follows it.
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  EXPECT_EQ(AppPathFile("kx.ini"), folder + "\\kx.ini");
  EXPECT_EQ(RelativeToAppPath(folder + "\\test\\a.tst"), "test\\a.tst");
  EXPECT_EQ(RelativeToAppPath(folder + "test/a.tst"), folder + "test/a.tst");
  EXPECT_EQ(RelativeToAppPath("/elsewhere/a.tst"), "/elsewhere/a.tst");
  // the platform reads the backslash as a separator
  EXPECT_TRUE(FileExists(AppPathFile(program.substr(folder.size()))));
}

}  // namespace
