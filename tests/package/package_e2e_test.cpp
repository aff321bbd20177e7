// The package as a user starts it: setup.exe unpacks its payload into TEMP and
// hands over to trampo.exe, which starts the wizard; the user walks through a
// default install, changing their mind about cancelling on every page, and
// "Finish" ends it. Then what a user and an administrator find: the files
// with the product's bytes, the library on the search path, the registry,
// the installed-programs list and the Programs-group shortcuts.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/package_instance.h"
#include "tests/support/e2e_support.h"
#include "ui_driver.h"

namespace {

using uidriver::FindByCaption;
using uidriver::Press;
using uidriver::Shown;

// Every file the wizard takes from its folder, and where a default install
// puts its copies (SetupPath unless marked otherwise).
const std::map<std::string, std::set<std::string>> kInstalledAs = {
    {"quilbox_.NET.EXE", {"SETUP32_.NET.EXE"}},
    {"quilbox.exe", {"quilbox.exe"}},
    {"quilbox.dll", {}},  // the first search-path directory
    {"quilbox.exe.manifest", {"quilbox.exe.manifest"}},
    {"quilbox.xml", {"quilbox.xml"}},
    {"quilbox.vshost.exe", {"quilbox.vshost.exe"}},
    {"asycfilt.dll", {"asycfilt.dll"}},
    {"Velmora.url", {"Velmora.url"}},
    {"AxInterop.ComCtl2.dll", {"AxInterop.ComCtl2.dll"}},
    {"AxInterop.ComctlLib.dll", {"AxInterop.ComctlLib.dll"}},
    {"COMCAT.DLL", {"COMCAT.DLL"}},
    {"COMCT232.OCX", {"COMCT232.OCX"}},
    {"comctl32.ocx", {"comctl32.ocx"}},
    {"comdlg32.ocx", {"comdlg32.ocx"}},
    {"DLLUNREG.exe", {"DLLUNREG.exe"}},
    {"Interop.ComCtl2.dll", {"Interop.ComCtl2.dll"}},
    {"Interop.ComctlLib.dll", {"Interop.ComctlLib.dll"}},
    {"Interop.IWshRuntimeLibrary.dll", {"Interop.IWshRuntimeLibrary.dll"}},
    {"Microsoft.VisualBasic.Compatibility.dll", {"Microsoft.VisualBasic.Compatibility.dll"}},
    {"MSCOMCTL.OCX", {"MSCOMCTL.OCX"}},
    {"MSVBVM60.DLL", {"MSVBVM60.DLL"}},
    {"SETUP32.EXE", {"SETUP32.EXE", "SETUP1.EXE", "SETUP.EXE"}},
    {"SETUP32_.NET.EXE", {"SETUP1_.NET.EXE", "SETUP_.NET.EXE"}},
    {"START.EXE", {"START.EXE"}},
    {"stdole2.tlb", {"stdole2.tlb"}},
    {"uninstall.dll", {"uninstall.dll"}},
    {"uninstall.exe", {"uninstall.exe"}},
    {"wshom.ocx", {"wshom.ocx"}},
};

// The machine type in a PE image's file header (0 when it is none).
unsigned ImageMachine(const std::string& path) {
  const std::string image = ReadFile(path);
  if (image.size() < 0x40) return 0;
  const auto byte = [&](std::size_t at) { return at < image.size() ? static_cast<unsigned char>(image[at]) : 0u; };
  const std::size_t header = byte(0x3c) | byte(0x3d) << 8 | byte(0x3e) << 16 | static_cast<std::size_t>(byte(0x3f)) << 24;
  if (image.compare(header, 4, std::string("PE\0\0", 4)) != 0) return 0;
  return byte(header + 4) | byte(header + 5) << 8;
}

unsigned OwnMachine() {
#ifdef _WIN64
  return IMAGE_FILE_MACHINE_AMD64;
#else
  return IMAGE_FILE_MACHINE_I386;
#endif
}

class PackageTest : public EndToEndTest {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    root_ = std::string(temp) + "quillon-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    temp_ = root_ + "\\Local Temp";  // with a blank, as on many systems
    searchDir_ = root_ + "\\path";
    programFiles_ = ProgramFilesSeen(root_);
    setupPath_ = programFiles_ + "\\Velmora\\Quillon";
    for (const std::string& dir : {root_, temp_, searchDir_}) CreateDirectoryA(dir.c_str(), nullptr);
  }
  void TearDown() override {
    EndToEndTest::TearDown();  // while the wizard still shows
    if (wizardProcess_) {
      // Waited for: while it lives, its package mutex keeps the next test's setup.exe out.
      if (WaitForSingleObject(wizardProcess_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(wizardProcess_, 1);
        WaitForSingleObject(wizardProcess_, 10000);
      }
      CloseHandle(wizardProcess_);
    }
    if (otherWindow_) DestroyWindow(otherWindow_);
    CoUninitialize();
  }

  std::map<std::string, std::string> Environment() const {
    std::map<std::string, std::string> environment = ProgramFolderVariables(root_);
    environment["PATH"] = searchDir_ + ";C:\\windows\\system32;C:\\windows";
    environment["TEMP"] = environment["TMP"] = temp_;
    return environment;
  }

  // Starts a package's setup.exe, lets it hand over, and returns the wizard's
  // window (another process, started by trampo.exe).
  HWND StartPackage(const std::string& setupExe) {
    EXPECT_TRUE(setup_.Start(setupExe, "", Environment(), root_)) << setupExe;
    EXPECT_NE(setup_.WaitForWindow("#32770", 20000), nullptr) << "no \"Please wait...\" box";
    EXPECT_EQ(setup_.WaitForExit(60000), 18);
    return WizardWindow();
  }

  // The wizard's window, once it shows; its process is ended after the test.
  HWND WizardWindow() {
    HWND window = uidriver::WaitForTopLevel({"QuillonWizard", std::nullopt, 0, true}, 20000);
    if (!window) return nullptr;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wizardProcess_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    return window;
  }

  bool WizardEnds(DWORD timeoutMs) {
    return wizardProcess_ && WaitForSingleObject(wizardProcess_, timeoutMs) == WAIT_OBJECT_0;
  }

  // The wizard's "Quillon" question box, answered No.
  void AnswerNo(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HWND box = uidriver::WaitForTopLevel({"#32770", "Quillon", pid, true}, 10000);
    ASSERT_NE(box, nullptr) << "no question box";
    EXPECT_NE(FindByCaption(box, "Are you sure you want to exit the installation?"), nullptr);
    Press(GetDlgItem(box, IDNO));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    EXPECT_FALSE(WizardEnds(0));
    EXPECT_TRUE(IsWindowVisible(window));
  }

  // The files of a default install, each with its source's bytes.
  void ExpectInstalledByteForByte() {
    std::set<std::string> expected{"temp.dat"};
    for (const auto& [source, copies] : kInstalledAs) expected.insert(copies.begin(), copies.end());
    ASSERT_EQ(expected.size(), 31u);
    EXPECT_EQ(Listing(setupPath_), expected);
    for (const auto& [source, copies] : kInstalledAs) {
      const std::string original = ReadFile(std::string(QUILLON_SAMPLE_PRODUCT_DIR) + "\\" + source);
      ASSERT_FALSE(original.empty()) << source;
      for (const std::string& copy : copies)
        EXPECT_TRUE(ReadFile(setupPath_ + "\\" + copy) == original) << copy << " is not " << source;
    }
    EXPECT_EQ(ReadFile(setupPath_ + "\\temp.dat"), "This is a temporary file.\r\n");
    EXPECT_EQ(Listing(searchDir_), std::set<std::string>{"quilbox.dll"});
    EXPECT_TRUE(ReadFile(searchDir_ + "\\quilbox.dll") ==
                ReadFile(std::string(QUILLON_SAMPLE_PRODUCT_DIR) + "\\quilbox.dll"));
  }

  // A window of this test's own in front, so that a later start visibly
  // brings another one forward.
  void PutOwnWindowInFront() {
    if (!otherWindow_) {
      otherWindow_ = CreateWindowExA(0, "STATIC", "elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 80, 40, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
    }
    ASSERT_NE(otherWindow_, nullptr);
    SetForegroundWindow(otherWindow_);
    ASSERT_TRUE(WaitUntil([&] { return PumpedForeground() == otherWindow_; }, 5000));
  }

  // The foreground window, with this thread's own messages handled first (the
  // window above is this thread's, and a program taking the foreground may
  // wait for it).
  static HWND PumpedForeground() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    return GetForegroundWindow();
  }

  // A later start that must end at once: its exit code, -1 when it did not
  // end within 20 s (far less than unpacking the package takes).
  static long EndsAtOnce(uidriver::Session& session) {
    WaitUntil(
        [&] {
          PumpedForeground();
          return !session.Running();
        },
        20000);
    return session.WaitForExit(0);
  }

  std::string root_, temp_, searchDir_, programFiles_, setupPath_;
  uidriver::Session setup_;
  HANDLE wizardProcess_ = nullptr;
  HWND otherWindow_ = nullptr;
};

// Every shown wizard window, of any process.
int ShownWizards() {
  int count = 0;
  for (HWND w = FindWindowExA(nullptr, nullptr, "QuillonWizard", nullptr); w; w = FindWindowExA(nullptr, w, "QuillonWizard", nullptr))
    count += IsWindowVisible(w) ? 1 : 0;
  return count;
}

// A folder's files with their bytes and last write times.
std::map<std::string, std::pair<std::string, uint64_t>> Snapshot(const std::string& dir) {
  std::map<std::string, std::pair<std::string, uint64_t>> files;
  for (const std::string& name : Listing(dir)) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA((dir + "\\" + name).c_str(), GetFileExInfoStandard, &data);
    files[name] = {ReadFile(dir + "\\" + name),
                   static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime};
  }
  return files;
}

