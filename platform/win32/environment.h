#pragma once

#include "platform/environment.h"

namespace platform::win32 {

class Environment : public platform::Environment {
 public:
  std::optional<std::string> Variable(const std::string& name) const override;
  std::string CommandLineArguments() const override;
  std::string ProgramFolder() const override;
  LeadBytes AnsiLeadBytes() const override;
};

// The running module's full path (any length the platform reports).
std::string ModulePath();

// The allocation-free part (system.cpp), which setup links alone.
class System : public platform::System {
 public:
  std::size_t TemporaryDirectory(char* buffer, std::size_t size) override;
  std::uint32_t TickCount() override;
  std::size_t OwnPath(char* buffer, std::size_t size) override;
  LeadBytes AnsiLeadBytes() override;
  std::size_t AnsiSpelling(char16_t character, char* spelling, std::size_t size) override;
  void WriteOutputLine(const char* line) override;
};

// One line on standard output without the C runtime's stream locks, which
// the program's end may meet held by another thread.
void WriteOutputLine(const char* line);

}  // namespace platform::win32
