#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/contract/contract_platform.h"

namespace {

using platform::FileHandle;
using platform::FsResult;
using platform::kNoFile;
using Bytes = std::vector<unsigned char>;

std::string ReadAt(platform::OpenFile& f, std::uint64_t position, std::size_t size) {
  std::string buffer(size, '\0');
  std::size_t got = 99;
  EXPECT_EQ(f.ReadAt(position, buffer.data(), size, &got), FsResult::kOk);
  buffer.resize(got);
  return buffer;
}

// The files' seam, by handles as setup's worker uses it and by the std::string
// forms over it as the wizard does.
class FileSystemContract : public ::testing::Test {
 protected:
  std::string path(const std::string& name) { return p->scratch() + "\\" + name; }
  bool exists(const std::string& name) { return platform::Attributes(fs, path(name)).has_value(); }
  void mark(const std::string& name, std::uint32_t attributes) {
    ASSERT_EQ(platform::SetAttributes(fs, path(name), attributes), FsResult::kOk) << name;
  }

  void put(const std::string& name, const Bytes& content) {
    FileHandle f = kNoFile;
    ASSERT_EQ(fs.CreateSharingWrites(path(name).c_str(), &f), FsResult::kOk) << name;
    if (!content.empty()) {
      ASSERT_EQ(fs.WriteOn(f, content.data(), content.size()), FsResult::kOk);
    }
    fs.Close(f);
  }
  Bytes get(const std::string& name) {
    FileHandle f = kNoFile;
    if (fs.OpenSharingReads(path(name).c_str(), &f) != FsResult::kOk) return Bytes{'?'};
    std::uint64_t size = 0;
    EXPECT_EQ(fs.SizeOf(f, &size), FsResult::kOk);
    Bytes content(static_cast<size_t>(size) + 10);
    std::size_t got = 0;
    EXPECT_EQ(fs.ReadOn(f, content.data(), content.size(), &got), FsResult::kOk);
    EXPECT_EQ(size, got) << "a read past the end returns what is there";
    fs.Close(f);
    content.resize(got);
    return content;
  }

  // An existing file for reading, others reading and writing meanwhile, as
  // the wizard's copy reads its sources.
  FsResult OpenToRead(const std::string& file, platform::OpenFile* f) {
    *f = platform::OpenFile(fs);
    return fs.Open(file.c_str(), platform::kReadAccess, platform::kShareReads | platform::kShareWrites,
                   platform::OpenHow::kExisting, f->out());
  }
  // For reading and writing, created when missing, content kept, others
  // reading only meanwhile, as the wizard's copy writes its destinations.
  FsResult OpenToWrite(const std::string& file, platform::OpenFile* f) {
    *f = platform::OpenFile(fs);
    return fs.Open(file.c_str(), platform::kReadAccess | platform::kWriteAccess, platform::kShareReads,
                   platform::OpenHow::kExistingOrNew, f->out());
  }

  std::unique_ptr<ContractPlatform> p = MakeContractPlatform();
  platform::FileSystem& fs = p->files();
};

TEST_F(FileSystemContract, WriteReplacesWholeContent) {
  const std::string file = p->scratch() + "\\Data.TXT";
  ASSERT_EQ(platform::WriteAll(fs, file, "a longer first content"), FsResult::kOk);
  ASSERT_EQ(platform::WriteAll(fs, file, "short"), FsResult::kOk);
  std::string content;
  ASSERT_EQ(platform::ReadAll(fs, p->scratch() + "\\data.txt", &content), FsResult::kOk);
  EXPECT_EQ(content, "short");
  EXPECT_TRUE(platform::FileExists(fs, p->scratch() + "\\DATA.txt"));
  EXPECT_FALSE(platform::DirectoryExists(fs, file));
  EXPECT_TRUE(platform::DirectoryExists(fs, p->scratch()));
  EXPECT_FALSE(platform::FileExists(fs, p->scratch()));
  // Bytes pass unchanged, zeros and line ends included.
  const std::string binary("\0\r\n\xff\x1a", 5);
  ASSERT_EQ(platform::WriteAll(fs, file, binary), FsResult::kOk);
  ASSERT_EQ(platform::ReadAll(fs, file, &content), FsResult::kOk);
  EXPECT_EQ(content, binary);
}

TEST_F(FileSystemContract, FailuresAreReportedByKind) {
  const std::string s = p->scratch();
  std::string content;
  EXPECT_EQ(platform::WriteAll(fs, s + "\\missing\\f.txt", "x"), FsResult::kPathNotFound);
  EXPECT_EQ(platform::ReadAll(fs, s + "\\absent.txt", &content), FsResult::kNotFound);
  EXPECT_EQ(platform::Erase(fs, s + "\\absent.txt"), FsResult::kNotFound);
  EXPECT_EQ(platform::Attributes(fs, s + "\\absent.txt"), std::nullopt);
  ASSERT_EQ(platform::MakeDirectory(fs, s + "\\dir"), FsResult::kOk);
  EXPECT_EQ(platform::MakeDirectory(fs, s + "\\dir"), FsResult::kAlreadyExists);
  EXPECT_EQ(platform::MakeDirectory(fs, s + "\\no\\dir"), FsResult::kPathNotFound);
  EXPECT_EQ(platform::WriteAll(fs, s + "\\dir", "x"), FsResult::kAccessDenied);
  ASSERT_EQ(platform::WriteAll(fs, s + "\\dir\\f.txt", "x"), FsResult::kOk);
  EXPECT_EQ(platform::EraseDirectory(fs, s + "\\dir"), FsResult::kDirectoryNotEmpty);
  EXPECT_EQ(platform::Erase(fs, s + "\\dir\\f.txt"), FsResult::kOk);
  EXPECT_EQ(platform::EraseDirectory(fs, s + "\\dir"), FsResult::kOk);
  EXPECT_FALSE(platform::DirectoryExists(fs, s + "\\dir"));
}

// The words a question box shows for a failure: the system's, one paragraph
// each, different for different failures, also after another kind failed.
TEST_F(FileSystemContract, EachFailureHasTheSystemsWords) {
  std::string content;
  ASSERT_EQ(platform::ReadAll(fs, p->scratch() + "\\absent.txt", &content), FsResult::kNotFound);
  const std::string notFound = platform::ErrorText(fs, FsResult::kNotFound);
  std::set<std::string> texts;
  for (FsResult r : {FsResult::kNotFound, FsResult::kPathNotFound, FsResult::kAccessDenied,
                     FsResult::kSharingViolation, FsResult::kDiskFull}) {
    const std::string text = platform::ErrorText(fs, r);
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text.back(), ' ');
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 5u);
  EXPECT_EQ(platform::ErrorText(fs, FsResult::kNotFound), notFound);
}

