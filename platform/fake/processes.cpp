/*
 * Records every start a test's program asks for, in call order, and lets one succeed only for a
 * file listed in `programs`, looked up after UpperAscii. A command line whose program names a
 * folder must be listed as given; a bare name is tried in `systemDirectory`, then
 * `windowsDirectory`. Shell starts are logged in `starts`, and the test's hooks run when a file is
 * opened and while the started program is awaited.
 */
#include "platform/fake/processes.h"

#include "platform/command_line.h"
#include "platform/text.h"

namespace platform::fake {

bool Processes::Exists(const std::string& path) const { return programs.count(UpperAscii(path)) != 0; }

bool Processes::StartCommandLine(const std::string& commandLine) {
  const std::string program = ProgramName(commandLine);
  std::string file;
  if (NamesAFolder(program)) {
    if (Exists(program)) file = program;
  } else {
    // The system directory is tried first, so a program listed in both directories resolves to the
    // system copy.
    for (const std::string* directory : {&systemDirectory, &windowsDirectory}) {
      const std::string candidate = *directory + "\\" + program;
      if (!Exists(candidate)) continue;
      file = candidate;
      break;
    }
  }
  if (file.empty()) return false;
  started.push_back({Kind::kCommandLine, commandLine, file});
  return true;
}

bool Processes::StartProgram(const std::string& path) {
  if (!Exists(path)) return false;
  started.push_back({Kind::kProgram, path, path});
  return true;
}

bool Processes::StartHiddenBatch(const std::string& path) {
  // A path holding a percent sign or a double quote is refused before anything is recorded,
  // whether or not the file exists.
  if (path.find_first_of("%\"") != std::string::npos) return false;
  started.push_back({Kind::kHiddenBatch, path, path});
  return true;
}

std::optional<std::string> Processes::BatchText(const std::string& text) const {
  // Any byte of `unmappable` fails the whole text; with `unmappable` empty, every text passes
  // unchanged.
  if (text.find_first_of(unmappable) != std::string::npos) return std::nullopt;
  return text;
}

std::vector<std::string> Processes::Of(Kind kind) const {
  std::vector<std::string> texts;
  for (const auto& s : started)
    if (s.kind == kind) texts.push_back(s.text);
  return texts;
}

bool ShellStart::ShellOpen(const char* file, const char* parameters) {
  if (atShellOpen) atShellOpen(file);
  starts.push_back({file, parameters});
  // The start is recorded and `atShellOpen` runs even when `startFails` makes the call report
  // failure.
  return !startFails;
}

void ShellStart::AwaitStarted(std::uint32_t milliseconds) {
  awaited = milliseconds;
  if (whileStarted) whileStarted();
}

}  // namespace platform::fake
