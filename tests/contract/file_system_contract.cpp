#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/contract/contract_platform.h"

namespace {

using platform::FsResult;

TEST(FileSystemContract, WriteReplacesWholeContent) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string file = p->scratch() + "\\Data.TXT";
  ASSERT_EQ(fs.WriteAll(file, "a longer first content"), FsResult::kOk);
  ASSERT_EQ(fs.WriteAll(file, "short"), FsResult::kOk);
  std::string content;
  ASSERT_EQ(fs.ReadAll(p->scratch() + "\\data.txt", &content), FsResult::kOk);
  EXPECT_EQ(content, "short");
  EXPECT_TRUE(fs.FileExists(p->scratch() + "\\DATA.txt"));
  EXPECT_FALSE(fs.DirectoryExists(file));
  EXPECT_TRUE(fs.DirectoryExists(p->scratch()));
  EXPECT_FALSE(fs.FileExists(p->scratch()));
  // Bytes pass unchanged, zeros and line ends included.
  const std::string binary("\0\r\n\xff\x1a", 5);
  ASSERT_EQ(fs.WriteAll(file, binary), FsResult::kOk);
  ASSERT_EQ(fs.ReadAll(file, &content), FsResult::kOk);
  EXPECT_EQ(content, binary);
}

TEST(FileSystemContract, FailuresAreReportedByKind) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string s = p->scratch();
  std::string content;
  EXPECT_EQ(fs.WriteAll(s + "\\missing\\f.txt", "x"), FsResult::kPathNotFound);
  EXPECT_EQ(fs.ReadAll(s + "\\absent.txt", &content), FsResult::kNotFound);
  EXPECT_EQ(fs.EraseFile(s + "\\absent.txt"), FsResult::kNotFound);
  EXPECT_EQ(fs.Attributes(s + "\\absent.txt"), std::nullopt);
  ASSERT_EQ(fs.MakeDirectory(s + "\\dir"), FsResult::kOk);
  EXPECT_EQ(fs.MakeDirectory(s + "\\dir"), FsResult::kAlreadyExists);
  EXPECT_EQ(fs.MakeDirectory(s + "\\no\\dir"), FsResult::kPathNotFound);
  EXPECT_EQ(fs.WriteAll(s + "\\dir", "x"), FsResult::kAccessDenied);
  ASSERT_EQ(fs.WriteAll(s + "\\dir\\f.txt", "x"), FsResult::kOk);
  EXPECT_EQ(fs.EraseDirectory(s + "\\dir"), FsResult::kDirectoryNotEmpty);
  EXPECT_EQ(fs.EraseFile(s + "\\dir\\f.txt"), FsResult::kOk);
  EXPECT_EQ(fs.EraseDirectory(s + "\\dir"), FsResult::kOk);
  EXPECT_FALSE(fs.DirectoryExists(s + "\\dir"));
}

// The words a question box shows for a failure: the system's, one paragraph
// each, different for different failures, also after another kind failed.
TEST(FileSystemContract, EachFailureHasTheSystemsWords) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  std::string content;
  ASSERT_EQ(fs.ReadAll(p->scratch() + "\\absent.txt", &content), FsResult::kNotFound);
  const std::string notFound = fs.ErrorText(FsResult::kNotFound);
  std::set<std::string> texts;
  for (FsResult r : {FsResult::kNotFound, FsResult::kPathNotFound, FsResult::kAccessDenied,
                     FsResult::kSharingViolation, FsResult::kDiskFull}) {
    const std::string text = fs.ErrorText(r);
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text.back(), ' ');
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 5u);
  EXPECT_EQ(fs.ErrorText(FsResult::kNotFound), notFound);
}

TEST(FileSystemContract, ReadOnlyFilesRefuseDeletionUntilReset) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string file = p->scratch() + "\\ro.dat";
  ASSERT_EQ(fs.WriteAll(file, "x"), FsResult::kOk);
  ASSERT_EQ(fs.SetAttributes(file, platform::kAttrReadOnly | platform::kAttrHidden), FsResult::kOk);
  const auto attributes = fs.Attributes(file);
  ASSERT_TRUE(attributes);
  EXPECT_TRUE(*attributes & platform::kAttrReadOnly);
  EXPECT_TRUE(*attributes & platform::kAttrHidden);
  EXPECT_EQ(fs.EraseFile(file), FsResult::kAccessDenied);
  EXPECT_EQ(fs.WriteAll(file, "y"), FsResult::kAccessDenied);
  // A hidden file is not replaced by a plain one.
  ASSERT_EQ(fs.SetAttributes(file, platform::kAttrHidden), FsResult::kOk);
  EXPECT_EQ(fs.WriteAll(file, "y"), FsResult::kAccessDenied);
  ASSERT_EQ(fs.SetAttributes(file, 0), FsResult::kOk);
  EXPECT_EQ(fs.EraseFile(file), FsResult::kOk);
}

