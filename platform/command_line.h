#pragma once

#include <string>

namespace platform {

// The program name that starts a Windows command line, without its quotes:
// quoted ("C:\a b\x.exe"), or up to the first blank.
std::string ProgramName(const std::string& commandLine);

// Whether a program name says which folder the program is in ("C:\x.exe",
// ".\x.exe"); a bare name is searched for.
bool NamesAFolder(const std::string& programName);

// The text after the program name of a Windows command line, without the
// blanks that separate it from the name. The name may be quoted ("C:\a b\x.exe").
std::string ArgumentsAfterProgramName(const std::string& commandLine);

}  // namespace platform