TEST_F(PackageTest, DefaultInstallFromSetupToFinish) {
  const DWORD start = GetTickCount();
  HWND window = StartPackage(uidriver::OwnFolder() + "\\setup.exe");
  ASSERT_NE(window, nullptr);
  std::printf("setup.exe to the welcome page: %lu ms\n", GetTickCount() - start);
  // The payload went into TEMP; the wizard runs from there.
  const std::set<std::string> unpacked = Listing(temp_);
  for (const auto& [source, copies] : kInstalledAs) EXPECT_EQ(unpacked.count(source), 1u) << source;
  for (const char* program : {"_install.exe", "install.exe", "trampo.exe"}) EXPECT_EQ(unpacked.count(program), 1u);
  // The wizard the package runs is byte for byte the _install.exe beside this
  // test, which the wizard's own tests run, and both are images of this
  // test's machine type: what ships is what is tested.
  const std::string shipped = ReadFile(temp_ + "\\_install.exe");
  ASSERT_FALSE(shipped.empty());
  EXPECT_TRUE(shipped == ReadFile(uidriver::OwnFolder() + "\\_install.exe"))
      << "the package's _install.exe is not the one the wizard tests run";
  for (const std::string& image : {uidriver::OwnFolder() + "\\setup.exe", temp_ + "\\_install.exe"})
    EXPECT_EQ(ImageMachine(image), OwnMachine()) << image;

  // Welcome page: a close request is a Cancel press, and No carries on.
  ASSERT_TRUE(Shown(FindByCaption(window, setupPath_ + "\\")));
  PostMessageA(window, WM_CLOSE, 0, 0);
  AnswerNo(window);
  ASSERT_TRUE(Shown(FindByCaption(window, setupPath_ + "\\")));

  Press(FindByCaption(window, "Next >"));
  ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Install Now")); }, 5000));
  Press(FindByCaption(window, "Cancel"));
  AnswerNo(window);
  ASSERT_TRUE(Shown(FindByCaption(window, "Install Now")));

  const DWORD installStart = GetTickCount();
  Press(FindByCaption(window, "Install Now"));
  ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Installing...")); }, 5000));
  // In the middle of the copy: the question holds it, No lets it go on.
  ASSERT_TRUE(WaitUntil([&] { return Listing(setupPath_).size() > 3; }, 30000));
  Press(FindByCaption(window, "Cancel"));
  AnswerNo(window);

  ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Preparing installation...")) ||
                                     Shown(FindByCaption(window, "Creating shortcuts..."));
                        }, 180000));
  std::printf("Install Now to the finishing page: %lu ms\n", GetTickCount() - installStart);
  HWND cancel = FindByCaption(window, "Cancel");
  if (cancel && Shown(cancel)) {  // the finishing page lasts seconds; completion may still win the race
    Press(cancel);
    AnswerNo(window);
  }

  ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Installation Completed")); }, 60000));
  HWND finish = FindByCaption(window, "Finish");
  ASSERT_TRUE(Shown(finish));
  Press(finish);
  ASSERT_TRUE(WizardEnds(10000));

  // The files: 30 copies and the marker in SetupPath, each with its source's bytes.
  ExpectInstalledByteForByte();
  EXPECT_EQ(Listing(programFiles_ + "\\Velmora"), std::set<std::string>{"Quillon"});
  if (OnWow64()) {
    EXPECT_FALSE(Exists(root_ + "\\Program Files")) << "a 32-bit install in 64-bit Program Files";
  }

  // The registry as an administrator reads it.
  const std::string record = RegQuery(StoredSoftwareKey("Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillon"));
  for (const std::string& line : {std::string("DisplayName    REG_SZ    Quillon (1.0.2105.34041)"),
                                  "UninstallString    REG_SZ    " + setupPath_ + "\\uninstall.exe",
                                  std::string("Publisher    REG_SZ    Velmora Development Team")})
    EXPECT_NE(record.find(line), std::string::npos) << line << " in:\n" << record;
  const std::string handler =
      RegQuery("HKCR\\AllFilesystemObjects\\shellex\\ContextMenuHandlers\\Quillon", " /ve");
  EXPECT_NE(handler.find("{F7F88BEB-D85E-4905-A8D8-252A82C443FF}"), std::string::npos) << handler;
  EXPECT_TRUE(ListedAsInstalled("Quillon", "Quillon (1.0.2105.34041)"))
      << ConsoleOutput("uninstaller.exe --list");

  // The default options: the Programs group only, with its three shortcuts.
  const std::string group = Folder(CSIDL_PROGRAMS) + "\\Velmora\\Quillon";
  EXPECT_EQ(Listing(group),
            (std::set<std::string>{"Quillon.lnk", "Uninstall Quillon.lnk", "Velmora Homepage.lnk"}));
  const std::pair<const char*, const char*> links[] = {
      {"Quillon.lnk", "quilbox.exe"}, {"Uninstall Quillon.lnk", "uninstall.exe"}, {"Velmora Homepage.lnk", "Velmora.url"}};
  for (const auto& [link, target] : links) {
    std::string madeTarget, icon;
    EXPECT_TRUE(ReadShortcut(group + "\\" + link, &madeTarget, &icon)) << link;
    EXPECT_STRCASEEQ(madeTarget.c_str(), (setupPath_ + "\\" + target).c_str()) << link;
  }
  EXPECT_FALSE(Exists(Folder(CSIDL_DESKTOPDIRECTORY) + "\\Quillon.lnk"));
  EXPECT_FALSE(Exists(Folder(CSIDL_STARTMENU) + "\\Quillon.lnk"));
}

