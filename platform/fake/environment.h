#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace platform::fake {

// Variables set by the test; names compare case-insensitively as on Windows.
class Environment : public platform::Environment {
 public:
  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);

  std::string arguments;
  std::string programFolder = "C:\\Setup";

  std::optional<std::string> Variable(const std::string& name) const override;
  std::string CommandLineArguments() const override { return arguments; }
  std::string ProgramFolder() const override { return programFolder; }

  // The ANSI code page the texts are in: 1252 unless the test says otherwise.
  void SetCodePage(unsigned codePage) { leadBytes_ = LeadBytes::OfCodePage(codePage); }
  LeadBytes AnsiLeadBytes() const override { return leadBytes_; }

 private:
  std::map<std::string, std::string> variables_;  // keyed by the upper-cased name
  LeadBytes leadBytes_;
};

// The system as the test sets it: a temporary directory, ticks read in turn,
// the program's path, the ANSI code page, and every line written out.
class System : public platform::System {
 public:
  std::string tempDir = "C:\\Users\\u\\AppData\\Local\\Temp\\";
  bool tempAvailable = true;
  std::vector<std::uint32_t> ticks = {0x00012345u, 0x00012346u};
  std::size_t tickReads = 0;
  std::string modulePath = "C:\\Downloads\\setup.exe";
  // The ANSI code page: 1252 unless the test says otherwise, and then the
  // test says how it spells the superscripts one, two and three too; other
  // characters have a spelling only in ASCII.
  void SetCodePage(unsigned codePage) { leadBytes_ = LeadBytes::OfCodePage(codePage); }
  std::vector<std::string> superscriptDigits = {"\xB9", "\xB2", "\xB3"};
  std::vector<std::string> diagnostics;  // the lines written out

  std::size_t TemporaryDirectory(char* buffer, std::size_t size) override;
  std::uint32_t TickCount() override { return ticks[tickReads++ % ticks.size()]; }
  std::size_t OwnPath(char* buffer, std::size_t size) override;
  LeadBytes AnsiLeadBytes() override { return leadBytes_; }
  std::size_t AnsiSpelling(char16_t character, char* spelling, std::size_t size) override;
  void WriteOutputLine(const char* line) override { diagnostics.push_back(line); }

 private:
  LeadBytes leadBytes_;
};

}  // namespace platform::fake
