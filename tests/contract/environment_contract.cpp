#include <gtest/gtest.h>

#include "tests/contract/contract_platform.h"

namespace {

TEST(EnvironmentContract, VariablesSetEmptyAndUnset) {
  auto p = MakeContractPlatform();
  p->SetVariable("QUILLON_CONTRACT_X", "C:\\A;C:\\B");
  EXPECT_EQ(p->env().Variable("QUILLON_CONTRACT_X"), "C:\\A;C:\\B");
  // Windows compares variable names without regard to case.
  EXPECT_EQ(p->env().Variable("quillon_contract_x"), "C:\\A;C:\\B");
  p->UnsetVariable("QUILLON_CONTRACT_X");
  EXPECT_EQ(p->env().Variable("QUILLON_CONTRACT_X"), std::nullopt);
  // A long value comes back whole.
  const std::string longValue(3000, 'v');
  p->SetVariable("QUILLON_CONTRACT_LONG", longValue);
  EXPECT_EQ(p->env().Variable("QUILLON_CONTRACT_LONG"), longValue);
}

TEST(EnvironmentContract, ProgramFolderIsAnExistingDirectory) {
  auto p = MakeContractPlatform();
  const std::string folder = p->env().ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '\\');
  EXPECT_TRUE(platform::DirectoryExists(p->files(), folder)) << folder;
}

// What setup asks of the system, into its own buffers: whole texts or none.
TEST(EnvironmentContract, SystemTextsComeWholeOrNotAtAll) {
  auto p = MakeContractPlatform();
  platform::System& system = p->system();
  char text[520];
  const std::size_t temp = system.TemporaryDirectory(text, sizeof text);
  ASSERT_GT(temp, 0u);
  EXPECT_EQ(text[temp], '\0');
  EXPECT_EQ(text[temp - 1], '\\');
  EXPECT_TRUE(platform::DirectoryExists(p->files(), std::string(text, temp))) << text;
  EXPECT_EQ(system.TemporaryDirectory(text, temp), 0u) << "no room for its NUL";
  const std::size_t own = system.OwnPath(text, sizeof text);
  ASSERT_GT(own, 0u);
  EXPECT_TRUE(platform::FileExists(p->files(), std::string(text, own))) << text;
  EXPECT_EQ(system.OwnPath(text, own), 0u);

  char spelling[4];
  ASSERT_EQ(system.AnsiSpelling(u'A', spelling, sizeof spelling), 1u);
  EXPECT_EQ(spelling[0], 'A');
  // A character the code page lacks has no spelling, not a look-alike.
  EXPECT_EQ(system.AnsiSpelling(u'\u4E00', spelling, sizeof spelling), 0u);
}

}  // namespace
