/*
 * Merges an update settings file into kx.ini during the start-up of a real window, and checks the
 * files, the log memo and the reported exceptions that result. Each test writes kx.ini,
 * default.ini and update_kx.ini with the helpers below, then builds a second window on the same
 * environment, whose construction runs the merge. Permission failures build that window inside
 * RunUnprivileged, with the folder's mode widened beforehand and set back to 0700 afterwards.
 * Later cases check when saving is refused and paint the log over the window.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/window/main_Controls.h"
#include "platform/PasswordHash.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/support/TempFolder.h"
#include "tests/utilities/Unprivileged.h"

namespace {

using apptest::TMainWindowUnderTest;
namespace fs = std::filesystem;

// A missing or unreadable file leaves the stream without an open buffer, so this yields an empty
// string rather than throwing.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode keeps the "\n" endings exactly as written, so the byte-for-byte comparisons of
// kx.ini hold; an existing file is truncated.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A start-up in a working directory prepared beforehand: the first window
// makes the folder and the private network, a second one is the start-up
// under test.
class StartUpMerge : public ::testing::Test {
 protected:
  // The first window is built only to prepare the folder and the environment; the tests inspect
  // the window that StartAgain builds.
  StartUpMerge() : w_({.RunTimers = false}) {}
  fs::path Dir() const { return w_.WorkDir(); }
  // Shares the first window's application and environment, so the new window starts up in the same
  // working directory and sees the files the test just wrote; the merge is done by the time this
  // returns.
  std::unique_ptr<TForm_Main> StartAgain() {
    return std::make_unique<TForm_Main>(&w_.Application(), w_.F().Environment());
  }
  TMainWindowUnderTest w_;
};

TEST_F(StartUpMerge, TheLogCoversTheWindowAndTheUpdateIsAppliedOnce) {
  WriteFile(Dir() / "kx.ini", "[Force]\nF_Fac=1\nMaximumForce=120\n");
  WriteFile(Dir() / "default.ini", "factory\n");
  // The update holds only MaximumForce, so F_Fac has to survive the merge unchanged.
  WriteFile(Dir() / "update_kx.ini", "[Force]\nMaximumForce=80\n");
  auto f = StartAgain();

  EXPECT_TRUE(ControlOf<TMemo>(*f, "Memo_Log")->Visible());
  EXPECT_EQ(ControlOf<TMemo>(*f, "Memo_Log")->Align(), alClient);
  EXPECT_EQ(ControlOf<TMemo>(*f, "Memo_Log")->Lines().Lines(),
            (std::vector<std::string>{"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"",
                                      "Update \"MaximumForce=80\"", "Update successfull, save changes ",
                                      "Don\xC2\xB4t turn engine off!!! "}));
  EXPECT_EQ(ControlOf<TFloatEdit>(*f, "Edit_MaximumForce")->Value(), 80.0) << "the merged settings were loaded";
  EXPECT_EQ(FileText(Dir() / "kx.ini"), "[Force]\nF_Fac=1\nMaximumForce=80\n");
  // The update is applied once: it is renamed unchanged to last_update_kx.ini, and the old factory
  // copy becomes last_default.ini.
  EXPECT_FALSE(fs::exists(Dir() / "update_kx.ini"));
  EXPECT_EQ(FileText(Dir() / "last_update_kx.ini"), "[Force]\nMaximumForce=80\n");
  EXPECT_EQ(FileText(Dir() / "last_default.ini"), "factory\n");
  // The start-up self test already made the new factory copy.
  EXPECT_EQ(FileText(Dir() / "default.ini"), FileText(Dir() / "kx.ini"));
  EXPECT_TRUE(w_.Exceptions.empty());

  // The self test's copy: the merged settings, byte for byte.
  EXPECT_TRUE(f->EnsureDefaultIni());
  EXPECT_EQ(FileText(Dir() / "default.ini"), FileText(Dir() / "kx.ini"));

  // The next start finds nothing to merge.
  f.reset();
  // With update_kx.ini gone there is nothing to merge, so the log stays hidden and empty and
  // default.ini is left in place.
  auto again = StartAgain();
  EXPECT_FALSE(ControlOf<TMemo>(*again, "Memo_Log")->Visible());
  EXPECT_TRUE(ControlOf<TMemo>(*again, "Memo_Log")->Lines().Lines().empty());
  EXPECT_TRUE(fs::exists(Dir() / "default.ini"));
}

// Without a default.ini there is nothing to retire, so the existing last_default.ini is not
// overwritten.
TEST_F(StartUpMerge, WithoutAFactoryCopyTheRetiredOneStays) {
  WriteFile(Dir() / "kx.ini", "[Force]\nF_Fac=1\n");
  WriteFile(Dir() / "last_default.ini", "the only factory copy\n");
  WriteFile(Dir() / "update_kx.ini", "[Force]\nF_Fac=2\n");
  auto f = StartAgain();
  EXPECT_TRUE(ControlOf<TMemo>(*f, "Memo_Log")->Visible());
  EXPECT_EQ(FileText(Dir() / "last_default.ini"), "the only factory copy\n");
}

TEST_F(StartUpMerge, APlainPasswordIsNeverInClearAfterTheMerge) {
  WriteFile(Dir() / "kx.ini", "[Security]\nPassword=0\n");
  WriteFile(Dir() / "default.ini", "; factory\n[Security]\nPassword=2468\n");
  WriteFile(Dir() / "update_kx.ini", "[Security]\nPassword=4711\n");
  auto f = StartAgain();

  // The merged password matches 4711 only through its stored form: no file and no log line holds
  // the digits, and each written file has a "Password=$" line.
  EXPECT_TRUE(f->SettingsPasswordSet());
  EXPECT_TRUE(f->SettingsPasswordMatches(4711));
  for (const std::string& line : ControlOf<TMemo>(*f, "Memo_Log")->Lines().Lines())
    EXPECT_EQ(line.find("4711"), std::string::npos);
  // The log names the Password key but not its value, unlike the "key=value" lines of other keys.
  EXPECT_NE(ControlOf<TMemo>(*f, "Memo_Log")->Lines().IndexOf("Update \"Password\""), -1);
  for (const char* name : {"kx.ini", "last_update_kx.ini", "last_default.ini"}) {
    const std::string text = FileText(Dir() / name);
    EXPECT_EQ(text.find("4711"), std::string::npos) << name << ": " << text;
    EXPECT_EQ(text.find("2468"), std::string::npos) << name << ": " << text;
    EXPECT_NE(text.find("Password=$"), std::string::npos) << name << ": " << text;
  }
  // rfind at position 0 tests for a prefix: the retired factory copy keeps its comment line, and
  // its own password 2468 is stored hashed as well.
  EXPECT_EQ(FileText(Dir() / "last_default.ini").rfind("; factory\n[Security]\nPassword=$", 0), 0u);
  EXPECT_TRUE(f->EnsureDefaultIni());
  EXPECT_EQ(FileText(Dir() / "default.ini").find("4711"), std::string::npos);
}

// An update file that cannot be read is kept under its "last_" name, but
// merged nothing: the factory copy stays the real one.
TEST_F(StartUpMerge, AMergeThatFailedBeforeMergingRetiresNoFactoryCopy) {
  WriteFile(Dir() / "kx.ini", "[Force]\nF_Fac=1\n");
  WriteFile(Dir() / "default.ini", "factory\n");
  WriteFile(Dir() / "update_kx.ini", "[Force]\nF_Fac=2\n");
  ::chmod((Dir() / "update_kx.ini").c_str(), 0);
  ::chmod(Dir().c_str(), 0777);
  // Mode 0 makes the update unreadable to the unprivileged child, while the 0777 folder still lets
  // the child rename and write, so only the read fails.
  const fs::path dir = Dir();
  // The child's findings come back as one bool; the expectation itself is checked in the parent.
  const bool ok = RunUnprivileged([this, dir] {
    TForm_Main f(&w_.Application(), w_.F().Environment());
    return ControlOf<TMemo>(f, "Memo_Log")->Visible() && fs::exists(dir / "last_update_kx.ini") &&
           FileText(dir / "default.ini") == "factory\n" && !fs::exists(dir / "last_default.ini");
  });
  ::chmod(Dir().c_str(), 0700);
  EXPECT_TRUE(ok);
}

TEST_F(StartUpMerge, AnEmptyUpdateFileRetiresTheFactoryCopy) {
  WriteFile(Dir() / "kx.ini", "[Force]\nF_Fac=1\n");
  WriteFile(Dir() / "default.ini", "factory\n");
  WriteFile(Dir() / "update_kx.ini", "");
  // An empty update still counts as applied: the factory copy is retired and default.ini is
  // rewritten from kx.ini, whose content stays the same.
  auto f = StartAgain();
  EXPECT_TRUE(ControlOf<TMemo>(*f, "Memo_Log")->Visible());
  EXPECT_EQ(FileText(Dir() / "last_default.ini"), "factory\n");
  EXPECT_EQ(FileText(Dir() / "default.ini"), "[Force]\nF_Fac=1\n");
}

// Failures need a user that permissions hold for: the start-up under test
// runs in a child that has given up root.
TEST_F(StartUpMerge, AFailedMergeShowsItsLogRunsStartUpToTheEndAndReportsAfterIt) {
  WriteFile(Dir() / "kx.ini", "[Force]\nF_Fac=1\n");
  WriteFile(Dir() / "default.ini", "factory\n");
  WriteFile(Dir() / "update_kx.ini", "[Force]\nF_Fac=2\n");
  ::chmod(Dir().c_str(), 0555);  // readable, but nothing can be written or renamed
  const fs::path dir = Dir();
  const bool ok = RunUnprivileged([this, dir] {
    // Cleared inside the child, so that only this start-up's reports are counted.
    w_.Exceptions.clear();
    TForm_Main f(&w_.Application(), w_.F().Environment());
    const std::vector<std::string>& log = ControlOf<TMemo>(f, "Memo_Log")->Lines().Lines();
    bool reported = false;
    for (const std::string& e : w_.Exceptions) reported = reported || e.find("update_kx.ini") != std::string::npos;
    // Lines are counted from zero: the fourth line is the first merged key and the fifth is the
    // error raised when writing in the read-only folder.
    return ControlOf<TMemo>(f, "Memo_Log")->Visible() && log.size() >= 5 && log[3] == "Update \"F_Fac=2\"" &&
           log[4].rfind("Error: ", 0) == 0 && reported &&
           // start-up ran on: the file lists got their folder, the settings were loaded
           !ControlOf<TFileListBox>(f, "FileListBox_Laden")->Directory().empty() &&
           ControlOf<TFloatEdit>(f, "Edit_F_Fac")->Value() == 1.0 &&
           // the update file kept its name, so the factory copy was not retired
           FileText(dir / "default.ini") == "factory\n" && !fs::exists(dir / "last_default.ini");
  });
  ::chmod(Dir().c_str(), 0700);
  EXPECT_TRUE(ok);
}

// A merge that completed is no failed update: the report says that every
// key was merged and what failed after it.
TEST_F(StartUpMerge, AnErrorAfterACompletedMergeIsReportedAsWhatFailedAfterIt) {
  WriteFile(Dir() / "kx.ini", "[Force]\nF_Fac=1\n");
  WriteFile(Dir() / "default.ini", "factory\n");
  WriteFile(Dir() / "update_kx.ini", "[Force]\nF_Fac=2\n");
  // A non-empty directory at this path leaves no room for the retired factory copy, while the
  // merge itself can still complete.
  fs::create_directories(Dir() / "last_default.ini" / "kept");  // the factory copy cannot retire
  w_.Exceptions.clear();
  auto f = StartAgain();
  EXPECT_EQ(FileText(Dir() / "kx.ini"), "[Force]\nF_Fac=2\n");
  ASSERT_EQ(w_.Exceptions.size(), 1u);
  const std::string& report = w_.Exceptions.front();
  EXPECT_EQ(report.find("failed;"), std::string::npos) << report;
  EXPECT_NE(report.find("is complete: every key was merged. What failed after it:"), std::string::npos) << report;
  EXPECT_NE(report.find("last_default.ini"), std::string::npos) << report;
}

TEST_F(StartUpMerge, SpeicherIsRefusedAfterAStartUpThatCouldNotReadKxIni) {
  WriteFile(Dir() / "kx.ini", "[Force]\nF_Fac=3\n");
  ::chmod((Dir() / "kx.ini").c_str(), 0);
  ::chmod(Dir().c_str(), 0777);
  // kx.ini is unreadable to the child, so its start-up loads no settings; Save must then throw and
  // leave the file untouched, still at mode 0.
  const fs::path dir = Dir();
  const bool ok = RunUnprivileged([this, dir] {
    TForm_Main f(&w_.Application(), w_.F().Environment());
    bool refused = false;
    try {
      f.Button_SaveClick(ControlOf<TButton>(f, "Button_Save"));
    } catch (const std::exception& e) {
      // The refusal is recognised by its message text, not by any exception at all.
      refused = std::string(e.what()).find("konnte beim Start nicht gelesen werden") != std::string::npos;
    }
    struct stat st {};
    return refused && ::stat((dir / "kx.ini").c_str(), &st) == 0 && (st.st_mode & 0777) == 0;
  });
  ::chmod(Dir().c_str(), 0700);
  ::chmod((Dir() / "kx.ini").c_str(), 0644);
  EXPECT_TRUE(ok);
  // The modes are restored first; then the parent checks that the content survived.
  EXPECT_EQ(FileText(Dir() / "kx.ini"), "[Force]\nF_Fac=3\n");
}

TEST_F(StartUpMerge, AMissingKxIniIsCreatedByTheFirstSpeicher) {
  // The first window's folder has no kx.ini, and a missing file does not block Save, which creates
  // it.
  auto f = StartAgain();
  ASSERT_FALSE(fs::exists(Dir() / "kx.ini"));
  f->Button_SaveClick(ControlOf<TButton>(*f, "Button_Save"));
  EXPECT_TRUE(fs::exists(Dir() / "kx.ini"));
}

TEST_F(StartUpMerge, AnUnreadableKxIniMayBeSavedOnceLadenHasReadIt) {
  WriteFile(Dir() / "kx.ini", "[Force]\nF_Fac=3\n");
  auto f = StartAgain();
  MachineOf(*f).Settings.SettingsFileUnreadable = true;  // as after a start-up that could not read it
  // While the flag is set, Save throws; after Load has read kx.ini, Save writes the full settings,
  // keeping F_Fac=3 and adding keys such as MaximumForce.
  EXPECT_THROW(f->Button_SaveClick(ControlOf<TButton>(*f, "Button_Save")), std::runtime_error);
  f->Button_LoadClick(ControlOf<TButton>(*f, "Button_Load"));
  f->Button_SaveClick(ControlOf<TButton>(*f, "Button_Save"));
  EXPECT_NE(FileText(Dir() / "kx.ini").find("F_Fac=3"), std::string::npos);
  EXPECT_NE(FileText(Dir() / "kx.ini").find("MaximumForce="), std::string::npos);
}

}  // namespace

namespace {

TEST_F(StartUpMerge, PictureOfTheLogOverTheWindow) {
  WriteFile(Dir() / "kx.ini", "[Force]\nF_Fac=1\n");
  WriteFile(Dir() / "update_kx.ini", "[Force]\nF_Fac=2\n[Security]\nPassword=4711\n");
  auto f = StartAgain();
  // Paints the client area into an offscreen bitmap and saves it as a picture artefact; the checks
  // that follow cover only the geometry.
  TBitmap bitmap(f->ClientWidth(), f->ClientHeight());
  f->PaintForm(bitmap.Canvas());
  bitmap.SaveToFile(std::string(KX_ARTEFACT_DIR) + "/kx_merge_log.png");
  // The log covers the client area beside the right-aligned drive panel.
  EXPECT_EQ(ControlOf<TMemo>(*f, "Memo_Log")->Left(), 0);
  EXPECT_EQ(ControlOf<TMemo>(*f, "Memo_Log")->Width(),
            f->ClientWidth() - ControlOf<TPanel>(*f, "Panel_Control")->Width());
  EXPECT_EQ(ControlOf<TMemo>(*f, "Memo_Log")->Height(), f->ClientHeight());
}

}  // namespace
