/*
 * Implements ContractPlatform on real Win32 calls. Each instance picks a scratch folder under the
 * temp path and a registry scratch key name, both unique to this run and instance, and hands out
 * the win32 platform objects. Every change it makes to the process or the machine is recorded:
 * working directory, mapped drive, held handles, set variables and recorder files. The destructor
 * then undoes them in order. Recorders report each start by writing a mark file, which NextStart
 * polls.
 */
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/ansi_code_page.h"
#include "platform/win32/environment.h"
#include "platform/win32/file_system.h"
#include "platform/win32/processes.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "tests/contract/contract_platform.h"

namespace {

class Win32Platform : public ContractPlatform {
 public:
  Win32Platform() {
    // Counts instances within this process; together with run it keeps scratch folders and
    // registry keys apart.
    static int counter = 0;
    // Its name also names this test's programs in folders that test runs in
    // other prefixes share (the build's own), and Wine gives processes in
    // different prefixes the same small ids: the moment of the first one tells
    // runs apart.
    static const std::string run = [] {
      LARGE_INTEGER now = {};
      QueryPerformanceCounter(&now);
      // The counter is cut to at most nine digits: process 1234 gives "1234-" followed by that
      // number.
      return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(now.QuadPart % 1000000000);
    }();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA's result ends in a backslash, so the folder name is appended directly.
    scratch_ = std::string(temp) + "quillon-contract-" + run + "-" + std::to_string(++counter);
    // Clears a leftover folder of the same name before it is made again.
    RemoveTree(scratch_);
    CreateDirectoryA(scratch_.c_str(), nullptr);
    // Only the key name is chosen here; the registry tests create the key themselves.
    registryScratch_ = std::string(kRegistryParent) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(counter);
  }
  ~Win32Platform() override {
    for (const auto& r : recorders_) {
      // A program that has just written its mark may still be ending.
      for (int attempt = 0; attempt < 100 && !DeleteFileA(r.path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND;
           ++attempt)
        Sleep(20);
      DeleteFileA(r.mark.c_str());
    }
    // The working directory is restored before RemoveTree, because a process's current directory
    // cannot be removed.
    if (!previousDirectory_.empty()) SetCurrentDirectoryA(previousDirectory_.c_str());
    if (!drive_.empty())
      DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, drive_.c_str(), driveTarget_.c_str());
    // Handles are closed before RemoveTree so that the held directories can be deleted.
    for (const auto& held : heldDirectories_) CloseHandle(held.second);
    // Only names passed to SetVariable are deleted; earlier values are not restored, and names
    // removed with UnsetVariable are not recorded.
    for (const auto& name : setVariables_) SetEnvironmentVariableA(name.c_str(), nullptr);
    RemoveTree(scratch_);
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      // RegDeleteTreeA empties the key and RegDeleteKeyA then removes the key itself.
      RegDeleteTreeA(root, registryScratch_.c_str());
      RegDeleteKeyA(root, registryScratch_.c_str());
      RegDeleteKeyA(root, kRegistryParent);  // only once no other test's key is left in it
    }
  }