// A double click that started setup.exe twice: one of the two unpacks and
// hands over, the other ends at once, and the one wizard installs.
TEST_F(PackageTest, TwoStartsOfSetupGiveOneWizardAndAByteExactInstall) {
  const std::string setupExe = uidriver::OwnFolder() + "\\setup.exe";
  uidriver::Session second;
  ASSERT_TRUE(setup_.Start(setupExe, "", Environment(), root_));
  Sleep(300);
  ASSERT_TRUE(second.Start(setupExe, "", Environment(), root_));
  EXPECT_EQ(EndsAtOnce(second), 18);
  EXPECT_EQ(setup_.WaitForExit(60000), 18);
  HWND window = WizardWindow();
  ASSERT_NE(window, nullptr);

  Press(FindByCaption(window, "Next >"));
  ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Install Now")); }, 5000));
  Press(FindByCaption(window, "Install Now"));
  ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Installation Completed")); }, 240000));
  // Long after a second unpacking and hand-over would have shown its wizard.
  EXPECT_EQ(ShownWizards(), 1);
  Press(FindByCaption(window, "Finish"));
  ASSERT_TRUE(WizardEnds(10000));
  ExpectInstalledByteForByte();
}

// Later starts while the package runs: setup.exe right after the first one's
// hand-over, before the wizard shows (trampo.exe keeps the package running
// then), and setup.exe and _install.exe while the wizard shows. Each ends at
// once, writes nothing and brings the wizard to the front.
TEST_F(PackageTest, LaterStartsWriteNothingAndBringTheRunningWizardToTheFront) {
  const std::string setupExe = uidriver::OwnFolder() + "\\setup.exe";
  // A TEMP of its own shows whether a later setup.exe unpacked.
  const std::string otherTemp = root_ + "\\Other Temp";
  CreateDirectoryA(otherTemp.c_str(), nullptr);
  std::map<std::string, std::string> otherEnvironment = Environment();
  otherEnvironment["TEMP"] = otherEnvironment["TMP"] = otherTemp;

  // From setup's box to the wizard's window, across setup's end and
  // trampo.exe's life, the package's mutex is there at every look; a setup.exe
  // started as soon as the first has ended is turned away.
  ASSERT_TRUE(setup_.Start(setupExe, "", Environment(), root_));
  ASSERT_NE(setup_.WaitForWindow("#32770", 20000), nullptr) << "no \"Please wait...\" box";
  uidriver::Session later;
  int polls = 0, missed = 0;
  const DWORD since = GetTickCount();
  while (!uidriver::FindTopLevel({"QuillonWizard", std::nullopt, 0, true}) && GetTickCount() - since < 120000) {
    if (later.processId() == 0 && !setup_.Running()) {
      ASSERT_TRUE(later.Start(setupExe, "", otherEnvironment, root_));
    }
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, platform::win32::kPackageMutexName);
    ++polls;
    if (mutex) {
      CloseHandle(mutex);
    } else {
      ++missed;
    }
    Sleep(1);
  }
  EXPECT_GT(polls, 0);
  EXPECT_EQ(missed, 0) << "the package was not running at " << missed << " of " << polls << " looks";
  EXPECT_EQ(setup_.WaitForExit(60000), 18);
  if (later.processId() == 0) {
    ASSERT_TRUE(later.Start(setupExe, "", otherEnvironment, root_));
  }
  EXPECT_EQ(EndsAtOnce(later), 18);
  EXPECT_EQ(Listing(otherTemp), std::set<std::string>{});

  HWND window = WizardWindow();
  ASSERT_NE(window, nullptr);
  const auto unpacked = Snapshot(temp_);
  ASSERT_EQ(unpacked.count("_install.exe"), 1u);

  PutOwnWindowInFront();
  ASSERT_TRUE(later.Start(setupExe, "", Environment(), root_));
  EXPECT_EQ(EndsAtOnce(later), 18);
  EXPECT_TRUE(WaitUntil([&] { return PumpedForeground() == window; }, 5000)) << "the wizard is not in front";
  EXPECT_TRUE(Snapshot(temp_) == unpacked) << "setup.exe changed the files in TEMP";

  // The wizard itself, started again from TEMP: its start-up would replace a
  // "temp.dat" in the first search-path directory, and delete it.
  const std::string otherSearchDir = root_ + "\\other path";
  CreateDirectoryA(otherSearchDir.c_str(), nullptr);
  ASSERT_TRUE(WriteFile(otherSearchDir + "\\temp.dat", "the user's"));
  std::map<std::string, std::string> wizardEnvironment = Environment();
  wizardEnvironment["PATH"] = otherSearchDir + ";C:\\windows\\system32;C:\\windows";
  PutOwnWindowInFront();
  ASSERT_TRUE(later.Start(temp_ + "\\_install.exe", "", wizardEnvironment, temp_));
  EXPECT_EQ(EndsAtOnce(later), 0);
  EXPECT_TRUE(WaitUntil([&] { return PumpedForeground() == window; }, 5000)) << "the wizard is not in front";
  EXPECT_EQ(ReadFile(otherSearchDir + "\\temp.dat"), "the user's");
  EXPECT_EQ(ShownWizards(), 1);
  EXPECT_TRUE(Snapshot(temp_) == unpacked);
  EXPECT_TRUE(Shown(FindByCaption(window, setupPath_ + "\\")));

  // While the wizard asks whether to cancel, its question comes to the front.
  Press(FindByCaption(window, "Cancel"));
  DWORD wizardId = 0;
  GetWindowThreadProcessId(window, &wizardId);
  HWND question = uidriver::WaitForTopLevel({"#32770", "Quillon", wizardId, true}, 10000);
  ASSERT_NE(question, nullptr);
  PutOwnWindowInFront();
  ASSERT_TRUE(later.Start(setupExe, "", Environment(), root_));
  EXPECT_EQ(EndsAtOnce(later), 18);
  EXPECT_TRUE(WaitUntil([&] { return PumpedForeground() == question; }, 5000)) << "the question is not in front";
}

