/*
 * Tests the directory search routines on a TTempFolder holding plain, hidden, read-only and linked
 * entries, a folder and a FIFO. TFileSearch walks a mask with FindFirst and FindNext and fills a
 * TSearchRec with the name and attribute bits of each entry. ListFiles and ListFilesWithAttr
 * gather matching names into a TStringList that the caller either supplies or receives. Some tests
 * move the process's working folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/FileSearch.h"
#include "platform/StringList.h"
#include "tests/support/TempFolder.h"
#include "utilities/Tools.h"

namespace {

namespace fs = std::filesystem;

class SearchRoutinesTest : public testing::Test {
 protected:
  TTempFolder temp;
};

TEST_F(SearchRoutinesTest, EntriesCarryTheirAttributeBits) {
  temp.Write("plain.txt");
  temp.Write(".hidden");
  temp.Write("readonly.txt");
  ::chmod((temp / "readonly.txt").c_str(), 0444);
  fs::create_directory(temp / "folder");
  fs::create_symlink(temp / "plain.txt", temp / "filelink");
  fs::create_directory_symlink(temp / "folder", temp / "folderlink");
  ::mkfifo((temp / "pipe").c_str(), 0644);
  // Entries come in name order, . and .. included, and each carries faArchive. A leading dot sets
  // faHidden, except on . and .., mode 0444 sets faReadOnly and a FIFO sets faSysFile. A link sets
  // faSymLink, with faDirectory as well when it points at a folder.
  const struct {
    const char* name;
    std::int32_t attr;
  } expected[] = {
      {".", faDirectory | faArchive},
      {"..", faDirectory | faArchive},
      {".hidden", faHidden | faArchive},
      {"filelink", faSymLink | faArchive},
      {"folder", faDirectory | faArchive},
      {"folderlink", faSymLink | faDirectory | faArchive},
      {"pipe", faSysFile | faArchive},
      {"plain.txt", faArchive},
      {"readonly.txt", faReadOnly | faArchive},
  };
  TFileSearch search;
  TSearchRec rec;
  std::size_t i = 0;
  // faSymLink must be in the set, or the two links would not be listed.
  for (bool more = search.FindFirst(temp / "*", faAnyFile | faSymLink, rec); more; more = search.FindNext(rec), ++i) {
    ASSERT_LT(i, std::size(expected));
    EXPECT_EQ(rec.Name, expected[i].name);
    EXPECT_EQ(rec.Attr, expected[i].attr) << rec.Name;
  }
  EXPECT_EQ(i, std::size(expected));
}

TEST_F(SearchRoutinesTest, TheSetsAdmitEntriesByTheirBits) {
  temp.Write("plain.txt");
  temp.Write(".hidden");
  fs::create_directory(temp / "folder");
  fs::create_symlink(temp / "plain.txt", temp / "filelink");
  // ListFiles admits an entry when every bit besides faArchive is in the set: plain.txt passes
  // even faDirectory, .hidden fails it, and faAnyFile still leaves out the link.
  const struct {
    std::int32_t set;
    std::vector<std::string> names;
  } cases[] = {
      {faArchive, {"plain.txt"}},
      {faAnyFile, {".", "..", ".hidden", "folder", "plain.txt"}},
      {faDirectory, {".", "..", "folder", "plain.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    std::unique_ptr<TStringList> list;
    TStringList* raw = nullptr;
    // A null pointer makes ListFiles create the list, which the caller then owns.
    EXPECT_TRUE(ListFiles(temp / "*", c.set, raw));
    list.reset(raw);
    ASSERT_EQ(list->Count(), static_cast<int>(c.names.size()));
    // Each entry is the mask's folder with its trailing slash, then a backslash and the name.
    for (int i = 0; i < list->Count(); ++i) EXPECT_EQ((*list)[i], temp.Path() + "/\\" + c.names[i]);
  }
}

TEST_F(SearchRoutinesTest, MasksWithWildcards) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"a.tst", "*.tst", true},   {"a.tsx", "*.tst", false}, {"test12.tst", "test*.tst", true},
      {"noext", "*.*", true},     {"ab", "a?", true},        {"a", "a?", false},
      {"a.b.c", "*.c", true},     {"abc", "*b*", true},      {"abc", "*d*", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST_F(SearchRoutinesTest, ListFilesAddsToAGivenListAndListFilesWithAttrFiltersAllBits) {
  temp.Write("b.tst");
  temp.Write("a.tst");
  temp.Write("c.txt");
  TStringList list{"kept"};
  TStringList* given = &list;
  // A given list is appended to in name order and the pointer stays as it was; with a backslash
  // mask, each entry is temp.Path(), one backslash and the name.
  ListFiles(temp.Path() + "\\*.tst", faArchive, given);
  EXPECT_EQ(given, &list);
  EXPECT_EQ(list, (TStringList{"kept", temp.Path() + "\\a.tst", temp.Path() + "\\b.tst"}));

  TStringList* fresh = nullptr;
  ListFilesWithAttr(temp.Path(), "*.tst", faAnyFile, fresh);
  std::unique_ptr<TStringList> owned(fresh);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(*fresh, (TStringList{temp.Path() + "\\a.tst", temp.Path() + "\\b.tst"}));
  ::chmod((temp / "a.tst").c_str(), 0444);
  TStringList* withoutReadOnly = nullptr;
  // ListFilesWithAttr weighs every bit, so the read-only a.tst no longer fits faArchive.
  ListFilesWithAttr(temp.Path(), "*.tst", faArchive, withoutReadOnly);
  owned.reset(withoutReadOnly);
  EXPECT_EQ(*withoutReadOnly, (TStringList{temp.Path() + "\\b.tst"}));
}

TEST_F(SearchRoutinesTest, FindSingleFileGivesThePathInTheMasksFolder) {
  temp.Write("data/only.tst");
  temp.Write("data/.hidden.tst");
  fs::create_directory(temp / "data/folder.tst");
  temp.Write("data/two1.dat");
  temp.Write("data/two2.dat");
  fs::create_directory(temp / "elsewhere");
  fs::current_path(temp / "elsewhere");
  std::string found = "old";
  // The hidden file and the folder, which also end in .tst, are not counted.
  EXPECT_TRUE(FindSingleFile(temp / "data/*.tst", found));
  EXPECT_EQ(found, temp / "data/only.tst");
  // A relative mask with a backslash is resolved against the working folder, and the full path
  // comes back.
  EXPECT_TRUE(FindSingleFile("../data\\*.tst", found));
  EXPECT_EQ(found, temp / "data/only.tst");
  // Two matches fail just as none do, and either way found is cleared.
  EXPECT_FALSE(FindSingleFile(temp / "data/*.dat", found));
  EXPECT_EQ(found, "");
  found = "old";
  EXPECT_FALSE(FindSingleFile(temp / "data/*.none", found));
  EXPECT_EQ(found, "");
}

TEST_F(SearchRoutinesTest, NextFileNumberFollowsTheHighestNumber) {
  for (const char* name : {"test1.tst", "test7.tst", "testx.tst", "test007a.tst", "test2147483648.tst", "test-9.tst"})
    temp.Write(name);
  fs::current_path(temp.Path());
  // The highest number found is 7: testx and test007a are not just digits, test-9 has a sign, and
  // test2147483648 does not raise the result. Leading zeros are read, so test0012 later gives 13.
  EXPECT_EQ(NextFileNumber("test", "tst"), 8);
  EXPECT_EQ(NextFileNumber("", "tst"), 1);
  EXPECT_EQ(NextFileNumber("none", "tst"), 1);
  EXPECT_EQ(NextFileNumber("test", "dat"), 1);
  temp.Write("test0012.tst");
  EXPECT_EQ(NextFileNumber("test", "tst"), 13);
  // with a folder: only the name part of the prefix is looked for
  fs::current_path("/");
  // A folder in the prefix is searched whatever the working folder; a prefix ending in a separator
  // has no name part and gives 1.
  EXPECT_EQ(NextFileNumber(temp / "test", "tst"), 13);
  EXPECT_EQ(NextFileNumber(temp.Path() + "\\test", "tst"), 13);
  EXPECT_EQ(NextFileNumber(temp.Path() + "/", "tst"), 1);
}

TEST_F(SearchRoutinesTest, EmptyFolderHoldsOnlyItsTwoOwnEntries) {
  fs::create_directory(temp / "empty");
  EXPECT_TRUE(DirIsEmpty(temp / "empty"));
  // CountDirEntries gives 1 for an empty folder, 3 with two files and 0 for a missing folder,
  // which DirIsEmpty does not call empty.
  EXPECT_EQ(CountDirEntries(temp / "empty"), 1);
  temp.Write("full/one");
  temp.Write("full/.two");
  EXPECT_FALSE(DirIsEmpty(temp / "full"));
  EXPECT_EQ(CountDirEntries(temp / "full"), 3);
  EXPECT_FALSE(DirIsEmpty(temp / "missing"));
  EXPECT_EQ(CountDirEntries(temp / "missing"), 0);
}

}  // namespace
