#include "platform/ui/FileListBox.h"

#include <filesystem>
#include <fstream>

#include "tests/platform/ui/UiFixture.h"

namespace {

class FileListBoxTest : public UiFixture {
 protected:
  FileListBoxTest() {
    std::filesystem::create_directories(folder / "sub.tst");
    for (const char* name : {"b.tst", "_werk.tst", "a.tst", "notes.txt", "c.TST"}) std::ofstream(folder / name) << "x";
    list->SetParent(form);
    list->SetBounds(0, 0, 296, 300);
    list->Font().SetHeight(-25);
  }
  ~FileListBoxTest() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("kx_filelist_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TFileListBox* list = new TFileListBox(form);
};

TEST_F(FileListBoxTest, ListsThePlainFilesMatchingTheMaskSortedByName) {
  list->SetMask("*.tst");
  list->SetDirectory(folder.string());
  EXPECT_EQ(list->Items().Lines(), (std::vector<std::string>{"_werk.tst", "a.tst", "b.tst"}));
  EXPECT_EQ(list->FileName(), "");
}

TEST_F(FileListBoxTest, TouchSelectsAnEntryAndFileNameIsItsFullPath) {
  list->SetMask("*.tst");
  list->SetDirectory(folder.string());
  ui.ClickAt(*list, 20, 2 + list->ItemHeight() + 3);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->FileName(), (folder / "a.tst").string());
  std::filesystem::remove(folder / "_werk.tst");
  list->UpdateFileList();
  EXPECT_EQ(list->ItemIndex(), 0) << "the selection follows its name";
  EXPECT_THROW(list->SetItemIndex(5), EListError);
}

TEST_F(FileListBoxTest, MissingFolderGivesAnEmptyList) {
  list->SetDirectory((folder / "missing").string());
  EXPECT_EQ(list->Items().Count(), 0);
  EXPECT_EQ(list->ItemAtPos(20, 10), -1);
}

}  // namespace
