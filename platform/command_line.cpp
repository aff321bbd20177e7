/*
 * Splits a command line at the end of its program name: a quoted name ends after its closing
 * quote, or at the end when unclosed, and an unquoted one at the first blank or tab.
 */
#include "platform/command_line.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the program name ends: after its closing quote, or at the first blank.
std::size_t EndOfProgramName(const std::string& commandLine) {
  std::size_t i = 0;
  const std::size_t n = commandLine.size();
  if (i < n && commandLine[i] == '"') {
    ++i;
    while (i < n && commandLine[i] != '"') ++i;
    if (i < n) ++i;  // the closing quote
  } else {
    while (i < n && !IsBlank(commandLine[i])) ++i;
  }
  return i;
}

}  // namespace

std::string ProgramName(const std::string& commandLine) {
  const std::size_t end = EndOfProgramName(commandLine);
  if (commandLine.empty() || commandLine[0] != '"') return commandLine.substr(0, end);
  // end >= 2 keeps a lone opening quote from counting as its own close: for a line of just a
  // quote, end is 1 and the name is empty.
  const bool closed = end >= 2 && commandLine[end - 1] == '"';
  // For "a b" c, end is 5 and the name is a b; for an unclosed "a b, end is 4 and the name is the
  // same.
  return commandLine.substr(1, end - 1 - (closed ? 1 : 0));
}

bool NamesAFolder(const std::string& programName) {
  return programName.find_first_of("\\/:") != std::string::npos;
}

std::string ArgumentsAfterProgramName(const std::string& commandLine) {
  std::size_t i = EndOfProgramName(commandLine);
  while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
  return commandLine.substr(i);
}

}  // namespace platform