// Hidden and system directories are removed as plain ones are; a read-only
// directory cannot be removed, empty or not, until its attribute is reset,
// while files come and go inside it as in any other.
TEST(FileSystemContract, ReadOnlyDirectoriesRefuseRemovalUntilReset) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  // A new directory with `attributes`, and the attributes it then reads back.
  const auto makeWith = [&](const std::string& dir, std::uint32_t attributes) {
    EXPECT_EQ(fs.MakeDirectory(dir), FsResult::kOk);
    EXPECT_EQ(fs.SetAttributes(dir, attributes), FsResult::kOk);
    return fs.Attributes(dir).value_or(0);
  };
  const std::uint32_t plain[] = {platform::kAttrHidden, platform::kAttrSystem,
                                 platform::kAttrHidden | platform::kAttrSystem};
  for (const std::uint32_t attributes : plain) {
    SCOPED_TRACE(attributes);
    const std::string dir = p->scratch() + "\\gone";
    EXPECT_EQ(makeWith(dir, attributes) & attributes, attributes);
    EXPECT_EQ(fs.EraseDirectory(dir), FsResult::kOk);
    EXPECT_FALSE(fs.Attributes(dir));
  }
  const std::uint32_t readOnly[] = {platform::kAttrReadOnly, platform::kAttrReadOnly | platform::kAttrHidden,
                                    platform::kAttrReadOnly | platform::kAttrSystem};
  for (const std::uint32_t attributes : readOnly) {
    SCOPED_TRACE(attributes);
    const std::string dir = p->scratch() + "\\kept";
    const std::uint32_t got = makeWith(dir, attributes);
    // A platform that drops the bit on a directory has nothing to hold to this.
    if (!(got & platform::kAttrReadOnly)) GTEST_SKIP() << "this platform keeps no read-only bit on directories";
    EXPECT_TRUE(got & platform::kAttrDirectory);
    EXPECT_EQ(fs.WriteAll(dir + "\\f.txt", "x"), FsResult::kOk);
    EXPECT_EQ(fs.EraseDirectory(dir), FsResult::kAccessDenied) << "read-only before not empty";
    EXPECT_EQ(fs.EraseFile(dir + "\\f.txt"), FsResult::kOk);
    EXPECT_EQ(fs.EraseDirectory(dir), FsResult::kAccessDenied);
    EXPECT_TRUE(fs.DirectoryExists(dir));
    ASSERT_EQ(fs.SetAttributes(dir, 0), FsResult::kOk);
    EXPECT_EQ(fs.EraseDirectory(dir), FsResult::kOk);
    EXPECT_FALSE(fs.Attributes(dir));
  }
}

// A directory that another program holds open with delete sharing (an
// Explorer window on it, the search indexer) takes files and gives them up
// as before, and its removal succeeds; it is gone, its name free, once that
// program lets go. What happens in between differs, so it is not held to
// here: where deletion is not immediate (NTFS before POSIX delete semantics,
// FAT, network shares) Windows keeps the directory pending deletion, refuses
// every create inside it and answers kAccessDenied for its name, as the fake
// does; Windows with POSIX delete semantics frees the name at once; Wine
// keeps the directory, lets files be created inside it and answers
// kAlreadyExists for its name.
TEST(FileSystemContract, AHeldDirectoryGoesWhenReleased) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string dir = p->scratch() + "\\held";
  ASSERT_EQ(fs.MakeDirectory(dir), FsResult::kOk);
  ASSERT_TRUE(p->HoldDirectory(dir));
  ASSERT_EQ(fs.WriteAll(dir + "\\f.txt", "x"), FsResult::kOk);
  ASSERT_EQ(fs.EraseFile(dir + "\\f.txt"), FsResult::kOk);
  EXPECT_EQ(fs.EraseDirectory(dir), FsResult::kOk);
  p->ReleaseDirectory(dir);
  EXPECT_FALSE(fs.Attributes(dir));
  EXPECT_EQ(fs.MakeDirectory(dir), FsResult::kOk);
  EXPECT_EQ(fs.WriteAll(dir + "\\f.txt", "x"), FsResult::kOk);
}

TEST(FileSystemContract, ListingShowsHiddenEntriesWithoutDots) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string s = p->scratch();
  ASSERT_EQ(fs.WriteAll(s + "\\visible.txt", "12345"), FsResult::kOk);
  ASSERT_EQ(fs.WriteAll(s + "\\hidden.txt", ""), FsResult::kOk);
  ASSERT_EQ(fs.SetAttributes(s + "\\hidden.txt", platform::kAttrHidden | platform::kAttrSystem), FsResult::kOk);
  ASSERT_EQ(fs.MakeDirectory(s + "\\Sub"), FsResult::kOk);
  std::vector<platform::DirectoryEntry> entries;
  ASSERT_EQ(fs.List(s, &entries), FsResult::kOk);
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Sub");
  EXPECT_TRUE(entries[0].attributes & platform::kAttrDirectory);
  EXPECT_EQ(entries[1].name, "hidden.txt");
  EXPECT_TRUE(entries[1].attributes & platform::kAttrHidden);
  EXPECT_TRUE(entries[1].attributes & platform::kAttrSystem);
  EXPECT_EQ(entries[2].name, "visible.txt");
  EXPECT_EQ(entries[2].size, 5u);
  EXPECT_EQ(fs.List(s + "\\nowhere", &entries), FsResult::kPathNotFound);
}

}  // namespace
