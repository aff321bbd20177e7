#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/processes.h"

namespace platform::fake {

// Records what was started. A program file starts only when it is listed in
// `programs` (a file that is not there cannot be started); a program named
// without a folder is the one in `systemDirectory`, else `windowsDirectory`.
class Processes : public platform::Processes {
 public:
  enum class Kind { kCommandLine, kProgram, kHiddenBatch };
  struct Started {
    Kind kind;
    std::string text;  // the command line, or the program's or batch file's path as given
    std::string file;  // the program or batch file that ran
  };

  std::vector<Started> started;
  std::string systemDirectory = "C:\\WINDOWS\\system32";
  std::string windowsDirectory = "C:\\WINDOWS";
  // Upper-cased paths that exist: the system's own programs that the
  // wizard starts by their bare names, unless the test says otherwise.
  std::set<std::string> programs = {"C:\\WINDOWS\\SYSTEM32\\RUNDLL32.EXE", "C:\\WINDOWS\\EXPLORER.EXE"};

  bool StartCommandLine(const std::string& commandLine) override;
  bool StartProgram(const std::string& path) override;
  bool StartHiddenBatch(const std::string& path) override;
  // As the ANSI text, as where the interpreter reads the ANSI code page;
  // bytes listed in `unmappable` have no equivalent.
  std::optional<std::string> BatchText(const std::string& text) const override;
  std::string unmappable;

  // The texts started of one kind, in order.
  std::vector<std::string> Of(Kind kind) const;

 private:
  bool Exists(const std::string& path) const;
};

// Records every shell start; a test can act as another program would while
// the shell opens a file and while the started program runs.
class ShellStart : public platform::ShellStart {
 public:
  struct Start {
    std::string file, parameters;
  };
  std::vector<Start> starts;
  bool startFails = false;  // the shell starts nothing
  std::function<void(const std::string& file)> atShellOpen;
  std::function<void()> whileStarted;
  std::uint32_t awaited = 0;  // how long the starter would wait for the program; 0: it did not

  bool ShellOpen(const char* file, const char* parameters) override;
  void AwaitStarted(std::uint32_t milliseconds) override;
};

}  // namespace platform::fake
