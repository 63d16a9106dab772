/*
 * Exercises the file helpers from utilities/Tools.h against real files in a TTempFolder, which
 * gtest builds afresh for every test through the fixture. CopyFileStream is checked for folder
 * creation, overwrite control, copies onto itself through aliases, a missing source and a target
 * it cannot create. TryDeleteFile and ForceDeleteDirectory are checked with links, locked folders
 * and absent names. ChDirCreate and ForceAndSetCurrentDir are checked for how they move the
 * working folder. Several paths mix in backslashes on purpose, because the routines read them as
 * separators.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"
#include "tests/utilities/Unprivileged.h"
#include "utilities/Tools.h"

namespace {

namespace fs = std::filesystem;

class FileRoutinesTest : public testing::Test {
 protected:
  TTempFolder temp;
};

TEST_F(FileRoutinesTest, CopyFileStreamCopiesIntoNewFolders) {
  const std::string source = temp.Write("a.tst", std::string(200'000, 'k'));
  // The backslash is read as a separator, so both missing levels new and deeper are created; the
  // check below reads the same file through slashes only.
  const std::string destination = temp / "new\\deeper/b.tst";
  EXPECT_TRUE(CopyFileStream(source, destination, false));
  EXPECT_EQ(ReadWholeFile(temp / "new/deeper/b.tst"), std::string(200'000, 'k'));
  // An empty source still gives true and an empty destination file, not a missing one.
  EXPECT_TRUE(CopyFileStream(temp.Write("empty.tst", ""), temp / "empty2.tst", false));
  EXPECT_EQ(ReadWholeFile(temp / "empty2.tst"), "");
}

TEST_F(FileRoutinesTest, CopyFileStreamOverwritesOnlyWhenAsked) {
  const std::string source = temp.Write("a.tst", "new");
  const std::string destination = temp.Write("b.tst", "old");
  // Without the overwrite flag, an existing destination makes the call fail and stay untouched.
  EXPECT_FALSE(CopyFileStream(source, destination, false));
  EXPECT_EQ(ReadWholeFile(destination), "old");
  EXPECT_TRUE(CopyFileStream(source, destination, true));
  EXPECT_EQ(ReadWholeFile(destination), "new");
}

TEST_F(FileRoutinesTest, CopyFileStreamNeverDeletesItsOwnSource) {
  const std::string source = temp.Write("a.tst", "keep");
  // Each alias below names the source file by path text, hard link or symlink; copying onto it
  // with overwrite set must report success and leave the content in place.
  fs::create_hard_link(source, temp / "hard.tst");
  fs::create_symlink(source, temp / "link.tst");
  for (const std::string& other :
       {source, temp / "./a.tst", temp / "sub/../a.tst", temp / "hard.tst", temp / "link.tst", temp.Path() + "\\a.tst"}) {
    SCOPED_TRACE(other);
    // The sub folder must exist before the sub/../a.tst alias is used, because the platform
    // resolves .. only through a real folder.
    fs::create_directories(temp / "sub");
    EXPECT_TRUE(CopyFileStream(source, other, true));
    EXPECT_EQ(ReadWholeFile(source), "keep");
  }
}

TEST_F(FileRoutinesTest, CopyFileStreamWithoutSourceIsFalse) {
  const std::string destination = temp.Write("b.tst", "old");
  // A missing source gives false; an existing destination keeps its content, and a missing one is
  // not created.
  EXPECT_FALSE(CopyFileStream(temp / "missing.tst", destination, true));
  EXPECT_EQ(ReadWholeFile(destination), "old");
  EXPECT_FALSE(CopyFileStream(temp / "missing.tst", temp / "missing2.tst", true));
  EXPECT_FALSE(fs::exists(temp / "missing2.tst"));
}

TEST_F(FileRoutinesTest, CopyFileStreamRaisesTheStreamErrorWhenItCannotCreate) {
  const std::string source = temp.Write("a.tst", "x");
  temp.Write("file", "not a folder");
  // When the target's parent is a plain file, the routine throws EStreamError instead of returning
  // false.
  EXPECT_THROW(CopyFileStream(source, temp / "file/b.tst", false), EStreamError);
}

TEST_F(FileRoutinesTest, TryDeleteFileRemovesTheNameOnly) {
  const std::string file = temp.Write("a.tst");
  EXPECT_TRUE(TryDeleteFile(file));
  EXPECT_FALSE(fs::exists(file));
  // A name that never existed counts as deleted.
  EXPECT_TRUE(TryDeleteFile(temp / "never-there.tst"));
  EXPECT_FALSE(fs::exists(temp / "never-there.tst"));  // not created on the way

  const std::string target = temp.Write("target.tst", "content");
  fs::create_symlink(target, temp / "link.tst");
  // Deleting a symlink removes only the link; its target keeps its content.
  EXPECT_TRUE(TryDeleteFile(temp / "link.tst"));
  EXPECT_FALSE(fs::is_symlink(temp / "link.tst"));
  EXPECT_EQ(ReadWholeFile(target), "content");

  fs::create_directory(temp / "folder");
  // A folder is not a file, so the call fails.
  EXPECT_FALSE(TryDeleteFile(temp / "folder"));
}

TEST_F(FileRoutinesTest, TryDeleteFileInALockedFolderIsFalseAndKeepsTheContent) {
  const std::string file = temp.Write("locked/a.tst", "content");
  ::chmod((temp / "locked").c_str(), 0555);
  // Mode 0555 takes write permission off the folder, so its entry cannot be unlinked in the run
  // through RunUnprivileged; the call gives false and the file stays.
  EXPECT_FALSE(RunUnprivileged([&] { return TryDeleteFile(file); }));
  EXPECT_EQ(ReadWholeFile(file), "content");
}

TEST_F(FileRoutinesTest, ForceDeleteDirectoryRemovesTheTreeButNoLinkTarget) {
  // A folder that does not exist is reported as deleted.
  EXPECT_TRUE(ForceDeleteDirectory(temp / "never-there"));
  const std::string outside = temp.Write("outside/keep.txt", "keep");
  temp.Write("tree/a/b/c.txt");
  temp.Write("tree/.hidden");
  // The tree holds a link to a folder outside it; removing the tree must drop the link without
  // emptying the outside folder.
  fs::create_directory_symlink(temp / "outside", temp / "tree/a/link");
  EXPECT_TRUE(ForceDeleteDirectory(temp / "tree"));
  EXPECT_FALSE(fs::exists(temp / "tree"));
  EXPECT_EQ(ReadWholeFile(outside), "keep");

  fs::create_directory_symlink(temp / "outside", temp / "folderlink");
  // Given a link to a folder, only the link goes.
  EXPECT_TRUE(ForceDeleteDirectory(temp / "folderlink"));
  EXPECT_FALSE(fs::is_symlink(temp / "folderlink"));
  EXPECT_EQ(ReadWholeFile(outside), "keep");

  // A path that names a plain file also gives true.
  EXPECT_TRUE(ForceDeleteDirectory(temp.Write("plain.txt")));
}

TEST_F(FileRoutinesTest, ForceDeleteDirectoryTellsWhenTheFolderStays) {
  temp.Write("tree/locked/a.txt");
  ::chmod((temp / "tree/locked").c_str(), 0555);
  // The locked subfolder keeps a.txt, so the tree cannot go, and the call says so with false.
  EXPECT_FALSE(RunUnprivileged([&] { return ForceDeleteDirectory(temp / "tree"); }));
  EXPECT_TRUE(fs::exists(temp / "tree/locked/a.txt"));
}

TEST_F(FileRoutinesTest, ChDirCreateEntersOrCreatesOneLevel) {
  ChDirCreate(temp.Path());
  EXPECT_EQ(fs::current_path(), fs::path(temp.Path()));
  ChDirCreate(temp / "new");
  EXPECT_EQ(fs::current_path(), fs::path(temp / "new"));
  // Only one level is created: a missing parent throws EInOutError and leaves the working folder
  // where it was.
  EXPECT_THROW(ChDirCreate(temp / "missing/parent"), EInOutError);
  EXPECT_EQ(fs::current_path(), fs::path(temp / "new"));
}

TEST_F(FileRoutinesTest, ForceAndSetCurrentDirCreatesParents) {
  // All three missing levels are created, with backslashes and slashes mixed.
  EXPECT_TRUE(ForceAndSetCurrentDir(temp.Path() + "\\x\\y/z"));
  EXPECT_EQ(fs::current_path(), fs::path(temp / "x/y/z"));
  temp.Write("file");
  // A path that runs through a plain file fails with false, and the working folder stays
  // unchanged.
  EXPECT_FALSE(ForceAndSetCurrentDir(temp / "file/sub"));
  EXPECT_EQ(fs::current_path(), fs::path(temp / "x/y/z"));
}

}  // namespace