TEST_F(FileSystemContract, ReadOnlyFilesRefuseDeletionUntilReset) {
  const std::string file = p->scratch() + "\\ro.dat";
  ASSERT_EQ(platform::WriteAll(fs, file, "x"), FsResult::kOk);
  ASSERT_EQ(platform::SetAttributes(fs, file, platform::kAttrReadOnly | platform::kAttrHidden), FsResult::kOk);
  const auto attributes = platform::Attributes(fs, file);
  ASSERT_TRUE(attributes);
  EXPECT_TRUE(*attributes & platform::kAttrReadOnly);
  EXPECT_TRUE(*attributes & platform::kAttrHidden);
  EXPECT_EQ(platform::Erase(fs, file), FsResult::kAccessDenied);
  EXPECT_EQ(platform::WriteAll(fs, file, "y"), FsResult::kAccessDenied);
  // A hidden file is not replaced by a plain one.
  ASSERT_EQ(platform::SetAttributes(fs, file, platform::kAttrHidden), FsResult::kOk);
  EXPECT_EQ(platform::WriteAll(fs, file, "y"), FsResult::kAccessDenied);
  ASSERT_EQ(platform::SetAttributes(fs, file, 0), FsResult::kOk);
  EXPECT_EQ(platform::Erase(fs, file), FsResult::kOk);
}

