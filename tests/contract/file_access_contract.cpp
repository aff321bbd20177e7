/*
 * Pins down how a FileSystem must behave, on the fakes and on Windows alike: positional reads and
 * writes through OpenFile, whole-file writes and copies, and the rules that sharing, holds and the
 * read-only, hidden and system attributes impose on other opens. The HandleAccessContract fixture
 * covers the raw handle calls, with its own put and get helpers built on those same calls. Each
 * test makes its own platform and works only under its scratch directory; several clear the
 * attributes they set before they end. Results are checked exactly where the core acts on them,
 * and only as "not kOk" where any failure will do.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/contract/contract_platform.h"

namespace {

using platform::FsResult;
using platform::OpenMode;

// Seeding got with 99 means a call that never sets it yields a 99-byte result instead of passing
// as an empty read; resizing to got keeps only the bytes actually read.
std::string ReadAt(platform::OpenFile& f, std::uint64_t position, std::size_t size) {
  std::string buffer(size, '\0');
  std::size_t got = 99;
  EXPECT_EQ(f.ReadAt(position, buffer.data(), size, &got), FsResult::kOk);
  buffer.resize(got);
  return buffer;
}

// Traced: "0123456789" at 0, then "ab" at 4 gives "0123ab6789"; "Z" at 12 leaves bytes 10 and 11
// as zeros, so the length is 13; truncating to 3 leaves "012".
TEST(FileAccessContract, ReadAndWriteAtPositions) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string file = p->scratch() + "\\blocks.bin";
  std::unique_ptr<platform::OpenFile> f;
  // A missing file is kNotFound, a missing folder on its way kPathNotFound, and a failed open
  // leaves the pointer empty.
  EXPECT_EQ(fs.Open(file, OpenMode::kRead, &f), FsResult::kNotFound);
  EXPECT_FALSE(f);
  EXPECT_EQ(fs.Open(p->scratch() + "\\no\\x.bin", OpenMode::kWrite, &f), FsResult::kPathNotFound);
  // Opening for writing creates the file when it is absent.
  ASSERT_EQ(fs.Open(file, OpenMode::kWrite, &f), FsResult::kOk);
  ASSERT_EQ(f->WriteAt(0, "0123456789"), FsResult::kOk);
  ASSERT_EQ(f->WriteAt(4, "ab"), FsResult::kOk);
  ASSERT_EQ(f->WriteAt(12, "Z"), FsResult::kOk);  // the gap reads as zeros
  std::uint64_t length = 0;
  ASSERT_EQ(f->Length(&length), FsResult::kOk);
  EXPECT_EQ(length, 13u);
  EXPECT_EQ(ReadAt(*f, 2, 4), "23ab");
  EXPECT_EQ(ReadAt(*f, 8, 256), std::string("89\0\0Z", 5));  // short at the end
  EXPECT_EQ(ReadAt(*f, 500, 16), "");                         // nothing past it
  ASSERT_EQ(f->Truncate(3), FsResult::kOk);
  ASSERT_EQ(f->Length(&length), FsResult::kOk);
  EXPECT_EQ(length, 3u);
  // The handle is closed first, so ReadAll sees the file without this writer in the way.
  f.reset();

  std::string content;
  ASSERT_EQ(fs.ReadAll(file, &content), FsResult::kOk);
  EXPECT_EQ(content, "012");
  // Opening for writing keeps what is there.
  ASSERT_EQ(fs.Open(file, OpenMode::kWrite, &f), FsResult::kOk);
  EXPECT_EQ(ReadAt(*f, 0, 16), "012");
  f.reset();
  // A read-only open reads from any position, not only from the front.
  ASSERT_EQ(fs.Open(file, OpenMode::kRead, &f), FsResult::kOk);
  EXPECT_EQ(ReadAt(*f, 1, 2), "12");
}

// Front-to-back blocks mixed with jumps, reads with writes, on one handle:
// each call lands where it says, wherever the one before it ended.
TEST(FileAccessContract, EachCallLandsAtItsOwnPosition) {
  // The handle's own position must not leak into any call: every step names its position and must
  // land there.
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string file = p->scratch() + "\\mixed.bin";
  std::unique_ptr<platform::OpenFile> f;
  ASSERT_EQ(fs.Open(file, OpenMode::kWrite, &f), FsResult::kOk);
  // size is used only by reads, which compare the bytes got against data.
  struct Step {
    char op;  // 'w' write, 'r' read `size` bytes (expecting `data`), 't' truncate
    std::uint64_t position;
    std::string data;
    std::size_t size = 0;
  };
  // Traced: after "aXcdefgh", "ij" at 8 makes 10 bytes, "Z" at 12 makes 13 with zeros at 10 and
  // 11, "!" at 13 makes 14; truncating to 3 leaves "aXc", and "D" at 3 gives the final "aXcD".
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
    // Labels any failure with the step's operation and position.
    SCOPED_TRACE(std::string(1, s.op) + " at " + std::to_string(s.position));
    if (s.op == 'w') {
      ASSERT_EQ(f->WriteAt(s.position, s.data), FsResult::kOk);
    } else if (s.op == 't') {
      ASSERT_EQ(f->Truncate(s.position), FsResult::kOk);
    } else {
      // Reads only EXPECT, so a wrong read still lets the later steps run; writes and truncates
      // ASSERT because every later read depends on them.
      EXPECT_EQ(ReadAt(*f, s.position, s.size), s.data);
    }
  }
  f.reset();
  std::string content;
  ASSERT_EQ(fs.ReadAll(file, &content), FsResult::kOk);
  EXPECT_EQ(content, "aXcD");

  // A held file's handle reads what was written, from the front, and writes
  // nothing: the hold keeps the file as it is, itself included.
  std::unique_ptr<platform::OpenFile> held;
  // The whole-file write replaces "aXcD" and hands back a handle that keeps the file as written.
  ASSERT_EQ(fs.WriteAllAndHold(file, "echo ours", &held), FsResult::kOk);
  EXPECT_EQ(ReadAt(*held, 0, 4), "echo");
  EXPECT_EQ(held->WriteAt(0, "ECHO"), FsResult::kAccessDenied);
  EXPECT_EQ(ReadAt(*held, 0, 64), "echo ours");
}

// A file open for writing refuses deletion with kSharingViolation yet still opens for reading; it
// erases only once both handles are closed.
TEST(FileAccessContract, AnOpenFileCannotBeDeletedButCanBeRead) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string file = p->scratch() + "\\open.bin";
  std::unique_ptr<platform::OpenFile> writer, reader;
  ASSERT_EQ(fs.Open(file, OpenMode::kWrite, &writer), FsResult::kOk);
  ASSERT_EQ(writer->WriteAt(0, "data"), FsResult::kOk);
  EXPECT_EQ(fs.EraseFile(file), FsResult::kSharingViolation);
  ASSERT_EQ(fs.Open(file, OpenMode::kRead, &reader), FsResult::kOk);
  EXPECT_EQ(ReadAt(*reader, 0, 4), "data");
  reader.reset();
  writer.reset();
  EXPECT_EQ(fs.EraseFile(file), FsResult::kOk);

  // Read-only files and directories are not opened for writing.
  ASSERT_EQ(fs.WriteAll(file, "x"), FsResult::kOk);
  // Both a read-only file and a directory answer a write open with kAccessDenied; the attribute is
  // cleared afterwards.
  ASSERT_EQ(fs.SetAttributes(file, platform::kAttrReadOnly), FsResult::kOk);
  EXPECT_EQ(fs.Open(file, OpenMode::kWrite, &writer), FsResult::kAccessDenied);
  EXPECT_EQ(fs.Open(p->scratch(), OpenMode::kWrite, &writer), FsResult::kAccessDenied);
  ASSERT_EQ(fs.SetAttributes(file, 0), FsResult::kOk);
}

// Opening for writing never cuts the file short, even a hidden system one: "new" over the first
// three bytes of "an old and longer content" leaves "newold and longer content".
TEST(FileAccessContract, HiddenFilesOpenForWritingKeepTheirContentUntilCut) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string file = p->scratch() + "\\hidden.dll";
  ASSERT_EQ(fs.WriteAll(file, "an old and longer content"), FsResult::kOk);
  ASSERT_EQ(fs.SetAttributes(file, platform::kAttrHidden | platform::kAttrSystem), FsResult::kOk);
  std::unique_ptr<platform::OpenFile> f;
  ASSERT_EQ(fs.Open(file, OpenMode::kWrite, &f), FsResult::kOk);
  ASSERT_EQ(f->WriteAt(0, "new"), FsResult::kOk);
  EXPECT_EQ(ReadAt(*f, 0, 64), "newold and longer content");
  // Only an explicit Truncate drops the old tail; the rewrite keeps the file hidden, as the later
  // check shows.
  ASSERT_EQ(f->Truncate(0), FsResult::kOk);
  ASSERT_EQ(f->WriteAt(0, "new"), FsResult::kOk);
  f.reset();
  std::string content;
  ASSERT_EQ(fs.ReadAll(file, &content), FsResult::kOk);
  EXPECT_EQ(content, "new");
  EXPECT_TRUE(*fs.Attributes(file) & platform::kAttrHidden);
  ASSERT_EQ(fs.SetAttributes(file, 0), FsResult::kOk);
}

// A whole-file copy shortens a longer destination and also creates a new one.
TEST(FileAccessContract, WholeFileCopyReplacesTheDestination) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string s = p->scratch();
  ASSERT_EQ(fs.WriteAll(s + "\\from.exe", "new"), FsResult::kOk);
  ASSERT_EQ(fs.WriteAll(s + "\\to.exe", "a much longer old content"), FsResult::kOk);
  ASSERT_EQ(fs.CopyWholeFile(s + "\\from.exe", s + "\\to.exe"), FsResult::kOk);
  std::string content;
  ASSERT_EQ(fs.ReadAll(s + "\\to.exe", &content), FsResult::kOk);
  EXPECT_EQ(content, "new");
  ASSERT_EQ(fs.CopyWholeFile(s + "\\from.exe", s + "\\fresh.exe"), FsResult::kOk);
  ASSERT_EQ(fs.ReadAll(s + "\\fresh.exe", &content), FsResult::kOk);
  EXPECT_EQ(content, "new");

  // A missing source is kNotFound; the same file under another case is a kSharingViolation; a
  // read-only destination is kAccessDenied.
  EXPECT_EQ(fs.CopyWholeFile(s + "\\absent.exe", s + "\\to.exe"), FsResult::kNotFound);
  EXPECT_EQ(fs.CopyWholeFile(s + "\\from.exe", s + "\\FROM.exe"), FsResult::kSharingViolation);
  ASSERT_EQ(fs.SetAttributes(s + "\\to.exe", platform::kAttrReadOnly), FsResult::kOk);
  EXPECT_EQ(fs.CopyWholeFile(s + "\\from.exe", s + "\\to.exe"), FsResult::kAccessDenied);
  ASSERT_EQ(fs.SetAttributes(s + "\\to.exe", 0), FsResult::kOk);
}

// A directory link lists as a directory with the reparse-point flag, lists the target's entries
// through it, and is erased as itself, leaving the target's file in place.
TEST(FileAccessContract, DirectoryLinksAreRemovedAsLinks) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string s = p->scratch();
  ASSERT_EQ(fs.MakeDirectory(s + "\\target"), FsResult::kOk);
  ASSERT_EQ(fs.WriteAll(s + "\\target\\keep.txt", "keep"), FsResult::kOk);
  ASSERT_EQ(fs.MakeDirectory(s + "\\tree"), FsResult::kOk);
  // Whatever was made before the skip stays under scratch, which belongs to this test alone.
  if (!p->MakeDirectoryLink(s + "\\tree\\link", s + "\\target"))
    GTEST_SKIP() << "no directory links on this platform";

  std::vector<platform::DirectoryEntry> entries;
  ASSERT_EQ(fs.List(s + "\\tree", &entries), FsResult::kOk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "link");
  EXPECT_TRUE(entries[0].attributes & platform::kAttrDirectory);
  EXPECT_TRUE(entries[0].attributes & platform::kAttrReparsePoint);
  // Through the link the target's entries show.
  ASSERT_EQ(fs.List(s + "\\tree\\link", &entries), FsResult::kOk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "keep.txt");

  EXPECT_EQ(fs.EraseDirectory(s + "\\tree\\link"), FsResult::kOk);
  EXPECT_FALSE(fs.Attributes(s + "\\tree\\link"));
  EXPECT_TRUE(fs.FileExists(s + "\\target\\keep.txt"));
  // With the link gone the tree is empty, so erasing it succeeds.
  EXPECT_EQ(fs.EraseDirectory(s + "\\tree"), FsResult::kOk);
}

// A held file refuses every way of changing it, rewriting, opening to write, erasing and copying
// onto, each with kSharingViolation, while reads still succeed.
TEST(FileAccessContract, AHeldFileCanOnlyBeRead) {
  auto p = MakeContractPlatform();
  auto& fs = p->files();
  const std::string file = p->scratch() + "\\held.bat";
  ASSERT_EQ(fs.WriteAll(file, "planted"), FsResult::kOk);
  std::unique_ptr<platform::OpenFile> held, other;
  ASSERT_EQ(fs.WriteAllAndHold(file, "echo ours", &held), FsResult::kOk);
  ASSERT_TRUE(held);
  // Nobody can change what will be started from it...
  EXPECT_EQ(fs.WriteAll(file, "swapped"), FsResult::kSharingViolation);
  EXPECT_EQ(fs.Open(file, OpenMode::kWrite, &other), FsResult::kSharingViolation);
  EXPECT_EQ(fs.EraseFile(file), FsResult::kSharingViolation);
  // A second file under scratch serves as the copy source for the refused copy below.
  ASSERT_EQ(fs.WriteAll(p->scratch() + "\\other.bat", "swapped"), FsResult::kOk);
  EXPECT_EQ(fs.CopyWholeFile(p->scratch() + "\\other.bat", file), FsResult::kSharingViolation);
  // ...but it can be read, which is all that starting it needs.
  std::string content;
  ASSERT_EQ(fs.ReadAll(file, &content), FsResult::kOk);
  EXPECT_EQ(content, "echo ours");
  ASSERT_EQ(fs.Open(file, OpenMode::kRead, &other), FsResult::kOk);
  other.reset();
  held.reset();
  // Once both handles are closed, the file is free to rewrite again.
  EXPECT_EQ(fs.WriteAll(file, "later"), FsResult::kOk);
  // A hidden file under that name is not replaced, held or not.
  ASSERT_EQ(fs.SetAttributes(file, platform::kAttrHidden), FsResult::kOk);
  // A hidden file under the name is refused with kAccessDenied, and the pointer stays empty.
  EXPECT_EQ(fs.WriteAllAndHold(file, "x", &held), FsResult::kAccessDenied);
  EXPECT_FALSE(held);
  ASSERT_EQ(fs.SetAttributes(file, platform::kAttrNormal), FsResult::kOk);
}

// The handle calls, as setup's worker makes them.
using platform::FileHandle;
using platform::kNoFile;
using Bytes = std::vector<unsigned char>;

// SetUp gives each test a fresh platform, so nothing carries over between tests in this fixture.
class HandleAccessContract : public ::testing::Test {
 protected:
  void SetUp() override { p = MakeContractPlatform(); }
  platform::FileSystem& files() { return p->files(); }
  std::string path(const std::string& name) { return p->scratch() + "\\" + name; }
  // A name exists when attributes can be read for it, file or directory alike.
  bool exists(const std::string& name) { return files().Attributes(path(name)).has_value(); }
  void mark(const std::string& name, std::uint32_t attributes) {
    ASSERT_EQ(files().SetAttributes(path(name), attributes), FsResult::kOk) << name;
  }

  // Creates or replaces the file through the handle calls; an empty content skips the write, so a
  // zero-length file is still created. An ASSERT here leaves only this helper.
  void put(const std::string& name, const Bytes& content) {
    FileHandle f = kNoFile;
    ASSERT_EQ(files().CreateSharingWrites(path(name).c_str(), &f), FsResult::kOk) << name;
    if (!content.empty()) {
      ASSERT_EQ(files().WriteOn(f, content.data(), content.size()), FsResult::kOk);
    }
    files().Close(f);
  }
  // A failed open returns {'?'}, so a comparison with the expected content fails visibly instead
  // of passing as empty; the buffer is ten bytes larger than the file to check that a read past
  // the end returns only what is there.
  Bytes get(const std::string& name) {
    FileHandle f = kNoFile;
    if (files().OpenSharingReads(path(name).c_str(), &f) != FsResult::kOk) return Bytes{'?'};
    std::uint64_t size = 0;
    EXPECT_EQ(files().SizeOf(f, &size), FsResult::kOk);
    Bytes content(static_cast<size_t>(size) + 10);
    std::size_t got = 0;
    EXPECT_EQ(files().ReadOn(f, content.data(), content.size(), &got), FsResult::kOk);
    EXPECT_EQ(size, got) << "a read past the end returns what is there";
    files().Close(f);
    content.resize(got);
    return content;
  }

  std::unique_ptr<ContractPlatform> p;
};

// "A.TXT" names the same file as "a.txt", so the second put replaces the 5000 bytes with two.
TEST_F(HandleAccessContract, CreateReplacesAndNamesIgnoreCase) {
  put("a.txt", Bytes(5000, 'a'));
  put("A.TXT", Bytes{'b', 'c'});
  EXPECT_EQ((Bytes{'b', 'c'}), get("a.txt")) << "created anew: the old content is gone";
  put("empty.bin", Bytes());
  EXPECT_TRUE(get("empty.bin").empty());
  FileHandle f = kNoFile;
  EXPECT_EQ(files().OpenSharingReads(path("missing.txt").c_str(), &f), FsResult::kNotFound) << "absent is not held";
  EXPECT_EQ(files().CreateSharingWrites(path("no such folder\\x.txt").c_str(), &f), FsResult::kPathNotFound);
}

// A read-only file cannot be erased and keeps its content; the create and copy-onto checks run
// only where the platform enforces read-only on create.
TEST_F(HandleAccessContract, ReadOnlyFilesCannotBeReplacedOrDeleted) {
  put("locked.ini", Bytes{'o', 'l', 'd'});
  mark("locked.ini", platform::kAttrReadOnly);
  EXPECT_NE(files().Erase(path("locked.ini").c_str()), FsResult::kOk);
  EXPECT_EQ((Bytes{'o', 'l', 'd'}), get("locked.ini"));
  if (!p->EnforcesReadOnlyOnCreate()) {
    GTEST_SKIP() << "this platform lets a read-only file be created anew (Wine run by root)";
  }
  FileHandle f = kNoFile;
  EXPECT_NE(files().CreateSharingWrites(path("locked.ini").c_str(), &f), FsResult::kOk);
  EXPECT_EQ((Bytes{'o', 'l', 'd'}), get("locked.ini"));
  put("target.ini", Bytes{'t'});
  mark("target.ini", platform::kAttrReadOnly);
  EXPECT_NE(files().CopyOnto(path("locked.ini").c_str(), path("target.ini").c_str()), FsResult::kOk);
  // Clears both marks so the files are ordinary again before the test ends.
  mark("locked.ini", 0);
  mark("target.ini", 0);
}

// Hidden and system files are each refused a create anew and a copy onto them, yet erase like any
// file.
TEST_F(HandleAccessContract, HiddenAndSystemFilesAreNotReplacedButCanBeDeleted) {
  struct Case {
    const char* name;
    std::uint32_t attributes;
  } cases[] = {{"hidden.ini", platform::kAttrHidden}, {"system.ini", platform::kAttrSystem}};
  put("source.ini", Bytes{'n', 'e', 'w'});
  for (const Case& c : cases) {
    put(c.name, Bytes{'o', 'l', 'd'});
    mark(c.name, c.attributes);
    FileHandle replaced = kNoFile;
    EXPECT_NE(files().CreateSharingWrites(path(c.name).c_str(), &replaced), FsResult::kOk)
        << c.name << ": not created anew";
    // A handle handed out despite the failure is closed so it does not hold the file for the erase
    // below.
    if (replaced != kNoFile) files().Close(replaced);
    EXPECT_NE(files().CopyOnto(path("source.ini").c_str(), path(c.name).c_str()), FsResult::kOk)
        << c.name << ": not copied onto";
    EXPECT_EQ((Bytes{'o', 'l', 'd'}), get(c.name)) << c.name;
    EXPECT_EQ(files().Erase(path(c.name).c_str()), FsResult::kOk) << c.name << ": but deleted like any file";
    EXPECT_FALSE(exists(c.name)) << c.name;
  }
}

// A file open through OpenSharingReads can be read and copied from by others, but not created
// anew, copied onto under any spelling, or erased, through either the handle calls or the OpenFile
// ones.
TEST_F(HandleAccessContract, FileOpenForReadingCanOnlyBeRead) {
  put("held.exe", Bytes{'M', 'Z', 1});
  put("other.exe", Bytes{'M', 'Z', 2});
  FileHandle held = kNoFile;
  ASSERT_EQ(files().OpenSharingReads(path("held.exe").c_str(), &held), FsResult::kOk);
  FileHandle f = kNoFile;
  EXPECT_NE(files().CreateSharingWrites(path("held.exe").c_str(), &f), FsResult::kOk) << "not written";
  EXPECT_NE(files().CopyOnto(path("other.exe").c_str(), path("HELD.EXE").c_str()), FsResult::kOk) << "not replaced";
  EXPECT_NE(files().Erase(path("held.exe").c_str()), FsResult::kOk) << "not deleted";
  EXPECT_EQ((Bytes{'M', 'Z', 1}), get("held.exe")) << "but read by another open";
  EXPECT_EQ(files().CopyOnto(path("held.exe").c_str(), path("copy.exe").c_str()), FsResult::kOk) << "and copied from";
  // As the wizard reads and copies the files it holds, and as others would change them.
  std::unique_ptr<platform::OpenFile> reader;
  EXPECT_EQ(files().Open(path("held.exe"), OpenMode::kRead, &reader), FsResult::kOk) << "opened to read";
  reader.reset();
  EXPECT_EQ(files().CopyWholeFile(path("held.exe"), path("whole.exe")), FsResult::kOk) << "copied whole";
  EXPECT_NE(files().Open(path("held.exe"), OpenMode::kWrite, &reader), FsResult::kOk) << "not opened to write";
  EXPECT_NE(files().WriteAll(path("held.exe"), "theirs"), FsResult::kOk) << "not rewritten";
  EXPECT_NE(files().CopyWholeFile(path("other.exe"), path("held.exe")), FsResult::kOk) << "not copied onto";
  EXPECT_NE(files().EraseFile(path("held.exe")), FsResult::kOk) << "not erased";
  EXPECT_EQ((Bytes{'M', 'Z', 1}), get("whole.exe"));
  unsigned char first = 0;
  std::size_t got = 0;
  // The hold's own position is still at the front after the other opens, so its first byte is 'M'.
  EXPECT_EQ(files().ReadOn(held, &first, 1, &got), FsResult::kOk);
  EXPECT_EQ(1u, got);
  EXPECT_EQ('M', first);
  files().Close(held);
  EXPECT_EQ(files().Erase(path("held.exe").c_str()), FsResult::kOk) << "closed, it is free again";

  // A file being written is not read behind the writer's back either.
  FileHandle writing = kNoFile;
  // A handle from CreateSharingWrites keeps other opens from reading the file with
  // kSharingViolation, and from erasing it, until it is closed.
  ASSERT_EQ(files().CreateSharingWrites(path("other.exe").c_str(), &writing), FsResult::kOk);
  EXPECT_EQ(files().OpenSharingReads(path("other.exe").c_str(), &f), FsResult::kSharingViolation)
      << "held by another handle";
  EXPECT_NE(files().Erase(path("other.exe").c_str()), FsResult::kOk);
  files().Close(writing);
  FileHandle reopened = kNoFile;
  EXPECT_EQ(files().OpenSharingReads(path("other.exe").c_str(), &reopened), FsResult::kOk);
  if (reopened != kNoFile) files().Close(reopened);
}

// A file this program wrote, held to be checked: like any file open for
// reading it is nobody else's to change but anyone's to read, and its times
// can still be set through the hold.
TEST_F(HandleAccessContract, FileHeldWithItsTimesCanOnlyBeReadButItsTimesSet) {
  // The hold from OpenSharingReadsWithTimes still lets another open read the file but denies
  // writes, including through itself.
  put("checked.exe", Bytes{'M', 'Z', 3});
  FileHandle held = kNoFile;
  ASSERT_EQ(files().OpenSharingReadsWithTimes(path("checked.exe").c_str(), &held), FsResult::kOk);
  FileHandle f = kNoFile;
  EXPECT_NE(files().CreateSharingWrites(path("checked.exe").c_str(), &f), FsResult::kOk) << "not written";
  EXPECT_NE(files().Erase(path("checked.exe").c_str()), FsResult::kOk) << "not deleted";
  ASSERT_EQ(files().OpenSharingReads(path("checked.exe").c_str(), &f), FsResult::kOk) << "but read, as starting it needs";
  files().Close(f);
  unsigned char byte = 0;
  std::size_t got = 0;
  EXPECT_EQ(files().ReadOn(held, &byte, 1, &got), FsResult::kOk);
  EXPECT_EQ('M', byte);
  EXPECT_EQ(files().WriteOn(held, &byte, 1), FsResult::kAccessDenied) << "its bytes are not the hold's to write";
  // After the reading, as a check sets them back.
  const std::uint64_t write = 127290600000000000ull, access = 127290700000000000ull;
  // Only lastWrite and lastAccess are checked, and only after the hold is closed, so closing must
  // not replace the times set through it.
  EXPECT_EQ(files().SetTimes(held, {write - 5, access, write}), FsResult::kOk);
  files().Close(held);
  EXPECT_EQ(write, p->StoredTimes(path("checked.exe")).lastWrite);
  EXPECT_EQ(access, p->StoredTimes(path("checked.exe")).lastAccess);
  // A missing file is kNotFound for this open too.
  EXPECT_EQ(files().OpenSharingReadsWithTimes(path("missing.exe").c_str(), &held), FsResult::kNotFound);
}

// A file held from its creation: what is read back through the handle is what
// was written through it, since no other open may write, replace or delete
// it meanwhile; the name's earlier file is replaced as by any create.
TEST_F(HandleAccessContract, HeldFileReadsBackWhatWasWrittenAndIsNobodyElsesToChange) {
  // CreateHeld replaces the 3000-byte file; reading back 14 bytes after Rewind yields exactly the
  // 4 written, so nothing of the old content remains.
  put("packed.tmp", Bytes(3000, 'x'));
  put("other.tmp", Bytes{'o'});
  FileHandle held = kNoFile;
  ASSERT_EQ(files().CreateHeld(path("packed.tmp").c_str(), &held), FsResult::kOk);
  const Bytes ours{'o', 'u', 'r', 's'};
  ASSERT_EQ(files().WriteOn(held, ours.data(), ours.size()), FsResult::kOk);
  FileHandle f = kNoFile;
  // Each of these would change the file behind the hold, and each must fail while it is open.
  EXPECT_NE(files().CreateSharingWrites(path("packed.tmp").c_str(), &f), FsResult::kOk) << "not written";
  EXPECT_NE(files().WriteAll(path("packed.tmp"), "theirs"), FsResult::kOk) << "not rewritten";
  EXPECT_NE(files().CopyOnto(path("other.tmp").c_str(), path("packed.tmp").c_str()), FsResult::kOk) << "not replaced";
  EXPECT_NE(files().Erase(path("packed.tmp").c_str()), FsResult::kOk) << "not deleted";
  ASSERT_EQ(files().Rewind(held), FsResult::kOk);
  Bytes back(ours.size() + 10);
  std::size_t got = 0;
  EXPECT_EQ(files().ReadOn(held, back.data(), back.size(), &got), FsResult::kOk);
  back.resize(got);
  EXPECT_EQ(ours, back) << "from the start, and only what was written";
  files().Close(held);
  EXPECT_EQ(ours, get("packed.tmp"));
  EXPECT_EQ(files().Erase(path("packed.tmp").c_str()), FsResult::kOk) << "closed, it is free again";

  put("hidden.tmp", Bytes{'h'});
  mark("hidden.tmp", platform::kAttrHidden);
  // CreateHeld refuses a hidden file's name and leaves its single byte in place.
  EXPECT_NE(files().CreateHeld(path("hidden.tmp").c_str(), &f), FsResult::kOk) << "not created over a hidden file";
  EXPECT_EQ((Bytes{'h'}), get("hidden.tmp"));
}

// CopyOnto replaces a 100-byte target with three bytes, fails onto the same file under another
// case or from a missing source, and leaves the source intact; a second erase of a gone file
// fails.
TEST_F(HandleAccessContract, EraseAndCopy) {
  put("one.dat", Bytes{1, 2, 3});
  put("two.dat", Bytes(100, 9));
  EXPECT_EQ(files().CopyOnto(path("one.dat").c_str(), path("two.dat").c_str()), FsResult::kOk)
      << "replaces an existing target";
  EXPECT_EQ((Bytes{1, 2, 3}), get("two.dat"));
  EXPECT_NE(files().CopyOnto(path("one.dat").c_str(), path("ONE.dat").c_str()), FsResult::kOk) << "onto itself fails";
  EXPECT_EQ((Bytes{1, 2, 3}), get("one.dat")) << "and leaves the file alone";
  EXPECT_NE(files().CopyOnto(path("none.dat").c_str(), path("three.dat").c_str()), FsResult::kOk);
  EXPECT_EQ(files().Erase(path("one.dat").c_str()), FsResult::kOk);
  EXPECT_FALSE(exists("one.dat"));
  EXPECT_NE(files().Erase(path("one.dat").c_str()), FsResult::kOk);
}

// One directory is the same however it is spelled; a sibling, its parent, a
// file or a missing directory is not.
TEST_F(HandleAccessContract, ADirectoryIsKnownByIdentityNotBySpelling) {
  const std::string dir = path("Folder"), sibling = path("Folder2");
  ASSERT_EQ(files().MakeDirectory(dir), FsResult::kOk);
  ASSERT_EQ(files().MakeDirectory(sibling), FsResult::kOk);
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
  // Each pair is checked both ways, so SameDirectory must answer the same whichever argument comes
  // first.
  for (const Case& c : cases) {
    EXPECT_EQ(c.same, files().SameDirectory(c.first.c_str(), c.second.c_str())) << c.first << " / " << c.second;
    EXPECT_EQ(c.same, files().SameDirectory(c.second.c_str(), c.first.c_str())) << c.second << " / " << c.first;
  }

  std::string drive;
  // The mapped drive's root is scratch itself, so "drive\Folder" is dir and the root is not.
  if (!p->MapDrive(p->scratch(), &drive)) GTEST_SKIP() << "no drive letter can be mapped here";
  EXPECT_TRUE(files().SameDirectory((drive + "\\Folder").c_str(), dir.c_str()));
  EXPECT_TRUE(files().SameDirectory((drive + "\\").c_str(), p->scratch().c_str()));
  EXPECT_FALSE(files().SameDirectory((drive + "\\Folder2").c_str(), dir.c_str()));
  EXPECT_FALSE(files().SameDirectory((drive + "\\").c_str(), dir.c_str()));
}

TEST_F(HandleAccessContract, StoredTimesReadBack) {
  const std::uint64_t write = 127290600000000000ull, access = 127290700000000000ull;
  FileHandle f = kNoFile;
  ASSERT_EQ(files().CreateSharingWrites(path("timed.txt").c_str(), &f), FsResult::kOk);
  unsigned char byte = 'x';
  // The write's result is not checked; only the times set afterwards through this handle matter.
  files().WriteOn(f, &byte, 1);
  EXPECT_EQ(files().SetTimes(f, {write - 5, access, write}), FsResult::kOk);
  files().Close(f);
  EXPECT_EQ(write, p->StoredTimes(path("timed.txt")).lastWrite);
  EXPECT_EQ(access, p->StoredTimes(path("timed.txt")).lastAccess);
}

}  // namespace
