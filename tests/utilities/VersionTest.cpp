/*
 * Checks that this build reports its version string and that reading the version information
 * yields the expected string table name, fixed versions and a table of version strings in which
 * only FileVersion is filled. Also checks that the name array matches its index constants.
 */
#include <gtest/gtest.h>

#include "utilities/FileVersionInfo.h"
#include "utilities/Tools.h"

namespace {

TEST(GetFileVersionString, IsTheVersionOfThisBuild) { EXPECT_EQ(GetFileVersionString(), "1.0.0.35"); }

TEST(FileVersionInfo, CarriesTheGermanStringTableWithOnlyTheFileVersionSet) {
  TFileVersionInfo info;
  // Before ReadFileInfo is called the table holds nothing.
  EXPECT_EQ(info.Value("FileVersion"), "");  // nothing before it is read
  info.ReadFileInfo();
  EXPECT_EQ(info.StringTableName(), "040704E4");
  EXPECT_EQ(info.FixedFileVersion(), "1.0.0.35");
  EXPECT_EQ(info.FixedProductVersion(), "0.0.0.0");
  // Exactly ten named entries are expected; the loop then checks that each one except FileVersion
  // is empty.
  ASSERT_EQ(info.VersionStrings().size(), 10u);
  for (const auto& [name, value] : info.VersionStrings()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(value, name == "FileVersion" ? "1.0.0.35" : "");
  }
  EXPECT_EQ(info.Value("LegalTrademarks"), "");
  EXPECT_EQ(info.Value("NoSuchEntry"), "");
}

TEST(VersionInfoNames, FollowTheIndexOrder) {
  // Each index constant must pick the name with the same spelling.
  EXPECT_EQ(VersionInfoNames[vii_CompanyName], "CompanyName");
  EXPECT_EQ(VersionInfoNames[vii_FileVersion], "FileVersion");
  EXPECT_EQ(VersionInfoNames[vii_LegalTradeMarks], "LegalTradeMarks");
  EXPECT_EQ(VersionInfoNames[vii_Author], "Author");
}

}  // namespace
