// The one atomic file replace: modes, the refusal of a file this process
// may not write, the error text, and nothing left behind. Permission rows run
// in a child without root, since root may write any file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "tests/support/KilledSave.h"
#include "tests/support/TempFolder.h"
#include "tests/utilities/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Only the target itself, no temporary file beside it.
bool AloneInFolder(const std::string& folder) {
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  return entries == 1;
}

struct TReplaceCase {
  const char* Name;
  std::optional<mode_t> ExistingMode;  // none: no file yet
  bool Replaced;
  mode_t ModeAfter;
};

void PrintTo(const TReplaceCase& c, std::ostream* os) { *os << c.Name; }

class AtomicReplace : public testing::TestWithParam<TReplaceCase> {
 protected:
  AtomicReplace() { ::chmod(folder_.Path().c_str(), 0777); }  // the rename itself would always be allowed
  TTempFolder folder_{"kx-atomic"};
};

TEST_P(AtomicReplace, KeepsTheModeAndRefusesWhatMayNotBeWritten) {
  const TReplaceCase& c = GetParam();
  const std::string file = folder_ / "kx.ini";
  if (c.ExistingMode) {
    folder_.Write("kx.ini", "old\n");
    ::chmod(file.c_str(), *c.ExistingMode);
  }
  const std::string folder = folder_.Path();
  EXPECT_TRUE(RunUnprivileged([&] {
    const std::string error = ReplaceFileAtomically(file, "new\n");
    const std::string expectedError = c.Replaced ? "" : "Cannot write \"" + file + "\": Permission denied";
    return error == expectedError && ModeOf(file) == c.ModeAfter && AloneInFolder(folder);
  }));
  EXPECT_EQ(ReadWholeFile(file), c.Replaced ? "new\n" : "old\n");  // read here: the child may not read it
}

INSTANTIATE_TEST_SUITE_P(
    Targets, AtomicReplace,
    testing::Values(TReplaceCase{"NewFile", std::nullopt, true, 0644},
                    TReplaceCase{"WritableByAll", 0666, true, 0666},
                    TReplaceCase{"ReadOnly", 0444, false, 0444},
                    TReplaceCase{"NoPermissionAtAll", 0000, false, 0000}),
    [](const testing::TestParamInfo<TReplaceCase>& info) { return std::string(info.param.Name); });

TEST(AtomicReplaceOwnFile, KeepsItsModeAndLeavesNothingBeside) {
  TTempFolder folder{"kx-atomic"};
  const std::string file = folder.Write("a.tst", "old");
  ::chmod(file.c_str(), 0640);
  EXPECT_EQ(ReplaceFileAtomically(file, "new"), "");
  EXPECT_EQ(ReadWholeFile(file), "new");
  EXPECT_EQ(ModeOf(file), 0640u);
  EXPECT_TRUE(AloneInFolder(folder.Path()));
}

TEST(AtomicReplaceOwnFile, AFolderInTheWayIsReportedAndNothingIsLeft) {
  TTempFolder folder{"kx-atomic"};
  const std::string target = folder / "dhcpcd.conf";
  fs::create_directory(target);
  const std::string error = ReplaceFileAtomically(target, "x");
  EXPECT_EQ(error.rfind("Cannot write \"" + target + "\": ", 0), 0u) << error;
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_TRUE(AloneInFolder(folder.Path()));
}

TEST(AtomicReplaceOwnFile, AMissingFolderIsReported) {
  TTempFolder folder{"kx-atomic"};
  const std::string target = folder / "missing/kx.ini";
  EXPECT_EQ(ReplaceFileAtomically(target, "x"), "Cannot write \"" + target + "\": No such file or directory");
}

// The judgement is the system's own for an open for writing: as root a
// read-only file stays writable, for anyone else it does not.
TEST(MayWriteExistingFile, AgreesWithAnOpenForWriting) {
  TTempFolder folder{"kx-atomic"};
  for (const mode_t mode : {0644, 0444, 0200, 0000}) {
    SCOPED_TRACE(mode);
    const std::string file = folder.Write("f", "kept");
    ::chmod(file.c_str(), mode);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    const bool opens = fd >= 0;
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(MayWriteExistingFile(file), opens);
    EXPECT_EQ(ReadWholeFile(file), "kept");
    ::chmod(file.c_str(), 0644);
  }
  EXPECT_TRUE(MayWriteExistingFile(folder / "not-there"));
}

// What a killed write leaves: "." + the target's name + ".kx-tmp-" + six
// characters of the temporary-name alphabet. Only regular files of such a
// name go; a person's copies, of whatever shape, stay.
struct TLeftoverCase {
  const char* Entry;
  enum { File, Folder, Link } Kind;
  bool Removed;
};

