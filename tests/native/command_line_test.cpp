/*
 * Table tests of the command-line helpers. A quoted program name ends at its closing quote even
 * with no blank after it, and an unquoted one ends at the first blank or tab. An opening quote
 * without a closing one takes the rest of the line as the program name and leaves no arguments.
 */
#include <gtest/gtest.h>

#include "platform/command_line.h"

// Blanks and tabs after the program name are skipped, but spacing inside the arguments is kept:
// "-1:2.0 x".
TEST(CommandLine, ArgumentsAfterTheProgramName) {
  const std::pair<const char*, const char*> cases[] = {
      {"_install.exe", ""},
      {"_install.exe -0", "-0"},
      {"_install.exe   \t-1:2.0 x", "-1:2.0 x"},
      {"\"C:\\Program Files\\x\\_install.exe\" -0", "-0"},
      {"\"C:\\a b\\_install.exe\"-0", "-0"},
      {"\"C:\\unterminated -0", ""},
      {"", ""},
  };
  for (auto [line, arguments] : cases) EXPECT_EQ(platform::ArgumentsAfterProgramName(line), arguments) << line;
}

TEST(CommandLine, ProgramNameWithoutItsQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"RUNDLL32.EXE User32.dll, UpdatePerUserSystemParameters", "RUNDLL32.EXE"},
      {"explorer.exe http://www.velmora.com", "explorer.exe"},
      {"x.exe\targ", "x.exe"},
      {"\"C:\\Program Files\\x\\_install.exe\" -0", "C:\\Program Files\\x\\_install.exe"},
      {"\"C:\\a b\\x.exe\"-0", "C:\\a b\\x.exe"},
      {"\"C:\\unterminated -0", "C:\\unterminated -0"},
      {"\"", ""},
      {"", ""},
  };
  for (auto [line, program] : cases) EXPECT_EQ(platform::ProgramName(line), program) << line;
}

