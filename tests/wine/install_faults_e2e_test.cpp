// The real _install.exe under Wine where the machine is not the happy path: a
// product file held open by its running program during an upgrade, a full
// disk, a read-only Program Files. Each ends in a question that names the
// file or folder, never in "Installation Completed" over a broken install.
// The small and the read-only drive are tmpfs mounts made by the test bed's
// fixture (tests/wine/small_drives.sh), which needs root.
#include <gtest/gtest.h>

#include "tests/support/e2e_support.h"
#include "ui_driver.h"

namespace {

using uidriver::FindByCaption;
using uidriver::Press;
using uidriver::Shown;

// The message box's text, as MessageBox lays it out (its static with id
// 0xFFFF); printed, as the system's words in it differ from system to system.
std::string QuestionText(HWND box) {
  const std::string text = uidriver::Text(GetDlgItem(box, 0xFFFF));
  std::printf("the question reads:\n%s\n", text.c_str());
  return text;
}

class InstallFaultsTest : public EndToEndTest {
 protected:
  // A wizard folder; with `drive`, Program Files on that mounted drive.
  bool Prepare(const std::string& name, const char* drive = nullptr) {
    folder_ = PrepareWizardFolder(name);
    if (folder_.sources.empty()) return false;
    environment_ = WizardEnvironment(folder_);
    if (drive) {
      // Each run its own folder, as the drive outlives the prefix.
      const std::string programFiles = std::string(drive) + "\\" + name + "-" + std::to_string(GetCurrentProcessId());
      for (const char* variable : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"})
        environment_[variable] = programFiles;
      folder_.programFiles = programFiles;
    }
    setup_ = folder_.programFiles + "\\Velmora\\Quillon";
    return true;
  }
  HWND Run() {
    EXPECT_TRUE(session_.Start(folder_.wizard + "\\_install.exe", "", environment_, folder_.root));
    HWND window = session_.WaitForWindow("QuillonWizard");
    EXPECT_NE(window, nullptr);
    return window;
  }
  void InstallNow(HWND window) {
    Press(FindByCaption(window, "Next >"));
    ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Install Now")); }, 5000));
    Press(FindByCaption(window, "Install Now"));
  }
  // Starts the wizard, presses "Install Now" and waits for the question that
  // the install must ask instead of completing.
  void InstallUntilQuestion(HWND* window, HWND* box, DWORD timeoutMs) {
    *window = Run();
    ASSERT_NE(*window, nullptr);
    InstallNow(*window);
    *box = WaitForQuestion(timeoutMs);
    ASSERT_NE(*box, nullptr) << CompletedOrNot(*window);
  }
  HWND WaitForQuestion(DWORD timeoutMs) {
    HWND box = nullptr;
    WaitUntil([&] { return (box = session_.FindTopLevel("#32770", "Quillon")) != nullptr; }, timeoutMs);
    return box;
  }
  static std::string CompletedOrNot(HWND window) {
    return Shown(FindByCaption(window, "Installation Completed")) ? "no question, but Installation Completed"
                                                                   : "no question";
  }
  // Retry and Cancel by their ids: the system words the captions in its own language.
  void Answer(HWND box, int id) { Press(GetDlgItem(box, id)); }
  static bool Mounted(const char* drive) { return Exists(std::string(drive) + "\\mounted-by-the-test-bed"); }

  WizardFolder folder_;
  std::map<std::string, std::string> environment_;
  std::string setup_;
  uidriver::Session session_;
};

// An upgrade while the product runs: its program is held as a running image
// holds it (read sharing only). The wizard asks, naming it; Retry once the
// program has ended completes the upgrade byte for byte.
TEST_F(InstallFaultsTest, AProgramInUseAsksAndRetryCompletesTheUpgrade) {
  ASSERT_TRUE(Prepare("quillon-faults-in-use"));
  for (const std::string& dir :
       {folder_.programFiles, folder_.programFiles + "\\Velmora", setup_})
    CreateDirectoryA(dir.c_str(), nullptr);
  const std::string product = setup_ + "\\quilbox.exe";
  ASSERT_TRUE(WriteFile(product, "the earlier version, running"));
  HANDLE running = CreateFileA(product.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);

  HWND window = nullptr, box = nullptr;
  ASSERT_NO_FATAL_FAILURE(InstallUntilQuestion(&window, &box, 60000));
  const std::string text = QuestionText(box);
  EXPECT_EQ(text.rfind("Setup cannot write the file\n" + product + "\n\n", 0), 0u) << text;
  EXPECT_NE(text.find("then click Retry. Click Cancel to stop the installation."), std::string::npos) << text;
  EXPECT_EQ(GetWindowLongA(GetDlgItem(box, IDRETRY), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
  EXPECT_FALSE(Shown(FindByCaption(window, "Installation Completed")));
  // The window left the topmost band for the box.
  EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

  CloseHandle(running);
  Answer(box, IDRETRY);
  ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Installation Completed")); }, 120000));
  EXPECT_EQ(session_.FindTopLevel("#32770", "Quillon"), nullptr);
  // Every file as the package has it.
  EXPECT_TRUE(WronglyInstalled(folder_, setup_).empty()) << ::testing::PrintToString(WronglyInstalled(folder_, setup_));
  Press(FindByCaption(window, "Finish"));
  EXPECT_EQ(session_.WaitForExit(10000), 0);
}

// Program Files on a drive with 600 KB free: the copy stops at the file
// that does not fit and asks; Cancel removes what was installed and leaves
// no uninstall record.
TEST_F(InstallFaultsTest, AFullDiskAsksAndCancelLeavesNothing) {
  if (!Mounted(QUILLON_SMALL_DRIVE)) GTEST_SKIP() << "no small drive: mounting it needs root";
  ASSERT_TRUE(Prepare("quillon-faults-full", QUILLON_SMALL_DRIVE));
  HWND window = nullptr, box = nullptr;
  ASSERT_NO_FATAL_FAILURE(InstallUntilQuestion(&window, &box, 120000));
  const std::string text = QuestionText(box);
  EXPECT_EQ(text.rfind("Setup cannot write the file\n" + setup_ + "\\", 0), 0u) << text;
  EXPECT_FALSE(Shown(FindByCaption(window, "Installation Completed")));

  Answer(box, IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }, 10000));
  EXPECT_EQ(session_.WaitForExit(15000), 0);
  EXPECT_EQ(session_.FindTopLevel("#32770", "Quillon"), nullptr);
  // The removal's script walks only its own drive's folders: on this other
  // drive the two folders stay, empty.
  EXPECT_TRUE(Listing(setup_).empty()) << ::testing::PrintToString(Listing(setup_));
  EXPECT_FALSE(Exists(folder_.searchDir + "\\quilbox.dll"));
  EXPECT_EQ(RegQuery(StoredSoftwareKey("Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillon")).find("Quillon ("),
            std::string::npos);
}

// A read-only Program Files: "Install Now" waits 10 s for its folder, then
// says why instead of waiting for ever; Cancel ends the wizard.
TEST_F(InstallFaultsTest, ReadOnlyProgramFilesAsksAfterTenSeconds) {
  if (!Mounted(QUILLON_READ_ONLY_DRIVE)) GTEST_SKIP() << "no read-only drive: mounting it needs root";
  ASSERT_TRUE(Prepare("quillon-faults-read-only", QUILLON_READ_ONLY_DRIVE));
  HWND window = Run();
  ASSERT_NE(window, nullptr);
  const DWORD start = GetTickCount();
  InstallNow(window);
  HWND box = WaitForQuestion(60000);
  ASSERT_NE(box, nullptr);
  EXPECT_GE(GetTickCount() - start, 9500u);
  const std::string text = QuestionText(box);
  EXPECT_EQ(text.rfind("Setup cannot create the folder\n" + setup_ + "\n\n", 0), 0u) << text;
  EXPECT_NE(text.find("run the installation as an administrator"), std::string::npos) << text;
  EXPECT_TRUE(Shown(FindByCaption(window, "Checking previous versions...")));

  Answer(box, IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }, 10000));
  EXPECT_EQ(session_.WaitForExit(15000), 0);
}

}  // namespace
