/*
 * Contract tests for platform::Registry, each run on a fresh platform from MakeContractPlatform
 * and confined to that platform's registryScratch key name. They check that keys are created with
 * missing parents, that key and value names match without regard to case, that data reads back
 * byte for byte with its type, how deletion behaves, that error texts come from the system, and
 * that every root works. The Reg helper turns text into RegValue bytes and back. Cleanup of the
 * keys is left to the platform's destructor.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/contract/contract_platform.h"

namespace {

using platform::RegistryRoot;
using platform::RegResult;

// Most tests work under the current user's root; only the last one walks all three roots.
constexpr auto kUser = RegistryRoot::kCurrentUser;

// The seam's calls with texts for data.
struct Reg {
  // Borrowed from the platform and not owned, so the platform must outlive every Reg made from it.
  platform::Registry& r;
  // Each char of data becomes one byte, and std::string carries its own length, so embedded zeros
  // survive: std::string("abc\0", 4) gives four bytes.
  RegResult Set(RegistryRoot root, const std::string& path, const std::string& name, std::uint32_t type,
                const std::string& data) {
    platform::RegValue value;
    value.type = type;
    value.data.assign(data.begin(), data.end());
    return r.WriteValue(root, path, name, value);
  }
  // The stored bytes.
  RegResult Get(RegistryRoot root, const std::string& path, const std::string& name, std::uint32_t* type,
                std::string* data) {
    platform::RegValue value;
    value.type = 0xFFFFu;  // to be overwritten by the type stored
    const RegResult result = r.ReadValue(root, path, name, &value);
    // On any failure *type and *data are left untouched, so callers must check the result before
    // reading them.
    if (result == RegResult::kOk) {
      *type = value.type;
      data->assign(value.data.begin(), value.data.end());
    }
    return result;
  }
};

TEST(RegistryContract, KeysAreCreatedAndNamedWithoutCase) {
  auto p = MakeContractPlatform();
  Reg reg{p->registry()};
  const std::string base = p->registryScratch();
  std::uint32_t type = 0;
  std::string data;
  // The scratch key's name is only chosen by the platform and the key is not made, so even the
  // read fails with kNotFound.
  EXPECT_EQ(reg.Get(kUser, base, "Value", &type, &data), RegResult::kNotFound);
  // A write needs its key: it is not created on the way.
  EXPECT_EQ(reg.Set(kUser, base, "Value", platform::kRegSz, "x"), RegResult::kNotFound);
  EXPECT_EQ(reg.Get(kUser, base, "Value", &type, &data), RegResult::kNotFound);
  EXPECT_EQ(p->registry().DeleteValue(kUser, base, "Value"), RegResult::kNotFound);

  // Missing keys on the way are created too.
  ASSERT_EQ(p->registry().CreateKey(kUser, base + "\\One\\Two"), RegResult::kOk);
  ASSERT_EQ(reg.Set(kUser, base + "\\One\\Two", "Value", platform::kRegSz, "kept"), RegResult::kOk);
  // "one" differs in case from the "One" created above; kOk here shows that the write found the
  // existing key.
  EXPECT_EQ(reg.Set(kUser, base + "\\one", "Other", platform::kRegSz, "x"), RegResult::kOk);
  // Creating an existing key leaves it unchanged.
  ASSERT_EQ(p->registry().CreateKey(kUser, base + "\\ONE\\two"), RegResult::kOk);
  // Path, subkey and value name are all given in a new mix of case, and the value written through
  // "One\Two" is still found.
  EXPECT_EQ(reg.Get(kUser, base + "\\one\\TWO", "VALUE", &type, &data), RegResult::kOk);
  EXPECT_EQ(data, "kept");
  EXPECT_EQ(reg.Get(kUser, base + "\\One", "other", &type, &data), RegResult::kOk);
  EXPECT_EQ(data, "x");
}

TEST(RegistryContract, TextIsStoredExactlyAsSized) {
  auto p = MakeContractPlatform();
  Reg reg{p->registry()};
  const std::string key = p->registryScratch();
  ASSERT_EQ(p->registry().CreateKey(kUser, key), RegResult::kOk);
  std::uint32_t type = 0;
  std::string data;
  // A Get on the name "" addresses the key's default value.
  EXPECT_EQ(reg.Get(kUser, key, "", &type, &data), RegResult::kNotFound);  // a new key has no default value

  // Without a terminating zero the stored size is the text's length.
  ASSERT_EQ(reg.Set(kUser, key, "", platform::kRegSz, "default"), RegResult::kOk);
  ASSERT_EQ(reg.Set(kUser, key, "Name", platform::kRegSz, "abc"), RegResult::kOk);
  // The default value and a named value live side by side under one key.
  EXPECT_EQ(reg.Get(kUser, key, "", &type, &data), RegResult::kOk);
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(data, "default");
  EXPECT_EQ(reg.Get(kUser, key, "Name", &type, &data), RegResult::kOk);
  EXPECT_EQ(data, "abc");
  // With one, it is part of the data.
  ASSERT_EQ(reg.Set(kUser, key, "Zero", platform::kRegSz, std::string("abc\0", 4)), RegResult::kOk);
  EXPECT_EQ(reg.Get(kUser, key, "Zero", &type, &data), RegResult::kOk);
  EXPECT_EQ(data, std::string("abc\0", 4));

  // The four bytes are stored raw, with no check of their meaning.
  ASSERT_EQ(reg.Set(kUser, key, "Count", platform::kRegDword, std::string("\x01\0\0\0", 4)), RegResult::kOk);
  // Read back under "count", so value names also match without regard to case.
  EXPECT_EQ(reg.Get(kUser, key, "count", &type, &data), RegResult::kOk);
  EXPECT_EQ(type, platform::kRegDword);
  EXPECT_EQ(data, std::string("\x01\0\0\0", 4));

  // Larger than any first guess at a buffer: read whole, with its type.
  const std::string big(1500, 'b');
  ASSERT_EQ(reg.Set(kUser, key, "Big", platform::kRegSz, big), RegResult::kOk);
  // Reset so a kRegSz left over from an earlier read cannot make the type check pass.
  type = 0;
  EXPECT_EQ(reg.Get(kUser, key, "Big", &type, &data), RegResult::kOk);
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(data, big);
}

TEST(RegistryContract, FailuresHaveTheSystemsWords) {
  auto p = MakeContractPlatform();
  auto& reg = p->registry();
  platform::RegValue value;
  ASSERT_EQ(reg.ReadValue(kUser, p->registryScratch() + "\\Absent", "v", &value), RegResult::kNotFound);
  // Texts come from the registry seam itself, not from the test; they must differ per result code
  // and fit on one line.
  const std::string notFound = reg.ErrorText(RegResult::kNotFound), denied = reg.ErrorText(RegResult::kAccessDenied);
  EXPECT_FALSE(notFound.empty());
  EXPECT_FALSE(denied.empty());
  EXPECT_NE(notFound, denied);
  EXPECT_EQ(notFound.find_first_of("\r\n"), std::string::npos);
  // The file-system seam and the registry seam must word the same failure identically.
  EXPECT_EQ(platform::ErrorText(p->files(), platform::FsResult::kAccessDenied), denied);
}

TEST(RegistryContract, DeletionRules) {
  auto p = MakeContractPlatform();
  Reg reg{p->registry()};
  // The raw seam is needed for CreateKey, DeleteKey and DeleteValue, which Reg does not wrap.
  platform::Registry& r = p->registry();
  const std::string base = p->registryScratch();
  ASSERT_EQ(r.CreateKey(kUser, base), RegResult::kOk);
  ASSERT_EQ(reg.Set(kUser, base, "", platform::kRegSz, "default"), RegResult::kOk);
  ASSERT_EQ(reg.Set(kUser, base, "Other", platform::kRegSz, "other"), RegResult::kOk);
  EXPECT_EQ(r.DeleteValue(kUser, base, "Missing"), RegResult::kNotFound);
  // Deleting the default value leaves the key's other values in place.
  EXPECT_EQ(r.DeleteValue(kUser, base, ""), RegResult::kOk);
  std::uint32_t type = 0;
  std::string data;
  EXPECT_EQ(reg.Get(kUser, base, "", &type, &data), RegResult::kNotFound);
  EXPECT_EQ(reg.Get(kUser, base, "Other", &type, &data), RegResult::kOk);

  ASSERT_EQ(r.CreateKey(kUser, base + "\\Child"), RegResult::kOk);
  // A key with a subkey refuses deletion and keeps its values.
  EXPECT_EQ(r.DeleteKey(kUser, base), RegResult::kAccessDenied);
  EXPECT_EQ(reg.Get(kUser, base, "Other", &type, &data), RegResult::kOk);
  // A lower-case path reaches the "Child" key created above.
  EXPECT_EQ(r.DeleteKey(kUser, base + "\\child"), RegResult::kOk);
  EXPECT_EQ(r.DeleteKey(kUser, base), RegResult::kOk);
  EXPECT_EQ(reg.Get(kUser, base, "Other", &type, &data), RegResult::kNotFound);
  // A deleted key is not brought back by a write, for the same reason as at the start of the first
  // test.
  EXPECT_EQ(reg.Set(kUser, base, "Other", platform::kRegSz, "back"), RegResult::kNotFound);
  // Deleting again reports kNotFound rather than kOk.
  EXPECT_EQ(r.DeleteKey(kUser, base), RegResult::kNotFound);
}

TEST(RegistryContract, EveryRootTheInstallWrites) {
  auto p = MakeContractPlatform();
  Reg reg{p->registry()};
  // The same relative path is used under each root, and it is removed again before the next root.
  for (RegistryRoot root : {RegistryRoot::kClassesRoot, RegistryRoot::kCurrentUser, RegistryRoot::kLocalMachine}) {
    // The root is traced by its numeric value.
    SCOPED_TRACE(static_cast<std::uint32_t>(root));
    const std::string path = p->registryScratch() + "\\Root";
    ASSERT_EQ(p->registry().CreateKey(root, path), RegResult::kOk);
    ASSERT_EQ(reg.Set(root, path, "", platform::kRegSz, "{F7F88BEB-D85E-4905-A8D8-252A82C443FF}"), RegResult::kOk);
    std::uint32_t type = 0;
    std::string data;
    EXPECT_EQ(reg.Get(root, path, "", &type, &data), RegResult::kOk);
    EXPECT_EQ(data, "{F7F88BEB-D85E-4905-A8D8-252A82C443FF}");
    // Each root's key is deleted here; the destructor's sweep covers only what a failed assertion
    // leaves behind.
    EXPECT_EQ(p->registry().DeleteKey(root, path), RegResult::kOk);
  }
}

}  // namespace