  platform::Environment& env() override { return env_; }
  platform::System& system() override { return system_; }
  void SetVariable(const std::string& name, const std::string& value) override {
    setVariables_.push_back(name);
    SetEnvironmentVariableA(name.c_str(), value.c_str());
  }
  void UnsetVariable(const std::string& name) override { SetEnvironmentVariableA(name.c_str(), nullptr); }
  platform::FileSystem& files() override { return files_; }
  const std::string& scratch() override { return scratch_; }
  platform::Shell& shell() override { return shell_; }
  // Its success is judged by a reparse point being present at the link, not by what the create
  // call returns.
  bool MakeDirectoryLink(const std::string& link, const std::string& target) override {
    // Wine answers success without making anything: only a link that is
    // really there counts.
    CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
    const DWORD a = GetFileAttributesA(link.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
  }
  bool HoldDirectory(const std::string& directory) override {
    // A directory opens only with backup semantics.
    HANDLE h = CreateFileA(directory.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // The multimap keeps repeated holds of one directory; each ReleaseDirectory closes just one of
    // them.
    heldDirectories_.emplace(directory, h);
    return true;
  }
  void ReleaseDirectory(const std::string& directory) override {
    auto held = heldDirectories_.find(directory);
    if (held == heldDirectories_.end()) return;
    CloseHandle(held->second);
    heldDirectories_.erase(held);
  }
  bool MapDrive(const std::string& directory, std::string* drive) override {
    std::string target = directory;
    while (!target.empty() && target.back() == '\\') target.pop_back();
    // The highest free letter, where no drive of the machine's is likely.
    const DWORD used = GetLogicalDrives();
    // Letters go from Z down to E, and letter L tests bit L - 'A' of the mask, so Z is bit 25.
    // Only the first free letter is tried: if defining it fails, the call fails.
    for (char letter = 'Z'; letter > 'D'; --letter) {
      if (used & (1u << (letter - 'A'))) continue;
      const std::string name = std::string(1, letter) + ":";
      if (!DefineDosDeviceA(0, name.c_str(), target.c_str())) return false;
      // Recorded before the check below, so even a mapping that fails the check is removed by the
      // destructor.
      drive_ = name;
      driveTarget_ = target;
      *drive = name;
      // A mapping that does not reach the directory is no mapping.
      return GetFileAttributesA((name + "\\").c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    return false;
  }
  platform::FileTimes StoredTimes(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // If the call fails, data stays zeroed and all three times come back as 0.
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    const auto value = [](const FILETIME& t) { return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return {value(data.ftCreationTime), value(data.ftLastAccessTime), value(data.ftLastWriteTime)};
  }
  // If the system refuses to create the read-only file, the answer is true. Otherwise files_ is
  // asked to reopen the file for writing, and its refusal means the attribute is enforced. The
  // attribute is cleared before the probe file is deleted.
  bool EnforcesReadOnlyOnCreate() override {
    const std::string probe = scratch_ + "\\read-only probe";
    HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY, nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;
    CloseHandle(h);
    // Asked of win32::FileSystem, which answers as Windows does where the host lets root write.
    platform::FileHandle f = platform::kNoFile;
    const bool enforced = files_.CreateSharingWrites(probe.c_str(), &f) != platform::FsResult::kOk;
    if (!enforced) files_.Close(f);
    SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(probe.c_str());
    return enforced;
  }
  platform::Registry& registry() override { return registry_; }
  const std::string& registryScratch() override { return registryScratch_; }
  platform::Processes& processes() override {
    // Only the first call saves the old working directory and moves into scratch, so bare program
    // names first meet the copies placed there.
    if (previousDirectory_.empty()) {
      char previous[MAX_PATH] = {};
      GetCurrentDirectoryA(MAX_PATH, previous);
      previousDirectory_ = previous;
      SetCurrentDirectoryA(scratch_.c_str());
    }
    return processes_;
  }
  std::string SystemDirectory() override { return Directory(GetSystemDirectoryA); }
  std::string WindowsDirectory() override { return Directory(GetWindowsDirectoryA); }
  bool PlaceRecorder(const std::string& path) override {
    // A program recorder's mark sits beside it, named after it, e.g. "x.exe.started".
    Recorder r{path, path + ".started", false};  // where the stand-in writes its command line
    if (path.size() > 4 && lstrcmpiA(path.c_str() + path.size() - 4, ".bat") == 0) {
      // A batch file cannot echo its own command line; it writes "ran" to a numbered mark file in
      // scratch instead.
      r = {path, scratch_ + "\\recorder-" + std::to_string(recorders_.size()) + ".ran", true};
      if (platform::WriteAll(files_, path, "@echo ran>\"" + r.mark + "\"\r\n") != platform::FsResult::kOk) return false;
    } else if (!CopyFileA((env_.ProgramFolder() + "\\" QUILLON_RECORDING_PROGRAM).c_str(), path.c_str(), TRUE)) {
      return false;
    }
    recorders_.push_back(r);
    return true;
  }
  std::optional<Start> NextStart() override {
    // Polls every 20 ms, up to 3000 rounds, counted by rounds rather than measured time; the first
    // recorder in placing order with a whole mark wins.
    for (int waited = 0; waited < 60000; waited += 20) {
      for (const auto& r : recorders_) {
        // A mark is whole once its line has ended; until then it may be
        // missing, held by its writer, or half written.
        std::string text;
        if (platform::ReadAll(files_, r.mark, &text) != platform::FsResult::kOk || text.size() < 2 ||
            text.compare(text.size() - 2, 2, "\r\n") != 0)
          continue;
        // The mark is deleted so that the next call sees only a later start.
        for (int attempt = 0; attempt < 100 && !DeleteFileA(r.mark.c_str()); ++attempt) Sleep(20);
        // A program's mark holds its command line minus the trailing CRLF; a batch recorder
        // reports an empty one.
        return Start{r.path, r.batch ? std::string() : text.substr(0, text.size() - 2)};
      }
      Sleep(20);
    }
    return std::nullopt;
  }
  std::string InterpreterReads(const std::string& batchBytes) override {
    const int n = static_cast<int>(batchBytes.size());
    std::wstring wide(batchBytes.size(), L'\0');
    // Decodes in the OEM code page and re-encodes in the ANSI one, so the result can be compared
    // with the text given to BatchText.
    const int w = MultiByteToWideChar(CP_OEMCP, 0, batchBytes.data(), n, wide.data(), n);
    return platform::win32::NarrowText(wide.data(), w, CP_ACP);
  }

 private:
  struct Recorder {
    std::string path;
    std::string mark;  // the file each start writes
    // True for .bat recorders, whose marks carry no command line.
    bool batch;
  };

  static std::string Directory(UINT(WINAPI* get)(LPSTR, UINT)) {
    char directory[MAX_PATH] = {};
    const UINT n = get(directory, MAX_PATH);
    // A result of MAX_PATH or more means the buffer was too small, and 0 means failure; both give
    // an empty string.
    return std::string(directory, n < MAX_PATH ? n : 0);
  }
  void RemoveTree(const std::string& path) {
    std::vector<platform::DirectoryEntry> entries;
    if (platform::List(files_, path, &entries) != platform::FsResult::kOk) return;
    for (const auto& e : entries) {
      const std::string child = path + "\\" + e.name;
      // Keeping only the directory bit drops read-only and similar attributes, so the erase below
      // can succeed.
      platform::SetAttributes(files_, child, e.attributes & platform::kAttrDirectory);
      if (e.attributes & platform::kAttrDirectory)
        RemoveTree(child);
      else
        platform::Erase(files_, child);
    }
    // A folder that cannot be listed is skipped silently; otherwise it is removed once its entries
    // are gone.
    platform::EraseDirectory(files_, path);
  }

  platform::win32::Environment env_;
  platform::win32::System system_;
  platform::win32::FileSystem files_;
  platform::win32::Shell shell_;
  platform::win32::Registry registry_;
  platform::win32::Processes processes_;
  std::string previousDirectory_;  // set while scratch_ is the working directory
  std::vector<Recorder> recorders_;
  // Shared by every instance; the destructor's deletion of it succeeds only once no instance's key
  // is left in it.
  static constexpr const char* kRegistryParent = "Software\\QuillonContract";
  std::string registryScratch_;
  std::string scratch_;
  std::vector<std::string> setVariables_;
  std::multimap<std::string, HANDLE> heldDirectories_;
  // drive_ is empty when no drive has been mapped.
  std::string drive_, driveTarget_;
};

}  // namespace

// Each call makes a new instance with its own scratch folder and registry key name.
std::unique_ptr<ContractPlatform> MakeContractPlatform() { return std::make_unique<Win32Platform>(); }