// Hidden and system directories are removed as plain ones are; a read-only
// directory cannot be removed, empty or not, until its attribute is reset,
// while files come and go inside it as in any other.
TEST_F(FileSystemContract, ReadOnlyDirectoriesRefuseRemovalUntilReset) {
  // A new directory with `attributes`, and the attributes it then reads back.
  const auto makeWith = [&](const std::string& dir, std::uint32_t attributes) {
    EXPECT_EQ(platform::MakeDirectory(fs, dir), FsResult::kOk);
    EXPECT_EQ(platform::SetAttributes(fs, dir, attributes), FsResult::kOk);
    return platform::Attributes(fs, dir).value_or(0);
  };
  const std::uint32_t plain[] = {platform::kAttrHidden, platform::kAttrSystem,
                                 platform::kAttrHidden | platform::kAttrSystem};
  for (const std::uint32_t attributes : plain) {
    SCOPED_TRACE(attributes);
    const std::string dir = p->scratch() + "\\gone";
    EXPECT_EQ(makeWith(dir, attributes) & attributes, attributes);
    EXPECT_EQ(platform::EraseDirectory(fs, dir), FsResult::kOk);
    EXPECT_FALSE(platform::Attributes(fs, dir));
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
    EXPECT_EQ(platform::WriteAll(fs, dir + "\\f.txt", "x"), FsResult::kOk);
    EXPECT_EQ(platform::EraseDirectory(fs, dir), FsResult::kAccessDenied) << "read-only before not empty";
    EXPECT_EQ(platform::Erase(fs, dir + "\\f.txt"), FsResult::kOk);
    EXPECT_EQ(platform::EraseDirectory(fs, dir), FsResult::kAccessDenied);
    EXPECT_TRUE(platform::DirectoryExists(fs, dir));
    ASSERT_EQ(platform::SetAttributes(fs, dir, 0), FsResult::kOk);
    EXPECT_EQ(platform::EraseDirectory(fs, dir), FsResult::kOk);
    EXPECT_FALSE(platform::Attributes(fs, dir));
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
TEST_F(FileSystemContract, AHeldDirectoryGoesWhenReleased) {
  const std::string dir = p->scratch() + "\\held";
  ASSERT_EQ(platform::MakeDirectory(fs, dir), FsResult::kOk);
  ASSERT_TRUE(p->HoldDirectory(dir));
  ASSERT_EQ(platform::WriteAll(fs, dir + "\\f.txt", "x"), FsResult::kOk);
  ASSERT_EQ(platform::Erase(fs, dir + "\\f.txt"), FsResult::kOk);
  EXPECT_EQ(platform::EraseDirectory(fs, dir), FsResult::kOk);
  p->ReleaseDirectory(dir);
  EXPECT_FALSE(platform::Attributes(fs, dir));
  EXPECT_EQ(platform::MakeDirectory(fs, dir), FsResult::kOk);
  EXPECT_EQ(platform::WriteAll(fs, dir + "\\f.txt", "x"), FsResult::kOk);
}

TEST_F(FileSystemContract, ListingShowsHiddenEntriesWithoutDots) {
  const std::string s = p->scratch();
  ASSERT_EQ(platform::WriteAll(fs, s + "\\visible.txt", "12345"), FsResult::kOk);
  ASSERT_EQ(platform::WriteAll(fs, s + "\\hidden.txt", ""), FsResult::kOk);
  ASSERT_EQ(platform::SetAttributes(fs, s + "\\hidden.txt", platform::kAttrHidden | platform::kAttrSystem), FsResult::kOk);
  ASSERT_EQ(platform::MakeDirectory(fs, s + "\\Sub"), FsResult::kOk);
  std::vector<platform::DirectoryEntry> entries;
  ASSERT_EQ(platform::List(fs, s, &entries), FsResult::kOk);
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Sub");
  EXPECT_TRUE(entries[0].attributes & platform::kAttrDirectory);
  EXPECT_EQ(entries[1].name, "hidden.txt");
  EXPECT_TRUE(entries[1].attributes & platform::kAttrHidden);
  EXPECT_TRUE(entries[1].attributes & platform::kAttrSystem);
  EXPECT_EQ(entries[2].name, "visible.txt");
  EXPECT_EQ(entries[2].size, 5u);
  EXPECT_EQ(platform::List(fs, s + "\\nowhere", &entries), FsResult::kPathNotFound);
}

TEST_F(FileSystemContract, ReadAndWriteAtPositions) {
  const std::string file = p->scratch() + "\\blocks.bin";
  platform::OpenFile f;
  EXPECT_EQ(OpenToRead(file, &f), FsResult::kNotFound);
  EXPECT_FALSE(f);
  EXPECT_EQ(OpenToWrite(p->scratch() + "\\no\\x.bin", &f), FsResult::kPathNotFound);
  ASSERT_EQ(OpenToWrite(file, &f), FsResult::kOk);
  ASSERT_EQ(f.WriteAt(0, "0123456789"), FsResult::kOk);
  ASSERT_EQ(f.WriteAt(4, "ab"), FsResult::kOk);
  ASSERT_EQ(f.WriteAt(12, "Z"), FsResult::kOk);  // the gap reads as zeros
  std::uint64_t length = 0;
  ASSERT_EQ(f.Length(&length), FsResult::kOk);
  EXPECT_EQ(length, 13u);
  EXPECT_EQ(ReadAt(f, 2, 4), "23ab");
  EXPECT_EQ(ReadAt(f, 8, 256), std::string("89\0\0Z", 5));  // short at the end
  EXPECT_EQ(ReadAt(f, 500, 16), "");                         // nothing past it
  ASSERT_EQ(f.Truncate(3), FsResult::kOk);
  ASSERT_EQ(f.Length(&length), FsResult::kOk);
  EXPECT_EQ(length, 3u);
  f.Close();

  std::string content;
  ASSERT_EQ(platform::ReadAll(fs, file, &content), FsResult::kOk);
  EXPECT_EQ(content, "012");
  // Opening for writing keeps what is there.
  ASSERT_EQ(OpenToWrite(file, &f), FsResult::kOk);
  EXPECT_EQ(ReadAt(f, 0, 16), "012");
  f.Close();
  ASSERT_EQ(OpenToRead(file, &f), FsResult::kOk);
  EXPECT_EQ(ReadAt(f, 1, 2), "12");
}

// Front-to-back blocks mixed with jumps, reads with writes, on one handle:
// each call lands where it says, wherever the one before it ended.
TEST_F(FileSystemContract, EachCallLandsAtItsOwnPosition) {
  const std::string file = p->scratch() + "\\mixed.bin";
  platform::OpenFile f;
  ASSERT_EQ(OpenToWrite(file, &f), FsResult::kOk);
  struct Step {
    char op;  // 'w' write, 'r' read `size` bytes (expecting `data`), 't' truncate
    std::uint64_t position;
    std::string data;
    std::size_t size = 0;
  };
  const Step steps[] = {
      {'w', 0, "abcd"},       {'w', 4, "efgh"},      {'r', 2, "cd", 2},  // back into the middle
      {'r', 4, "ef", 2},                                                 // on from there
      {'w', 1, "X"},          {'r', 0, "aXcdefgh", 64},                  // a write behind a read
      {'w', 8, "ij"},                                                    // on from a short read's end
      {'w', 12, "Z"},         {'r', 9, std::string("j\0\0Z", 4), 16},    // a gap reads as zeros
      {'r', 40, "", 16},      {'w', 13, "!"},                            // a read past the end moves nothing
      {'r', 12, "Z!", 2},     {'t', 3, ""},          {'r', 0, "aXc", 64},  // truncate, then on at the cut
      {'w', 3, "D"},          {'r', 0, "aXcD", 64},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(1, s.op) + " at " + std::to_string(s.position));
    if (s.op == 'w') {
      ASSERT_EQ(f.WriteAt(s.position, s.data), FsResult::kOk);
    } else if (s.op == 't') {
      ASSERT_EQ(f.Truncate(s.position), FsResult::kOk);
    } else {
      EXPECT_EQ(ReadAt(f, s.position, s.size), s.data);
    }
  }
  f.Close();
  std::string content;
  ASSERT_EQ(platform::ReadAll(fs, file, &content), FsResult::kOk);
  EXPECT_EQ(content, "aXcD");

  // A held file's handle reads what was written, from the front, and writes
  // nothing: the hold keeps the file as it is, itself included.
  platform::OpenFile held;
  ASSERT_EQ(platform::WriteAllAndHold(fs, file, "echo ours", &held), FsResult::kOk);
  EXPECT_EQ(ReadAt(held, 0, 4), "echo");
  EXPECT_EQ(held.WriteAt(0, "ECHO"), FsResult::kAccessDenied);
  EXPECT_EQ(ReadAt(held, 0, 64), "echo ours");
}

TEST_F(FileSystemContract, AnOpenFileCannotBeDeletedButCanBeRead) {
  const std::string file = p->scratch() + "\\open.bin";
  platform::OpenFile writer, reader;
  ASSERT_EQ(OpenToWrite(file, &writer), FsResult::kOk);
  ASSERT_EQ(writer.WriteAt(0, "data"), FsResult::kOk);
  EXPECT_EQ(platform::Erase(fs, file), FsResult::kSharingViolation);
  ASSERT_EQ(OpenToRead(file, &reader), FsResult::kOk);
  EXPECT_EQ(ReadAt(reader, 0, 4), "data");
  reader.Close();
  writer.Close();
  EXPECT_EQ(platform::Erase(fs, file), FsResult::kOk);

  // Read-only files and directories are not opened for writing.
  ASSERT_EQ(platform::WriteAll(fs, file, "x"), FsResult::kOk);
  ASSERT_EQ(platform::SetAttributes(fs, file, platform::kAttrReadOnly), FsResult::kOk);
  EXPECT_EQ(OpenToWrite(file, &writer), FsResult::kAccessDenied);
  EXPECT_EQ(OpenToWrite(p->scratch(), &writer), FsResult::kAccessDenied);
  ASSERT_EQ(platform::SetAttributes(fs, file, 0), FsResult::kOk);
}

TEST_F(FileSystemContract, HiddenFilesOpenForWritingKeepTheirContentUntilCut) {
  const std::string file = p->scratch() + "\\hidden.dll";
  ASSERT_EQ(platform::WriteAll(fs, file, "an old and longer content"), FsResult::kOk);
  ASSERT_EQ(platform::SetAttributes(fs, file, platform::kAttrHidden | platform::kAttrSystem), FsResult::kOk);
  platform::OpenFile f;
  ASSERT_EQ(OpenToWrite(file, &f), FsResult::kOk);
  ASSERT_EQ(f.WriteAt(0, "new"), FsResult::kOk);
  EXPECT_EQ(ReadAt(f, 0, 64), "newold and longer content");
  ASSERT_EQ(f.Truncate(0), FsResult::kOk);
  ASSERT_EQ(f.WriteAt(0, "new"), FsResult::kOk);
  f.Close();
  std::string content;
  ASSERT_EQ(platform::ReadAll(fs, file, &content), FsResult::kOk);
  EXPECT_EQ(content, "new");
  EXPECT_TRUE(*platform::Attributes(fs, file) & platform::kAttrHidden);
  ASSERT_EQ(platform::SetAttributes(fs, file, 0), FsResult::kOk);
}

// A copy replaces what is there, with the source's content whole; a copy
// onto itself, from nothing or onto a read-only file fails and changes
// nothing. Erase deletes once.
TEST_F(FileSystemContract, CopyReplacesTheDestinationAndEraseDeletes) {
  const std::string s = p->scratch();
  ASSERT_EQ(platform::WriteAll(fs, s + "\\from.exe", "new"), FsResult::kOk);
  ASSERT_EQ(platform::WriteAll(fs, s + "\\to.exe", "a much longer old content"), FsResult::kOk);
  ASSERT_EQ(platform::CopyOnto(fs, s + "\\from.exe", s + "\\to.exe"), FsResult::kOk);
  std::string content;
  ASSERT_EQ(platform::ReadAll(fs, s + "\\to.exe", &content), FsResult::kOk);
  EXPECT_EQ(content, "new");
  ASSERT_EQ(platform::CopyOnto(fs, s + "\\from.exe", s + "\\fresh.exe"), FsResult::kOk);
  ASSERT_EQ(platform::ReadAll(fs, s + "\\fresh.exe", &content), FsResult::kOk);
  EXPECT_EQ(content, "new");

  EXPECT_EQ(platform::CopyOnto(fs, s + "\\absent.exe", s + "\\to.exe"), FsResult::kNotFound);
  EXPECT_EQ(platform::CopyOnto(fs, s + "\\from.exe", s + "\\FROM.exe"), FsResult::kSharingViolation);
  ASSERT_EQ(platform::ReadAll(fs, s + "\\from.exe", &content), FsResult::kOk);
  EXPECT_EQ(content, "new") << "a copy onto itself leaves the file alone";
  ASSERT_EQ(platform::SetAttributes(fs, s + "\\to.exe", platform::kAttrReadOnly), FsResult::kOk);
  EXPECT_EQ(platform::CopyOnto(fs, s + "\\from.exe", s + "\\to.exe"), FsResult::kAccessDenied);
  ASSERT_EQ(platform::SetAttributes(fs, s + "\\to.exe", 0), FsResult::kOk);

  put("one.dat", Bytes{1, 2, 3});
  put("two.dat", Bytes(100, 9));
  EXPECT_EQ(fs.CopyOnto(path("one.dat").c_str(), path("two.dat").c_str()), FsResult::kOk)
      << "replaces an existing target";
  EXPECT_EQ((Bytes{1, 2, 3}), get("two.dat"));
  EXPECT_NE(fs.CopyOnto(path("none.dat").c_str(), path("three.dat").c_str()), FsResult::kOk);
  EXPECT_FALSE(exists("three.dat"));
  EXPECT_EQ(fs.Erase(path("one.dat").c_str()), FsResult::kOk);
  EXPECT_FALSE(exists("one.dat"));
  EXPECT_NE(fs.Erase(path("one.dat").c_str()), FsResult::kOk);
}

TEST_F(FileSystemContract, DirectoryLinksAreRemovedAsLinks) {
  const std::string s = p->scratch();
  ASSERT_EQ(platform::MakeDirectory(fs, s + "\\target"), FsResult::kOk);
  ASSERT_EQ(platform::WriteAll(fs, s + "\\target\\keep.txt", "keep"), FsResult::kOk);
  ASSERT_EQ(platform::MakeDirectory(fs, s + "\\tree"), FsResult::kOk);
  if (!p->MakeDirectoryLink(s + "\\tree\\link", s + "\\target"))
    GTEST_SKIP() << "no directory links on this platform";

  std::vector<platform::DirectoryEntry> entries;
  ASSERT_EQ(platform::List(fs, s + "\\tree", &entries), FsResult::kOk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "link");
  EXPECT_TRUE(entries[0].attributes & platform::kAttrDirectory);
  EXPECT_TRUE(entries[0].attributes & platform::kAttrReparsePoint);
  // Through the link the target's entries show.
  ASSERT_EQ(platform::List(fs, s + "\\tree\\link", &entries), FsResult::kOk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "keep.txt");

  EXPECT_EQ(platform::EraseDirectory(fs, s + "\\tree\\link"), FsResult::kOk);
  EXPECT_FALSE(platform::Attributes(fs, s + "\\tree\\link"));
  EXPECT_TRUE(platform::FileExists(fs, s + "\\target\\keep.txt"));
  EXPECT_EQ(platform::EraseDirectory(fs, s + "\\tree"), FsResult::kOk);
}

TEST_F(FileSystemContract, AHeldFileCanOnlyBeRead) {
  const std::string file = p->scratch() + "\\held.bat";
  ASSERT_EQ(platform::WriteAll(fs, file, "planted"), FsResult::kOk);
  platform::OpenFile held, other;
  ASSERT_EQ(platform::WriteAllAndHold(fs, file, "echo ours", &held), FsResult::kOk);
  ASSERT_TRUE(held);
  // Nobody can change what will be started from it...
  EXPECT_EQ(platform::WriteAll(fs, file, "swapped"), FsResult::kSharingViolation);
  EXPECT_EQ(OpenToWrite(file, &other), FsResult::kSharingViolation);
  EXPECT_EQ(platform::Erase(fs, file), FsResult::kSharingViolation);
  ASSERT_EQ(platform::WriteAll(fs, p->scratch() + "\\other.bat", "swapped"), FsResult::kOk);
  EXPECT_EQ(platform::CopyOnto(fs, p->scratch() + "\\other.bat", file), FsResult::kSharingViolation);
  // ...but it can be read, which is all that starting it needs.
  std::string content;
  ASSERT_EQ(platform::ReadAll(fs, file, &content), FsResult::kOk);
  EXPECT_EQ(content, "echo ours");
  ASSERT_EQ(OpenToRead(file, &other), FsResult::kOk);
  other.Close();
  held.Close();
  EXPECT_EQ(platform::WriteAll(fs, file, "later"), FsResult::kOk);
  // A hidden file under that name is not replaced, held or not.
  ASSERT_EQ(platform::SetAttributes(fs, file, platform::kAttrHidden), FsResult::kOk);
  EXPECT_EQ(platform::WriteAllAndHold(fs, file, "x", &held), FsResult::kAccessDenied);
  EXPECT_FALSE(held);
  ASSERT_EQ(platform::SetAttributes(fs, file, platform::kAttrNormal), FsResult::kOk);
}

TEST_F(FileSystemContract, CreateReplacesAndNamesIgnoreCase) {
  put("a.txt", Bytes(5000, 'a'));
  put("A.TXT", Bytes{'b', 'c'});
  EXPECT_EQ((Bytes{'b', 'c'}), get("a.txt")) << "created anew: the old content is gone";
  put("empty.bin", Bytes());
  EXPECT_TRUE(get("empty.bin").empty());
  FileHandle f = kNoFile;
  EXPECT_EQ(fs.OpenSharingReads(path("missing.txt").c_str(), &f), FsResult::kNotFound) << "absent is not held";
  EXPECT_EQ(fs.CreateSharingWrites(path("no such folder\\x.txt").c_str(), &f), FsResult::kPathNotFound);
}

TEST_F(FileSystemContract, ReadOnlyFilesCannotBeReplacedOrDeleted) {
  put("locked.ini", Bytes{'o', 'l', 'd'});
  mark("locked.ini", platform::kAttrReadOnly);
  EXPECT_NE(fs.Erase(path("locked.ini").c_str()), FsResult::kOk);
  EXPECT_EQ((Bytes{'o', 'l', 'd'}), get("locked.ini"));
  if (!p->EnforcesReadOnlyOnCreate()) {
    GTEST_SKIP() << "this platform lets a read-only file be created anew (Wine run by root)";
  }
  FileHandle f = kNoFile;
  EXPECT_NE(fs.CreateSharingWrites(path("locked.ini").c_str(), &f), FsResult::kOk);
  EXPECT_EQ((Bytes{'o', 'l', 'd'}), get("locked.ini"));
  put("target.ini", Bytes{'t'});
  mark("target.ini", platform::kAttrReadOnly);
  EXPECT_NE(fs.CopyOnto(path("locked.ini").c_str(), path("target.ini").c_str()), FsResult::kOk);
  mark("locked.ini", 0);
  mark("target.ini", 0);
}

TEST_F(FileSystemContract, HiddenAndSystemFilesAreNotReplacedButCanBeDeleted) {
  struct Case {
    const char* name;
    std::uint32_t attributes;
  } cases[] = {{"hidden.ini", platform::kAttrHidden}, {"system.ini", platform::kAttrSystem}};
  put("source.ini", Bytes{'n', 'e', 'w'});
  for (const Case& c : cases) {
    put(c.name, Bytes{'o', 'l', 'd'});
    mark(c.name, c.attributes);
    FileHandle replaced = kNoFile;
    EXPECT_NE(fs.CreateSharingWrites(path(c.name).c_str(), &replaced), FsResult::kOk)
        << c.name << ": not created anew";
    if (replaced != kNoFile) fs.Close(replaced);
    EXPECT_NE(fs.CopyOnto(path("source.ini").c_str(), path(c.name).c_str()), FsResult::kOk)
        << c.name << ": not copied onto";
    EXPECT_EQ((Bytes{'o', 'l', 'd'}), get(c.name)) << c.name;
    EXPECT_EQ(fs.Erase(path(c.name).c_str()), FsResult::kOk) << c.name << ": but deleted like any file";
    EXPECT_FALSE(exists(c.name)) << c.name;
  }
}

TEST_F(FileSystemContract, FileOpenForReadingCanOnlyBeRead) {
  put("held.exe", Bytes{'M', 'Z', 1});
  put("other.exe", Bytes{'M', 'Z', 2});
  FileHandle held = kNoFile;
  ASSERT_EQ(fs.OpenSharingReads(path("held.exe").c_str(), &held), FsResult::kOk);
  FileHandle f = kNoFile;
  EXPECT_NE(fs.CreateSharingWrites(path("held.exe").c_str(), &f), FsResult::kOk) << "not written";
  EXPECT_NE(fs.CopyOnto(path("other.exe").c_str(), path("HELD.EXE").c_str()), FsResult::kOk) << "not replaced";
  EXPECT_NE(fs.Erase(path("held.exe").c_str()), FsResult::kOk) << "not deleted";
  EXPECT_EQ((Bytes{'M', 'Z', 1}), get("held.exe")) << "but read by another open";
  EXPECT_EQ(fs.CopyOnto(path("held.exe").c_str(), path("copy.exe").c_str()), FsResult::kOk) << "and copied from";
  // As the wizard reads and copies the files it holds, and as others would change them.
  FileHandle reader = kNoFile;
  EXPECT_EQ(fs.Open(path("held.exe").c_str(), platform::kReadAccess, platform::kShareReads | platform::kShareWrites,
                    platform::OpenHow::kExisting, &reader),
            FsResult::kOk)
      << "opened to read";
  if (reader != kNoFile) fs.Close(reader);
  EXPECT_EQ(platform::CopyOnto(fs, path("held.exe"), path("whole.exe")), FsResult::kOk) << "copied whole";
  EXPECT_NE(fs.Open(path("held.exe").c_str(), platform::kReadAccess | platform::kWriteAccess, platform::kShareReads,
                    platform::OpenHow::kExistingOrNew, &f),
            FsResult::kOk)
      << "not opened to write";
  EXPECT_NE(platform::WriteAll(fs, path("held.exe"), "theirs"), FsResult::kOk) << "not rewritten";
  EXPECT_NE(platform::CopyOnto(fs, path("other.exe"), path("held.exe")), FsResult::kOk) << "not copied onto";
  EXPECT_NE(platform::Erase(fs, path("held.exe")), FsResult::kOk) << "not erased";
  EXPECT_EQ((Bytes{'M', 'Z', 1}), get("whole.exe"));
  unsigned char first = 0;
  std::size_t got = 0;
  EXPECT_EQ(fs.ReadOn(held, &first, 1, &got), FsResult::kOk);
  EXPECT_EQ(1u, got);
  EXPECT_EQ('M', first);
  fs.Close(held);
  EXPECT_EQ(fs.Erase(path("held.exe").c_str()), FsResult::kOk) << "closed, it is free again";

  // A file being written is not read behind the writer's back either.
  FileHandle writing = kNoFile;
  ASSERT_EQ(fs.CreateSharingWrites(path("other.exe").c_str(), &writing), FsResult::kOk);
  EXPECT_EQ(fs.OpenSharingReads(path("other.exe").c_str(), &f), FsResult::kSharingViolation)
      << "held by another handle";
  EXPECT_NE(fs.Erase(path("other.exe").c_str()), FsResult::kOk);
  fs.Close(writing);
  FileHandle reopened = kNoFile;
  EXPECT_EQ(fs.OpenSharingReads(path("other.exe").c_str(), &reopened), FsResult::kOk);
  if (reopened != kNoFile) fs.Close(reopened);
}

// A file this program wrote, held to be checked: like any file open for
// reading it is nobody else's to change but anyone's to read, and its times
// can still be set through the hold.
TEST_F(FileSystemContract, FileHeldWithItsTimesCanOnlyBeReadButItsTimesSet) {
  put("checked.exe", Bytes{'M', 'Z', 3});
  FileHandle held = kNoFile;
  ASSERT_EQ(fs.OpenSharingReadsWithTimes(path("checked.exe").c_str(), &held), FsResult::kOk);
  FileHandle f = kNoFile;
  EXPECT_NE(fs.CreateSharingWrites(path("checked.exe").c_str(), &f), FsResult::kOk) << "not written";
  EXPECT_NE(fs.Erase(path("checked.exe").c_str()), FsResult::kOk) << "not deleted";
  ASSERT_EQ(fs.OpenSharingReads(path("checked.exe").c_str(), &f), FsResult::kOk) << "but read, as starting it needs";
  fs.Close(f);
  unsigned char byte = 0;
  std::size_t got = 0;
  EXPECT_EQ(fs.ReadOn(held, &byte, 1, &got), FsResult::kOk);
  EXPECT_EQ('M', byte);
  EXPECT_EQ(fs.WriteOn(held, &byte, 1), FsResult::kAccessDenied) << "its bytes are not the hold's to write";
  // After the reading, as a check sets them back.
  const std::uint64_t write = 127290600000000000ull, access = 127290700000000000ull;
  EXPECT_EQ(fs.SetTimes(held, {write - 5, access, write}), FsResult::kOk);
  fs.Close(held);
  EXPECT_EQ(write, p->StoredTimes(path("checked.exe")).lastWrite);
  EXPECT_EQ(access, p->StoredTimes(path("checked.exe")).lastAccess);
  EXPECT_EQ(fs.OpenSharingReadsWithTimes(path("missing.exe").c_str(), &held), FsResult::kNotFound);
}

// A file held from its creation: what is read back through the handle is what
// was written through it, since no other open may write, replace or delete
// it meanwhile; the name's earlier file is replaced as by any create.
TEST_F(FileSystemContract, HeldFileReadsBackWhatWasWrittenAndIsNobodyElsesToChange) {
  put("packed.tmp", Bytes(3000, 'x'));
  put("other.tmp", Bytes{'o'});
  FileHandle held = kNoFile;
  ASSERT_EQ(fs.CreateHeld(path("packed.tmp").c_str(), &held), FsResult::kOk);
  const Bytes ours{'o', 'u', 'r', 's'};
  ASSERT_EQ(fs.WriteOn(held, ours.data(), ours.size()), FsResult::kOk);
  FileHandle f = kNoFile;
  EXPECT_NE(fs.CreateSharingWrites(path("packed.tmp").c_str(), &f), FsResult::kOk) << "not written";
  EXPECT_NE(platform::WriteAll(fs, path("packed.tmp"), "theirs"), FsResult::kOk) << "not rewritten";
  EXPECT_NE(fs.CopyOnto(path("other.tmp").c_str(), path("packed.tmp").c_str()), FsResult::kOk) << "not replaced";
  EXPECT_NE(fs.Erase(path("packed.tmp").c_str()), FsResult::kOk) << "not deleted";
  ASSERT_EQ(fs.Rewind(held), FsResult::kOk);
  Bytes back(ours.size() + 10);
  std::size_t got = 0;
  EXPECT_EQ(fs.ReadOn(held, back.data(), back.size(), &got), FsResult::kOk);
  back.resize(got);
  EXPECT_EQ(ours, back) << "from the start, and only what was written";
  fs.Close(held);
  EXPECT_EQ(ours, get("packed.tmp"));
  EXPECT_EQ(fs.Erase(path("packed.tmp").c_str()), FsResult::kOk) << "closed, it is free again";

  put("hidden.tmp", Bytes{'h'});
  mark("hidden.tmp", platform::kAttrHidden);
  EXPECT_NE(fs.CreateHeld(path("hidden.tmp").c_str(), &f), FsResult::kOk) << "not created over a hidden file";
  EXPECT_EQ((Bytes{'h'}), get("hidden.tmp"));
}

// One directory is the same however it is spelled; a sibling, its parent, a
// file or a missing directory is not.
TEST_F(FileSystemContract, ADirectoryIsKnownByIdentityNotBySpelling) {
  const std::string dir = path("Folder"), sibling = path("Folder2");
  ASSERT_EQ(platform::MakeDirectory(fs, dir), FsResult::kOk);
  ASSERT_EQ(platform::MakeDirectory(fs, sibling), FsResult::kOk);
  put("plain.txt", Bytes{'x'});
  struct Case {
    std::string first, second;
    bool same;
  } cases[] = {
      {dir, dir, true},
      {dir, dir + "\\", true},
      {dir, path("FOLDER"), true},
      {dir, path(".\\Folder"), true},
      {dir, dir + "\\.", true},
      {dir, sibling + "\\..\\Folder", true},
      {dir, sibling, false},
      {dir, p->scratch(), false},
      {dir, path("missing"), false},
      {path("missing"), path("missing"), false},
      {path("plain.txt"), path("plain.txt"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.same, fs.SameDirectory(c.first.c_str(), c.second.c_str())) << c.first << " / " << c.second;
    EXPECT_EQ(c.same, fs.SameDirectory(c.second.c_str(), c.first.c_str())) << c.second << " / " << c.first;
  }

  std::string drive;
  if (!p->MapDrive(p->scratch(), &drive)) GTEST_SKIP() << "no drive letter can be mapped here";
  EXPECT_TRUE(fs.SameDirectory((drive + "\\Folder").c_str(), dir.c_str()));
  EXPECT_TRUE(fs.SameDirectory((drive + "\\").c_str(), p->scratch().c_str()));
  EXPECT_FALSE(fs.SameDirectory((drive + "\\Folder2").c_str(), dir.c_str()));
  EXPECT_FALSE(fs.SameDirectory((drive + "\\").c_str(), dir.c_str()));
}

TEST_F(FileSystemContract, StoredTimesReadBack) {
  const std::uint64_t write = 127290600000000000ull, access = 127290700000000000ull;
  FileHandle f = kNoFile;
  ASSERT_EQ(fs.CreateSharingWrites(path("timed.txt").c_str(), &f), FsResult::kOk);
  unsigned char byte = 'x';
  fs.WriteOn(f, &byte, 1);
  EXPECT_EQ(fs.SetTimes(f, {write - 5, access, write}), FsResult::kOk);
  fs.Close(f);
  EXPECT_EQ(write, p->StoredTimes(path("timed.txt")).lastWrite);
  EXPECT_EQ(access, p->StoredTimes(path("timed.txt")).lastAccess);
}

}  // namespace
