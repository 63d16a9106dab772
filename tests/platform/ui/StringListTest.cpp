/*
 * Checks TStringList. Edits keep order and fire OnChange once each, or once per
 * BeginUpdate/EndUpdate block. Indexes outside the list throw EListError, SetText splits on CRLF,
 * CR and LF, and files round trip in UTF-8 with I/O failures thrown as std::runtime_error.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/ListError.h"

namespace {

TEST(StringListTest, EditsKeepOrderAndReportChanges) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  list.Add("b");
  list.Insert(0, "a");
  list.Insert(2, "c");
  list.SetStrings(1, "B");
  EXPECT_EQ(list.Text(), "a\nB\nc\n");
  EXPECT_EQ(list.IndexOf("c"), 2);
  EXPECT_EQ(list.IndexOf("b"), -1);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  // Add, two Inserts, SetStrings and Delete make five changes.
  EXPECT_EQ(changes, 5);
  list.BeginUpdate();
  list.Clear();
  list.Add("x");
  list.EndUpdate();
  // The update block folds Clear and Add into a single change.
  EXPECT_EQ(changes, 6);
}

TEST(StringListTest, IndexesOutsideTheListAreIndexErrors) {
  TStringList list{"one"};
  EXPECT_THROW(list.Strings(1), EListError);
  EXPECT_THROW(list.Strings(-1), EListError);
  EXPECT_THROW(list.Delete(1), EListError);
  EXPECT_THROW(list.Insert(2, "x"), EListError);
  // Inserting at Count appends, while one past it throws.
  EXPECT_NO_THROW(list.Insert(1, "end"));
}

TEST(StringListTest, TextSplitsAtEveryKindOfLineBreak) {
  TStringList list;
  list.SetText("a\r\nb\rc\n\nd");
  // The empty line between two LFs is kept, and no empty line follows the last one.
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "c", "", "d"}));
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringListTest, FilesRoundTripInUtf8) {
  const auto path = std::filesystem::temp_directory_path() / "kx_stringlist_test.txt";
  TStringList list{"Kraft zu gro\xC3\x9F", "", "Weg"};
  list.SaveToFile(path.string());
  TStringList loaded;
  loaded.LoadFromFile(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(loaded, list);
  EXPECT_THROW(loaded.LoadFromFile("/nonexistent/file.txt"), std::runtime_error);
  EXPECT_THROW(list.SaveToFile("/nonexistent/dir/file.txt"), std::runtime_error);
}

}  // namespace
