// The pages walked with the real pointer on the real screen: the password
// typed on the number pad opens the settings, a test file tapped in "Laden"
// loads, and "Beenden/Raspbian", reached through the pages, ends the program
// with its last drive command.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/ScreenPointer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kStartTimeoutMs = 20000;
constexpr int kSettleMs = 400;

std::string Display() {
  const char* d = std::getenv("DISPLAY");
  return d ? d : "";
}

// The program copied into a folder of its own, with the folder "test"
// beside it that the file lists show.
class TProgramFolder {
 public:
  TProgramFolder() {
    std::string pattern = (fs::temp_directory_path() / "kx-e2e-bin.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~TProgramFolder() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  bool Prepare() {
    std::error_code error;
    if (folder_.empty()) return false;
    fs::copy_file(KxBinary(), Program(), error);
    fs::create_directory(folder_ / "test", error);
    std::ofstream(folder_ / "test" / "probe.tst") << "[TestParam]\nL0=42\nFLimitSetup=7\n";
    return !error && fs::exists(Program());
  }
  std::string Program() const { return (folder_ / "kx").string(); }

 private:
  fs::path folder_;
};

// The colour of one pixel of the screen, as "r,g,b".
std::optional<std::string> PixelAt(const std::string& display, int x, int y) {
  const std::string command = "DISPLAY='" + display + "' timeout 5 import -window root -crop 1x1+" +
                              std::to_string(x) + "+" + std::to_string(y) + " -depth 8 txt:- 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  const std::size_t open = out.find("\n0,0: (");
  if (open == std::string::npos) return std::nullopt;
  const std::size_t start = open + 7;
  const std::size_t close = out.find(')', start);
  std::string rgb = out.substr(start, close - start);
  std::string compact;
  for (char c : rgb)
    if (c != ' ') compact += c;
  return compact;
}

void Settle() { std::system(("sleep " + std::to_string(kSettleMs / 1000.0)).c_str()); }

class PagesWalk : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && session) std::cerr << "program output:\n" << session->Program().Log() << "\n";
  }
  std::unique_ptr<TE2ESession> session;
};

TEST_F(PagesWalk, PasswordOnThePadSettingsTestFileAndExitThroughThePages) {
  std::string whyNot;
  if (!PointerAvailable(Display(), whyNot)) GTEST_SKIP() << whyNot;
  TProgramFolder folder;
  ASSERT_TRUE(folder.Prepare()) << "cannot copy the program";
  session = TE2ESession::Start({folder.Program()}, Display(), false, whyNot,
                               {}, {{"kx.ini", "[Security]\nPassword=4711\n"}});
  if (!session) GTEST_SKIP() << whyNot;
  TScreenPointer pointer(Display());
  const auto window = pointer.WaitForWindow("kolvanta", kStartTimeoutMs);
  ASSERT_TRUE(window) << "no window of the program";
  ASSERT_TRUE(session->WaitForDriveCommandCount(3, kStartTimeoutMs));
  const int x0 = window->x;
  const int y0 = window->y;
  auto click = [&](int x, int y) {
    pointer.Raise(*window);
    const bool done = pointer.Click(x0 + x, y0 + y);
    Settle();
    return done;
  };

  // Where the form description and the tab captions put things, in the
  // window: the tabs of the page control in its top row, the settings and
  // test-data tabs in their left-hand column, rows of 30 px.
  const int diagnoseTab[] = {330, 12};
  const int versuchTab[] = {406, 12};
  const int einstellungen[] = {377, 447};
  const int fertig[] = {323, 447};
  const int systemTab[] = {338, 254};
  const int beenden[] = {528, 57};
  const int versuchsbedingungen[] = {480, 427};
  const int ladenTab[] = {338, 284};
  const int firstFile[] = {450, 46};
  const int ok[] = {329, 387};
  const int activityPanel[] = {420, 185};

  // "Diagnose" -> "Einstellungen": the password page with the pad.
  ASSERT_TRUE(click(diagnoseTab[0], diagnoseTab[1]));
  ASSERT_TRUE(click(einstellungen[0], einstellungen[1]));
  const auto pad = pointer.WaitForWindow("Keyboard", 5000);
  ASSERT_TRUE(pad) << "no number pad";
  EXPECT_LE(pad->x, 1 + 1);
  EXPECT_LE(pad->y, 1 + 1);
  auto key = [&](int x, int y) {
    // Each key focuses the main window, which may then lie over the pad.
    pointer.Raise(*pad);
    const bool done = pointer.Click(pad->x + x, pad->y + y);
    Settle();
    return done;
  };
  // 4 7 1 1 Ret: the keys of the pad's left column and Ret on its right.
  ASSERT_TRUE(key(32, 85));
  ASSERT_TRUE(key(32, 29));
  ASSERT_TRUE(key(32, 141));
  ASSERT_TRUE(key(36, 145));  // the pointer must move for its click to land
  ASSERT_TRUE(key(236, 141));
  // The settings are open: "Fertig" leads back to "Diagnose".
  ASSERT_TRUE(click(fertig[0], fertig[1]));

  // "Versuch" -> "Versuchsbedingungen einstellen" -> "Laden" -> the file.
  ASSERT_TRUE(click(versuchTab[0], versuchTab[1]));
  ASSERT_TRUE(click(versuchsbedingungen[0], versuchsbedingungen[1]));
  ASSERT_TRUE(click(ladenTab[0], ladenTab[1]));
  pointer.Raise(*window);
  ASSERT_TRUE(pointer.Click(x0 + firstFile[0], y0 + firstFile[1]));
  // The green file-activity panel shows for three seconds after a load.
  std::optional<std::string> colour;
  for (int tries = 0; tries < 10; ++tries) {
    colour = PixelAt(Display(), x0 + activityPanel[0], y0 + activityPanel[1]);
    if (colour && *colour == "0,255,0") break;
    Settle();
  }
  ASSERT_TRUE(colour) << "cannot read the screen";
  EXPECT_EQ(*colour, "0,255,0") << "no file-activity panel after the tap";
  ASSERT_TRUE(click(ok[0], ok[1]));

  // Unlocked now: "Einstellungen" opens the settings at once, and
  // "Beenden/Raspbian" on "System" ends the program.
  ASSERT_TRUE(click(diagnoseTab[0], diagnoseTab[1]));
  ASSERT_TRUE(click(einstellungen[0], einstellungen[1]));
  ASSERT_TRUE(click(systemTab[0], systemTab[1]));
  pointer.Raise(*window);
  ASSERT_TRUE(pointer.Click(x0 + beenden[0], y0 + beenden[1]));
  ASSERT_TRUE(session->Program().WaitExit(5000)) << "Beenden/Raspbian did not end the program";
  const int status = session->Program().WaitStatus();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  session->Sim().WaitFor([](TSimDevice&) { return false; }, 300);
  const auto drives = session->DriveCommands();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.back().drive.CommandByte & 0x03, 0) << "the last command stops the drive";
  const std::uint8_t lastType =
      session->Sim().With([](TSimDevice& d) { return d.ReceivedFrames().back().frame.recordType; });
  EXPECT_EQ(lastType, SimRecordType::kDriveCommand) << "nothing follows the last drive command";
}

}  // namespace