TEST(LeftoverTemporaryFiles, OnlyTheMarkedTemporaryFilesOfNamedTargetsAreRemoved) {
  TTempFolder folder{"kx-atomic"};
  const TLeftoverCase cases[] = {
      {".kx.ini.kx-tmp-AbC123", TLeftoverCase::File, true},
      {".default.ini.kx-tmp-zzzzzz", TLeftoverCase::File, true},
      {".a.tst.kx-tmp-Q0w9E8", TLeftoverCase::File, true},
      {".b c.tst.kx-tmp-XXXXXX", TLeftoverCase::File, true},
      {".kx.ini.AbC123", TLeftoverCase::File, false},         // the unmarked shape: a person's
      {".kx.ini.backup", TLeftoverCase::File, false},
      {".kx.ini.Backup", TLeftoverCase::File, false},
      {".default.ini.SAVED1", TLeftoverCase::File, false},
      {".Probe 1.tst.backup", TLeftoverCase::File, false},
      {".kx.ini.kx-tmp-AbC12", TLeftoverCase::File, false},   // five characters
      {".kx.ini.kx-tmp-AbC1234", TLeftoverCase::File, false}, // seven
      {".kx.ini.kx-tmp-AbC-12", TLeftoverCase::File, false},  // outside the alphabet
      {".kx.ini.kx_tmp-AbC123", TLeftoverCase::File, false},  // another mark
      {".kx.inikx-tmp-AbC123", TLeftoverCase::File, false},
      {"kx.ini.kx-tmp-AbC123", TLeftoverCase::File, false},   // no leading point
      {".other.ini.kx-tmp-AbC123", TLeftoverCase::File, false}, // a name not written here
      {".a.tab.kx-tmp-AbC123", TLeftoverCase::File, false},
      {"..kx-tmp-AbC123", TLeftoverCase::File, false},
      {".kx-tmp-AbC123", TLeftoverCase::File, false},
      {".kx.ini.kx-tmp-Folder", TLeftoverCase::Folder, false},
      {".kx.ini.kx-tmp-LinkAB", TLeftoverCase::Link, false},
      {"kx.ini", TLeftoverCase::File, false},
      {"a.tst", TLeftoverCase::File, false},
  };
  for (const TLeftoverCase& c : cases) {
    const std::string path = folder / c.Entry;
    if (c.Kind == TLeftoverCase::File) folder.Write(c.Entry, "x");
    if (c.Kind == TLeftoverCase::Folder) fs::create_directory(path);
    if (c.Kind == TLeftoverCase::Link) fs::create_symlink(folder / "kx.ini", path);
  }
  // What lies in a folder of such a name stays too: the removal never descends.
  const std::string inFolder = folder.Write(".kx.ini.kx-tmp-Folder/.kx.ini.kx-tmp-AbC123");
  std::vector<std::string> removed = RemoveLeftoverTemporaryFiles(folder.Path(), {"kx.ini", "default.ini", "*.tst"});
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> expected;
  for (const TLeftoverCase& c : cases) {
    SCOPED_TRACE(c.Entry);
    EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.Entry)), !c.Removed);
    if (c.Removed) expected.push_back(c.Entry);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  EXPECT_EQ(ReadWholeFile(folder / "kx.ini"), "x") << "the link's target stays";
  EXPECT_TRUE(fs::exists(inFolder));
}

TEST(LeftoverTemporaryFiles, WhatASaveKilledBeforeItsRenameLeftIsRemoved) {
  TTempFolder folder{"kx-atomic"};
  const std::string target = folder.Write("kx.ini", "before\n");
  const fs::path left = LeaveKilledSave(target);
  const std::string name = left.filename().string();
  EXPECT_EQ(name.rfind(".kx.ini.kx-tmp-", 0), 0u) << name;
  EXPECT_TRUE(IsTemporaryNameFor(name, {"kx.ini"})) << name;
  EXPECT_EQ(BaseNameOf(TemporaryNameTemplateFor(target)), ".kx.ini.kx-tmp-XXXXXX");
  EXPECT_EQ(RemoveLeftoverTemporaryFiles(folder.Path(), {"kx.ini"}), std::vector<std::string>{name});
  EXPECT_TRUE(AloneInFolder(folder.Path()));
  EXPECT_EQ(ReadWholeFile(target), "before\n") << "the killed save never reached the file";
}

struct TPathCase {
  const char* Path;
  const char* Folder;
  const char* Name;
};

TEST(FileNames, SplitAtTheLastSlash) {
  const TPathCase cases[] = {
      {"kx.ini", ".", "kx.ini"},         {"/kx.ini", "/", "kx.ini"},     {"test/a.tst", "test", "a.tst"},
      {"/home/kx/test/a.tst", "/home/kx/test", "a.tst"}, {"test/", "test", ""}, {"", ".", ""},
  };
  for (const TPathCase& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(FolderOf(c.Path), c.Folder);
    EXPECT_EQ(BaseNameOf(c.Path), c.Name);
  }
}

}  // namespace