// A program of the user's that lies in wait in a folder and, as fast as it
// can, rewrites the files it names there the moment they appear and for as
// long as it runs: opened for writing whatever others share, its own bytes
// written over the whole file.
class FolderRewriter {
 public:
  struct Victim {
    std::string name, bytes;
    long attempts = 0;  // opens tried while the file was there
    long rewrites = 0;  // of them, the ones that wrote it
    DWORD firstWrite = 0;  // when the first did (GetTickCount)
  };
  FolderRewriter(std::string folder, std::vector<Victim> victims)
      : folder_(std::move(folder)), victims_(std::move(victims)) {
    thread_ = CreateThread(nullptr, 0, Loop, this, 0, nullptr);
  }
  ~FolderRewriter() { Stop(); }
  void Stop() {
    if (!thread_) return;
    InterlockedExchange(&stop_, 1);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  const Victim& victim(const std::string& name) const {
    for (const Victim& v : victims_)
      if (v.name == name) return v;
    return victims_.front();
  }

 private:
  static DWORD WINAPI Loop(LPVOID self) {
    static_cast<FolderRewriter*>(self)->Run();
    return 0;
  }
  void Run() {
    while (InterlockedCompareExchange(&stop_, 0, 0) == 0) {
      for (Victim& v : victims_) {
        const std::string path = folder_ + "\\" + v.name;
        if (!Exists(path)) continue;
        ++v.attempts;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        DWORD written = 0;
        if (::WriteFile(file, v.bytes.data(), static_cast<DWORD>(v.bytes.size()), &written, nullptr) &&
            SetEndOfFile(file) && ++v.rewrites == 1)
          v.firstWrite = GetTickCount();
        CloseHandle(file);
      }
      Sleep(1);
    }
  }
  std::string folder_;
  std::vector<Victim> victims_;
  HANDLE thread_ = nullptr;
  volatile LONG stop_ = 0;
};

// Such a program in TEMP from before setup.exe starts until the wizard
// ends, after _install.exe (with a program of its own that leaves a mark
// when it runs) and after a product file: nothing of its runs, the package's
// wizard does, and what it installs is the package's, byte for byte.
TEST_F(PackageTest, AProgramRewritingTempChangesNothingThatRunsOrIsInstalled) {
  // The framework installer's stand-in writes "<its own path>.started" when it runs.
  const std::string foreign = ReadFile(uidriver::OwnFolder() + "\\install.exe");
  ASSERT_FALSE(foreign.empty());
  FolderRewriter rewriter(temp_, {{"_install.exe", foreign}, {"quilbox.exe", "MZ not the product"}});
  HWND window = StartPackage(uidriver::OwnFolder() + "\\setup.exe");
  const DWORD setupEnded = GetTickCount();
  ASSERT_NE(window, nullptr) << "the package's wizard did not show";
  Press(FindByCaption(window, "Next >"));
  ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Install Now")); }, 5000));
  Press(FindByCaption(window, "Install Now"));
  ASSERT_TRUE(WaitUntil([&] { return Shown(FindByCaption(window, "Installation Completed")); }, 240000));
  // Once the wizard ends nothing holds the files: the watch ends with it.
  rewriter.Stop();
  Press(FindByCaption(window, "Finish"));
  ASSERT_TRUE(WizardEnds(10000));
  for (const char* name : {"_install.exe", "quilbox.exe"}) {
    const FolderRewriter::Victim& v = rewriter.victim(name);
    std::printf("%s: %ld rewrites tried, %ld written", name, v.attempts, v.rewrites);
    if (v.rewrites) std::printf(", the first %ld ms after setup.exe ended", static_cast<long>(v.firstWrite - setupEnded));
    std::printf("\n");
    EXPECT_GT(v.attempts, 0) << name << " was never there to rewrite";
  }
  EXPECT_FALSE(Exists(temp_ + "\\_install.exe.started")) << "the stranger ran in the wizard's place";
  ExpectInstalledByteForByte();
}

TEST_F(PackageTest, PackageForAMissingFrameworkStartsItsInstaller) {
  HWND window = StartPackage(QUILLON_FRAMEWORK_MISSING_SETUP);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(Shown(FindByCaption(window, "Next >")));
  HWND button = FindByCaption(window, "Install Microsoft .NET Framework 2.0 Beta");
  ASSERT_TRUE(Shown(button));
  Press(button);
  // install.exe beside the wizard, in TEMP, is started, and the wizard ends.
  const std::string record = temp_ + "\\install.exe.started";
  // The stand-in creates its record before it writes it: wait for the text.
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(record).find(temp_ + "\\install.exe") != std::string::npos; }, 10000))
      << (Exists(record) ? ReadFile(record) : "no record");
  EXPECT_TRUE(WizardEnds(10000));
  EXPECT_FALSE(Exists(programFiles_));
}

// The bed that stands for an older Windows reports it to the programs too, so
// that they run as they would there.
TEST(PackageBed, ReportsTheWindowsVersionItStandsFor) {
  const char* bed = std::getenv("QUILLON_WINE_VERSION");
  const std::map<std::string, DWORD> minors = {{"win2k", 0}, {"winxp", 1}};  // Windows 2000 is 5.0, XP 5.1
  if (bed == nullptr || minors.count(bed) == 0) GTEST_SKIP() << "the bed's own Windows version";
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(5u, info.dwMajorVersion) << bed;
  EXPECT_EQ(minors.at(bed), info.dwMinorVersion) << bed;
}

}  // namespace
