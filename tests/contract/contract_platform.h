#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell.h"

// One implementation of the seam for the contract tests: the in-memory fakes
// natively, the Win32 implementation under Wine. The same test bodies run
// against both, so a fake that drifts from Windows fails here.
class ContractPlatform {
 public:
  virtual ~ContractPlatform() = default;

  virtual platform::Environment& env() = 0;
  virtual platform::System& system() = 0;
  virtual void SetVariable(const std::string& name, const std::string& value) = 0;
  virtual void UnsetVariable(const std::string& name) = 0;

  virtual platform::FileSystem& files() = 0;
  // An existing, empty directory that belongs to this test alone.
  virtual const std::string& scratch() = 0;

  virtual platform::Shell& shell() = 0;

  // A directory link (junction or symbolic link) at `link` to the existing
  // directory `target`; false when the platform will not make one here.
  virtual bool MakeDirectoryLink(const std::string& link, const std::string& target) = 0;

  // Another program's handle on the existing `directory`, opened with delete
  // sharing as an Explorer window or the search indexer holds one; false
  // when none can be opened. ReleaseDirectory closes it.
  virtual bool HoldDirectory(const std::string& directory) = 0;
  virtual void ReleaseDirectory(const std::string& directory) = 0;

  // Another drive letter for the existing `directory`, as subst maps one,
  // given as "X:"; false when none can be mapped here. The mapping goes with
  // the platform object.
  virtual bool MapDrive(const std::string& directory, std::string* drive) = 0;
  // The times the file system stores for the existing file `path`.
  virtual platform::FileTimes StoredTimes(const std::string& path) = 0;
  // Windows refuses to create a read-only file anew; Wine run by root does
  // not, because the host's permission check lets root write. Whether this
  // platform's FileSystem answers as Windows does all the same.
  virtual bool EnforcesReadOnlyOnCreate() = 0;

  virtual platform::Registry& registry() = 0;
  // A key path that belongs to this test alone under every root; it does not
  // exist yet, and whatever the test leaves below it is removed afterwards.
  virtual const std::string& registryScratch() = 0;

  // What it starts has scratch() for its working directory.
  virtual platform::Processes& processes() = 0;
  // Where a program named without a folder is looked for (no trailing "\").
  virtual std::string SystemDirectory() = 0;
  virtual std::string WindowsDirectory() = 0;
  // A program (".exe") or batch file (".bat") at `path`, in an existing
  // folder, that records each start of it for NextStart; removed with the
  // platform object. False when it cannot be put there.
  virtual bool PlaceRecorder(const std::string& path) = 0;
  struct Start {
    std::string file;         // the recorder that ran, as placed
    std::string commandLine;  // the command line a program got, where this platform sees
                              // it (the fake only for StartCommandLine); "" for a batch file
  };
  // The next start of a placed recorder since the last call, in order;
  // std::nullopt when none comes (under Windows, within a minute).
  virtual std::optional<Start> NextStart() = 0;
  // The ANSI text that the command interpreter reads in the bytes of a batch
  // file: Windows' reads its OEM code page, the fake's the ANSI one.
  virtual std::string InterpreterReads(const std::string& batchBytes) = 0;
};

std::unique_ptr<ContractPlatform> MakeContractPlatform();

namespace platform {
inline void PrintTo(FsResult r, std::ostream* os) { *os << ResultName(r); }
inline void PrintTo(RegResult r, std::ostream* os) { *os << ResultName(r); }
}  // namespace platform
