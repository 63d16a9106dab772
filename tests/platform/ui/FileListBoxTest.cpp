/*
 * Checks a file list that shows the plain files of a folder matching a mask, sorted by name, with
 * FileName giving the full path of the selected entry. Each test gets its own temporary folder,
 * filled in the fixture's constructor and removed in its destructor. UpdateFileList rereads the
 * folder, and both the selection and TopIndex follow the new entries.
 */
#include "platform/ui/FileListBox.h"

#include <filesystem>
#include <fstream>

#include "tests/platform/ui/UiFixture.h"

namespace {

class FileListBoxTest : public UiFixture {
 protected:
  FileListBoxTest() {
    // A folder named sub.tst matches the mask but must not be listed, and c.TST differs from the
    // mask only in case.
    std::filesystem::create_directories(folder / "sub.tst");
    for (const char* name : {"b.tst", "_werk.tst", "a.tst", "notes.txt", "c.TST"}) std::ofstream(folder / name) << "x";
    list->SetParent(form);
    list->SetBounds(0, 0, 296, 300);
    list->Font().SetHeight(-25);
  }
  ~FileListBoxTest() override { std::filesystem::remove_all(folder); }

  // The random seed and the test's name make a separate folder for each test.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("kx_filelist_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TFileListBox* list = new TFileListBox(form);
};

TEST_F(FileListBoxTest, ListsThePlainFilesMatchingTheMaskSortedByName) {
  list->SetMask("*.tst");
  list->SetDirectory(folder.string());
  // Only the plain lower-case .tst files remain. "_werk.tst" sorts first because '_' comes before
  // 'a' in ASCII.
  EXPECT_EQ(list->Items().Lines(), (std::vector<std::string>{"_werk.tst", "a.tst", "b.tst"}));
  EXPECT_EQ(list->FileName(), "");
}

TEST_F(FileListBoxTest, TouchSelectsAnEntryAndFileNameIsItsFullPath) {
  list->SetMask("*.tst");
  list->SetDirectory(folder.string());
  // The y value lies in the second row, 2 + ItemHeight + 3, which shows entry 1, "a.tst".
  ui.ClickAt(*list, 20, 2 + list->ItemHeight() + 3);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->FileName(), (folder / "a.tst").string());
  std::filesystem::remove(folder / "_werk.tst");
  list->UpdateFileList();
  // With "_werk.tst" gone, "a.tst" moves to index 0 and the selection moves with it.
  EXPECT_EQ(list->ItemIndex(), 0) << "the selection follows its name";
  EXPECT_THROW(list->SetItemIndex(5), EListError);
}

// TopIndex moves the list by whole entries: the entry under a touch is the
// one shown there, and the index stays within the entries.
TEST_F(FileListBoxTest, TopIndexScrollsByEntriesWithinTheList) {
  for (int i = 0; i < 20; ++i) std::ofstream(folder / ("p" + std::to_string(10 + i) + ".tst")) << "x";
  list->SetMask("*.tst");
  list->SetDirectory(folder.string());
  ASSERT_EQ(list->Items().Count(), 23);
  const struct {
    int asked;
    int top;
  } cases[] = {{10, 10}, {0, 0}, {22, 22}, {23, 22}, {-4, 0}, {5, 5}};
  for (const auto& c : cases) {
    list->SetTopIndex(c.asked);
    EXPECT_EQ(list->TopIndex(), c.top) << c.asked;
  }
  const int secondRow = 2 + list->ItemHeight() + 3;
  // With the top at 5, the second row shows entry 6, so ItemAtPos and the touch both give 6.
  EXPECT_EQ(list->ItemAtPos(20, secondRow), 6);
  ui.ClickAt(*list, 20, secondRow);
  EXPECT_EQ(list->ItemIndex(), 6);
  EXPECT_EQ(list->FileName(), (folder / list->Items()[6]).string());
  EXPECT_EQ(list->TopIndex(), 5) << "a touch does not scroll";

  list->SetTopIndex(22);
  for (int i = 0; i < 20; ++i) std::filesystem::remove(folder / ("p" + std::to_string(10 + i) + ".tst"));
  list->UpdateFileList();
  // Three entries remain, so a top of 22 is pulled back to 2, the last index.
  EXPECT_EQ(list->TopIndex(), 2) << "fewer entries pull it back to the last";
}

TEST_F(FileListBoxTest, MissingFolderGivesAnEmptyList) {
  list->SetDirectory((folder / "missing").string());
  EXPECT_EQ(list->Items().Count(), 0);
  // With no entries, every position maps to -1.
  EXPECT_EQ(list->ItemAtPos(20, 10), -1);
}

}  // namespace
