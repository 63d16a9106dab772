/*
 * Checks CheckFolderFile, which takes a folder and a file name and returns a verdict of Usable,
 * Missing or Refused, a message that names the file only when refused and, when usable, the joined
 * path. A temporary folder holds a plain file, a file outside the checked folder, a subfolder, a
 * symbolic link and a named pipe, so that only the plain file inside the folder passes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/machine/FolderFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/utilities/Unprivileged.h"

namespace {

struct TNameCase {
  const char* name;
  std::string fileName;
  TFolderFileCheck check;
};

class FolderFileNames : public ::testing::TestWithParam<TNameCase> {
 protected:
  // Every table row meets the same tree, in which everything but plain.tst must be refused or not
  // found.
  void SetUp() override {
    folder_.Write("test/plain.tst", "[TestParam]\n");
    folder_.Write("outside.tst", "[TestParam]\n");
    std::filesystem::create_directory(folder_ / "test/sub.tst");
    // The link leads out of the checked folder to outside.tst, so a check that followed it would
    // hand out a file beyond the folder.
    std::filesystem::create_symlink(folder_ / "outside.tst", folder_ / "test/link.tst");
    ::mkfifo((folder_ / "test/pipe.tst").c_str(), 0644);
  }
  TTempFolder folder_;
};

TEST_P(FolderFileNames, OnlyPlainFilesOfTheFolder) {
  const TNameCase& c = GetParam();
  const std::string folder = folder_ / "test/";
  const TFolderFileVerdict verdict = CheckFolderFile(folder, c.fileName);
  EXPECT_EQ(verdict.Check, c.check);
  if (c.check == TFolderFileCheck::Refused) {
    // A refused name must appear in the message, and every other verdict must leave the message
    // empty.
    EXPECT_NE(verdict.Message.find(c.fileName), std::string::npos) << verdict.Message;
  } else {
    EXPECT_TRUE(verdict.Message.empty());
  }
  if (c.check == TFolderFileCheck::Usable) {
    EXPECT_EQ(verdict.Path, folder + c.fileName);
  }
}

// A separator, a backslash, an absolute path or a parent component is refused, while two dots
// inside a name only make an absent file.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderFileNames,
    ::testing::Values(TNameCase{"PlainFile", "plain.tst", TFolderFileCheck::Usable},
                      TNameCase{"MissingFile", "gone.tst", TFolderFileCheck::Missing},
                      TNameCase{"NoName", "", TFolderFileCheck::Missing},
                      TNameCase{"ParentFolder", "../outside.tst", TFolderFileCheck::Refused},
                      TNameCase{"Separator", "a/b.tst", TFolderFileCheck::Refused},
                      TNameCase{"BackSlash", "..\\outside.tst", TFolderFileCheck::Refused},
                      TNameCase{"AbsolutePath", "/etc/passwd", TFolderFileCheck::Refused},
                      TNameCase{"DotDot", "..", TFolderFileCheck::Refused},
                      TNameCase{"Folder", "sub.tst", TFolderFileCheck::Refused},
                      TNameCase{"LinkToAFileOutside", "link.tst", TFolderFileCheck::Refused},
                      TNameCase{"Pipe", "pipe.tst", TFolderFileCheck::Refused},
                      TNameCase{"DotsInsideTheName", "a..b.tst", TFolderFileCheck::Missing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderFileNamesJoin, FolderWithoutTrailingSeparator) {
  TTempFolder folder;
  folder.Write("test/a.tst", "");
  // Without a trailing separator the check must still join the folder and the name with exactly
  // one.
  const TFolderFileVerdict verdict = CheckFolderFile(folder / "test", "a.tst");
  EXPECT_EQ(verdict.Check, TFolderFileCheck::Usable);
  EXPECT_EQ(verdict.Path, folder / "test/a.tst");
}

}  // namespace
