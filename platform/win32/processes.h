#pragma once

#include "platform/processes.h"

namespace platform::win32 {

class Processes : public platform::Processes {
 public:
  bool StartCommandLine(const std::string& commandLine) override;
  bool StartProgram(const std::string& path) override;
  bool StartHiddenBatch(const std::string& path) override;
  std::optional<std::string> BatchText(const std::string& text) const override;
};

// setup's hand-over through the shell (shell_start.cpp, allocation-free):
// the started program inherits the hand-over mark (kHandOverVariable) and
// gets a handle of `package` (when not nullptr), so that the package counts
// as running until the wizard has claimed it too. `started` (when not
// nullptr) is set to 1 once a program is started, for another thread to know
// that the starter will go on waiting for it.
class ShellStart : public platform::ShellStart {
 public:
  explicit ShellStart(void* package = nullptr, volatile long* started = nullptr)
      : package_(package), started_(started) {}
  ~ShellStart() override;
  ShellStart(const ShellStart&) = delete;
  ShellStart& operator=(const ShellStart&) = delete;

  bool ShellOpen(const char* file, const char* parameters) override;
  void AwaitStarted(std::uint32_t milliseconds) override;

 private:
  void* package_;
  volatile long* started_;
  void* process_ = nullptr;  // the program ShellOpen started, until awaited
};

// `text` in code page `from` as the same characters in code page `to` (any
// Windows code page, UTF-8 among them); std::nullopt when a character has no
// exact equivalent there.
std::optional<std::string> Recode(const std::string& text, unsigned from, unsigned to);

}  // namespace platform::win32
