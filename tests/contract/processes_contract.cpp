#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/text.h"
#include "tests/contract/contract_platform.h"

namespace {

using platform::FsResult;
using platform::UpperAscii;

// A program name of this test's own, for folders other tests share: the
// scratch folder's name is this test's alone.
std::string OwnName(ContractPlatform& p, const std::string& stem) {
  const std::string& scratch = p.scratch();
  return stem + "-" + scratch.substr(scratch.rfind('\\') + 1) + ".exe";
}

// Copies lie where the system's own search would look first (the working
// directory and beside this program); only one in the system directory, else
// the Windows directory, may run.
TEST(ProcessesContract, BareNamesComeFromTheSystemThenTheWindowsDirectory) {
  auto p = MakeContractPlatform();
  auto& processes = p->processes();
  const struct {
    const char* stem;
    bool inSystem, inWindows;
  } cases[] = {{"qm-system", true, true}, {"qm-windows", false, true}, {"qm-nowhere", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem);
    const std::string name = OwnName(*p, c.stem);
    std::vector<std::string> folders = {p->scratch(), p->env().ProgramFolder()};
    if (c.inSystem) folders.push_back(p->SystemDirectory());
    if (c.inWindows) folders.push_back(p->WindowsDirectory());
    for (const auto& folder : folders) ASSERT_TRUE(p->PlaceRecorder(folder + "\\" + name)) << folder;

    const std::string line = name + " /x \"a b\"";
    if (!c.inSystem && !c.inWindows) {
      EXPECT_FALSE(processes.StartCommandLine(line));
      continue;
    }
    ASSERT_TRUE(processes.StartCommandLine(line));
    const auto start = p->NextStart();
    ASSERT_TRUE(start);
    const std::string expected = (c.inSystem ? p->SystemDirectory() : p->WindowsDirectory()) + "\\" + name;
    EXPECT_EQ(UpperAscii(start->file), UpperAscii(expected));
    EXPECT_EQ(start->commandLine, line);
  }
  // The one the shortcut steps start is there.
  EXPECT_TRUE(processes.StartCommandLine("RUNDLL32.EXE User32.dll, UpdatePerUserSystemParameters"));
}

TEST(ProcessesContract, ProgramsByTheirPathRunOrReportFalse) {
  auto p = MakeContractPlatform();
  auto& processes = p->processes();
  const std::string folder = p->scratch() + "\\R&D (x86) 1";
  ASSERT_EQ(p->files().MakeDirectory(folder.c_str()), FsResult::kOk);
  const std::string program = folder + "\\install.exe";
  ASSERT_TRUE(p->PlaceRecorder(program));

  ASSERT_TRUE(processes.StartProgram(program));
  auto start = p->NextStart();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->file, program);
  EXPECT_EQ(platform::ArgumentsAfterProgramName(start->commandLine), "") << start->commandLine;

  const std::string line = "\"" + program + "\" -0";
  ASSERT_TRUE(processes.StartCommandLine(line));
  start = p->NextStart();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->file, program);
  EXPECT_EQ(start->commandLine, line);

  const std::string absent = folder + "\\absent.exe";
  EXPECT_FALSE(processes.StartProgram(absent));
  EXPECT_FALSE(processes.StartCommandLine("\"" + absent + "\" -0"));
}

// The interpreter would end a command at "&", take "^" as an escape, group
// by parentheses, expand "!v!" and split at blanks; and it expands "%...%"
// even inside quotes.
TEST(ProcessesContract, HiddenBatchPathsGoOverWholeOrNotAtAll) {
  auto p = MakeContractPlatform();
  auto& processes = p->processes();
  const struct {
    const char* folder;
    bool runs;
  } cases[] = {{"R&D tmp", true}, {"a^b (x86) !v!", true}, {"100%", false}, {"t%OS%x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = p->scratch() + "\\" + c.folder;
    ASSERT_EQ(p->files().MakeDirectory(folder.c_str()), FsResult::kOk);
    const std::string batch = folder + "\\run me.bat";
    ASSERT_TRUE(p->PlaceRecorder(batch));
    if (!c.runs) {
      EXPECT_FALSE(processes.StartHiddenBatch(batch));
      continue;
    }
    ASSERT_TRUE(processes.StartHiddenBatch(batch));
    const auto start = p->NextStart();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->file, batch);
  }
  EXPECT_FALSE(processes.StartHiddenBatch(p->scratch() + "\\x\" & echo \"y.bat"));
}

// Windows-1252 texts, the ANSI code page of both sides here.
TEST(ProcessesContract, BatchTextReadsBackOrIsRefusedWhole) {
  auto p = MakeContractPlatform();
  const auto& processes = p->processes();
  for (const std::string text : {"@echo off\r\ncd /d \"C:\\R&D (x86)\\a^b !v!\"\r\n", "md \"C:\\Pr\xF3grams\\T\xE9mp\"\r\n"}) {
    SCOPED_TRACE(text);
    const auto bytes = processes.BatchText(text);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(p->InterpreterReads(*bytes), text);
  }
  // No interpreter's code page of such a system (437, 850) has the euro sign;
  // a look-alike could name another directory.
  EXPECT_EQ(processes.BatchText("cd \"C:\\\x80uro\"\r\n"), std::nullopt);
}

}  // namespace
