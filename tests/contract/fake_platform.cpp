/*
 * Serves the contract tests natively by backing each ContractPlatform call with the in-memory
 * fakes, so the same test bodies that run against Win32 under Wine run here too. The constructor
 * lays down the directories and module file the environment and file tests expect to find.
 * Recorders are tracked by upper-cased path: PlaceRecorder registers a path both as a program the
 * fake may start and as a recorder, and NextStart walks the fake's list of starts from where the
 * last call stopped, skipping starts of anything not placed as a recorder. MakeContractPlatform
 * gives every test its own fresh instance.
 */
#include <set>
#include <string>

#include "platform/fake/environment.h"
#include "platform/fake/file_system.h"
#include "platform/fake/processes.h"
#include "platform/fake/registry.h"
#include "platform/fake/shell.h"
#include "platform/text.h"
#include "tests/contract/contract_platform.h"

namespace {

class FakePlatform : public ContractPlatform {
 public:
  // Members are built in declaration order before this body, so every fake and path is ready here;
  // the module file gives OwnPath a file that exists.
  FakePlatform() {
    files_.MakeDirectories(scratch_);
    files_.MakeDirectories(env_.programFolder);
    files_.MakeDirectories(system_.tempDir);
    files_.PutFile(system_.modulePath, "MZ");
    // Windows-1252 texts, and an interpreter whose code page, like 437 and
    // 850, has no euro sign.
    processes_.unmappable = "\x80";
  }
  platform::Environment& env() override { return env_; }
  platform::System& system() override { return system_; }
  void SetVariable(const std::string& name, const std::string& value) override { env_.Set(name, value); }
  void UnsetVariable(const std::string& name) override { env_.Unset(name); }
  platform::FileSystem& files() override { return files_; }
  const std::string& scratch() override { return scratch_; }
  platform::Shell& shell() override { return shell_; }
  // The fake always makes the link, so the link test never skips here.
  bool MakeDirectoryLink(const std::string& link, const std::string& target) override {
    files_.MakeLink(link, target);
    return true;
  }
  bool HoldDirectory(const std::string& directory) override {
    files_.HoldDirectory(directory);
    return true;
  }
  void ReleaseDirectory(const std::string& directory) override { files_.ReleaseDirectory(directory); }
  // One fixed letter is enough: each platform object maps at most what its own test asks for.
  bool MapDrive(const std::string& directory, std::string* drive) override {
    *drive = "Q:";
    files_.AddAlias(*drive, directory);
    return true;
  }
  platform::FileTimes StoredTimes(const std::string& path) override { return files_.TimesOf(path); }
  // The fake refuses a read-only create as Windows does, so the read-only test runs to its end.
  bool EnforcesReadOnlyOnCreate() override { return true; }
  platform::Registry& registry() override { return registry_; }
  const std::string& registryScratch() override { return registryScratch_; }
  platform::Processes& processes() override { return processes_; }
  std::string SystemDirectory() override { return processes_.systemDirectory; }
  std::string WindowsDirectory() override { return processes_.windowsDirectory; }
  // Upper-casing makes the later lookup in NextStart ignore case, as Windows file names do.
  bool PlaceRecorder(const std::string& path) override {
    // The fake starts only programs it knows of; it records every start.
    processes_.programs.insert(platform::UpperAscii(path));
    recorders_.insert(platform::UpperAscii(path));
    return true;
  }
  // seen_ moves past skipped starts too, so each start is looked at once; with nothing pending
  // this returns std::nullopt at once rather than waiting.
  std::optional<Start> NextStart() override {
    while (seen_ < processes_.started.size()) {
      const auto& s = processes_.started[seen_++];
      if (!recorders_.count(platform::UpperAscii(s.file))) continue;
      // Only a start of the command-line kind carries its text; any other kind reports "" as the
      // header allows.
      return Start{s.file, s.kind == platform::fake::Processes::Kind::kCommandLine ? s.text : std::string()};
    }
    return std::nullopt;
  }
  // Bytes come back unchanged, since the fake's interpreter reads the ANSI code page.
  std::string InterpreterReads(const std::string& batchBytes) override { return batchBytes; }

 private:
  platform::fake::Environment env_;
  platform::fake::System system_;
  platform::fake::FileSystem files_;
  platform::fake::Shell shell_;
  platform::fake::Registry registry_;
  platform::fake::Processes processes_;
  std::set<std::string> recorders_;  // upper-cased
  // Index of the first start in processes_.started that NextStart has not looked at yet.
  std::size_t seen_ = 0;             // of processes_.started
  std::string registryScratch_ = "Software\\QuillonContract\\test";
  std::string scratch_ = "C:\\Scratch\\contract";
};

}  // namespace

std::unique_ptr<ContractPlatform> MakeContractPlatform() { return std::make_unique<FakePlatform>(); }
