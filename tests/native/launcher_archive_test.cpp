/*
 * Tests the launcher's payload archive and the name and path checks around it. BuildArchive writes
 * a 4-byte entry count, then one 296-byte record per file, then every file's bytes back to back.
 * ReadArchive parses that layout into an ArchiveListing, with entries, data offsets, repeated
 * names and trailing bytes, or refuses it with an error text. A table of damaged archives pins
 * down the text for each damage. CheckEntryName judges a record's name field by the characters of
 * a given code page. ComparablePath folds a path only where that code page's lead bytes allow it.
 */
#include <gtest/gtest.h>

#include "launcher_test_payloads.h"
#include "payload_archive.h"
#include "tests/support/code_page_names.h"

namespace launcher {
namespace {

using testing::bytesOf;
using testing::patchEntry;
using testing::patchName;
using testing::sampleFiles;

// 1484 is 4 + 5 * 296: the count word plus five records. The file data starts right after the
// record table.
TEST(PayloadArchive, FiveEntriesPutTheFirstFilesBytesAtOffset1484) {
  std::vector<ArchiveFile> files = sampleFiles(5);
  std::vector<unsigned char> archive = BuildArchive(files);
  EXPECT_EQ(1484u, DataStart(5));
  // This guard keeps the memcmp below from reading past the end of the archive.
  ASSERT_GT(archive.size(), 1484u + files[0].data.size());
  EXPECT_EQ(5u, ReadU32(archive.data()));
  EXPECT_EQ(0, std::memcmp(archive.data() + 1484, files[0].data.data(), files[0].data.size()));

  // The archive is exactly the table plus the files' bytes, with no padding between files.
  size_t total = 1484;
  for (const ArchiveFile& f : files) total += f.data.size();
  EXPECT_EQ(total, archive.size());

  // Record 3 byte for byte: index, the three times low word first, sizeHigh 0,
  // sizeLow, the zero-padded name.
  const unsigned char* r = archive.data() + 4 + 3 * 296;
  EXPECT_EQ(3u, ReadU32(r));
  EXPECT_EQ(static_cast<uint32_t>(files[3].creationTime), ReadU32(r + 4));
  EXPECT_EQ(static_cast<uint32_t>(files[3].creationTime >> 32), ReadU32(r + 8));
  EXPECT_EQ(static_cast<uint32_t>(files[3].lastAccessTime), ReadU32(r + 12));
  // Only the low words of the access and write times are checked here. Their high words sit at 16
  // and 24.
  EXPECT_EQ(static_cast<uint32_t>(files[3].lastWriteTime), ReadU32(r + 20));
  EXPECT_EQ(0u, ReadU32(r + 28));
  EXPECT_EQ(files[3].data.size(), ReadU32(r + 32));
  EXPECT_EQ(files[3].name, std::string(reinterpret_cast<const char*>(r + 36)));
  // Every byte after the name is zero, so the field reads as a NUL-terminated string.
  for (size_t i = 36 + files[3].name.size(); i < 296; ++i) ASSERT_EQ(0, r[i]) << i;

  ArchiveListing listing;
  std::string error;
  ASSERT_TRUE(ReadArchive(archive.data(), archive.size(), &listing, &error)) << error;
  ASSERT_EQ(5u, listing.entries.size());
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(files[i].name, EntryName(listing.entries[i]));
    EXPECT_EQ(files[i].lastWriteTime, listing.entries[i].lastWriteTime);
  }
  // Each offset is where that file's data begins. The second follows the first with no gap.
  EXPECT_EQ(1484u, listing.offsets[0]);
  EXPECT_EQ(1484u + files[0].data.size(), listing.offsets[1]);
  // An archive exactly as BuildArchive wrote it has nothing after the last file's data.
  EXPECT_EQ(0u, listing.trailingBytes);
}

// The first argument is the byte length and the second the entry count. No entries need only the
// 4-byte count, so 4 bytes fit and 3 do not. One entry needs 4 + 296 = 300 bytes.
TEST(PayloadArchive, TableFitIsComputedWithoutOverflow) {
  EXPECT_TRUE(EntryTableFits(4, 0));
  EXPECT_FALSE(EntryTableFits(3, 0));
  EXPECT_TRUE(EntryTableFits(300, 1));
  EXPECT_FALSE(EntryTableFits(299, 1));
  // 296 * count wraps to a small number in 32 bits for these counts.
  EXPECT_FALSE(EntryTableFits(1000, 0xFFFFFFFFu));
  // Reduced to 32 bits, 4 + 296 * 14510519 would be 124, below 1000. The refusal shows the product
  // is taken in a wider type.
  EXPECT_FALSE(EntryTableFits(1000, 14510519u));  // 296 * 14510519 = 2^32 + 120
  // DataStart returns a value wider than 32 bits: for the largest count it is 4 + 296 * (2^32 -
  // 1).
  EXPECT_EQ(4ull + 296ull * 0xFFFFFFFFull, DataStart(0xFFFFFFFFu));
}

// One row of the table: damage edits a well-formed three-file archive in place.
struct MalformedCase {
  const char* label;
  void (*damage)(std::vector<unsigned char>&);
  const char* expectedError;  // substring; nullptr when the archive is accepted
};

class ReaderRefuses : public ::testing::TestWithParam<MalformedCase> {};

// Every row starts from the same fresh archive, so each case shows the effect of one damage alone.
TEST_P(ReaderRefuses, MalformedArchive) {
  std::vector<unsigned char> archive = BuildArchive(sampleFiles(3));
  GetParam().damage(archive);
  ArchiveListing listing;
  std::string error;
  bool ok = ReadArchive(archive.data(), archive.size(), &listing, &error);
  if (GetParam().expectedError == nullptr) {
    EXPECT_TRUE(ok) << error;
  } else {
    EXPECT_FALSE(ok);
    // The expected text is matched as a substring, so the error may carry more detail around it.
    EXPECT_NE(std::string::npos, error.find(GetParam().expectedError)) << error;
  }
}

// Two rows are accepted. An archive of just a zero count is an empty archive, and extra bytes
// after the data are only counted. In sizesWrap, the last entry's size makes the 32-bit data end
// wrap, and it must still read as past the end. In noNul, a 260-character name fills the whole
// field with no terminator.
const MalformedCase kMalformed[] = {
    {"count0", [](std::vector<unsigned char>& a) { a.assign(4, 0); }, nullptr},
    {"empty", [](std::vector<unsigned char>& a) { a.clear(); }, "empty"},
    {"shorterThanCount", [](std::vector<unsigned char>& a) { a.resize(3); }, "too short"},
    {"tableDoesNotFit", [](std::vector<unsigned char>& a) { WriteU32(a.data(), 1000); }, "does not fit"},
    {"countWraps", [](std::vector<unsigned char>& a) { WriteU32(a.data(), 14510519u); }, "does not fit"},
    {"sizeLow0", [](std::vector<unsigned char>& a) { patchEntry(a, 1, testing::kSizeLowField, 0); }, "size is 0"},
    {"sizeHighSet", [](std::vector<unsigned char>& a) { patchEntry(a, 1, testing::kSizeHighField, 1); }, "4 GiB"},
    {"dataPastEnd", [](std::vector<unsigned char>& a) { a.resize(a.size() - 1); }, "past the end"},
    {"sizesWrap", [](std::vector<unsigned char>& a) { patchEntry(a, 2, testing::kSizeLowField, 0xFFFFFFFFu); },
     "past the end"},
    {"trailingBytes", [](std::vector<unsigned char>& a) { a.push_back(0x55); }, nullptr},
    {"backslash", [](std::vector<unsigned char>& a) { patchName(a, 0, "..\\evil.exe"); }, "directory part"},
    {"slash", [](std::vector<unsigned char>& a) { patchName(a, 0, "sub/evil.exe"); }, "directory part"},
    {"drive", [](std::vector<unsigned char>& a) { patchName(a, 0, "C:evil.exe"); }, "colon"},
    {"stream", [](std::vector<unsigned char>& a) { patchName(a, 0, "a.txt:hidden"); }, "colon"},
    {"dot", [](std::vector<unsigned char>& a) { patchName(a, 0, "."); }, "\".\""},
    {"dotdot", [](std::vector<unsigned char>& a) { patchName(a, 0, ".."); }, "\".\""},
    {"emptyName", [](std::vector<unsigned char>& a) { patchName(a, 0, ""); }, "empty"},
    {"noNul", [](std::vector<unsigned char>& a) { patchName(a, 0, std::string(260, 'n')); }, "NUL"},
    {"device", [](std::vector<unsigned char>& a) { patchName(a, 1, "Com1.dat"); }, "device"},
    {"trailingDot", [](std::vector<unsigned char>& a) { patchName(a, 0, "trampo.exe."); }, "ends in"},
};

// The name generator gives each instantiated case its label, so a failure names the damage.
INSTANTIATE_TEST_SUITE_P(Table, ReaderRefuses, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<MalformedCase>& p) { return p.param.label; });

// Renaming files[2] makes its name count as a repeat of an earlier entry. Both the repeat and the
// seven extra bytes are reported while ReadArchive still returns true.
TEST(PayloadArchive, RepeatedNamesAndTrailingBytesAreReportedNotRefused) {
  std::vector<ArchiveFile> files = sampleFiles(3);
  files[2].name = "TRAMPO.EXE";
  std::vector<unsigned char> archive = BuildArchive(files);
  archive.insert(archive.end(), 7, 0xEE);
  ArchiveListing listing;
  std::string error;
  ASSERT_TRUE(ReadArchive(archive.data(), archive.size(), &listing, &error)) << error;
  EXPECT_EQ(std::vector<std::string>{"TRAMPO.EXE"}, listing.repeatedNames);
  EXPECT_EQ(7u, listing.trailingBytes);
}

TEST(PayloadArchive, JoinedPathsStopAt259Characters) {
  std::string out;
  std::string dir(250, 'd');
  // 250 + 1 + 8 = 259 characters is accepted; the next join, at 260, is refused.
  EXPECT_TRUE(JoinPath(&out, dir, "\\", std::string(8, 'n')));  // 259
  EXPECT_EQ(259u, out.size());
  EXPECT_FALSE(JoinPath(&out, dir, "\\", std::string(9, 'n')));  // 260
  // out still holds the 259-character result of the earlier join.
  EXPECT_EQ(259u, out.size()) << "a refused join leaves the output alone";
}

// Windows opens a device for these whatever the directory and the extension,
// or writes another name than the one given.
TEST(PayloadArchive, DeviceNamesAndTrailingDotsOrBlanksAreRefused) {
  // Case does not matter, nor does an extension or blanks before it. Digits 0 to 9, the
  // superscript-digit bytes and CONIN$/CONOUT$ all count as device names.
  const char* devices[] = {"CON", "con", "PRN", "aux", "NUL", "nul.txt", "Com1.dat", "COM9", "lpt1", "LPT9.x.y",
                           "com0", "LPT0.txt", "CONIN$", "conout$", "conin$.log", "con .txt", "nul  ",
                           "COM\xB9", "com\xB2.txt", "COM\xB3", "LPT\xB9", "lpt\xB2", "LPT\xB3.dat"};
  for (const char* name : devices) {
    // The field is zero-filled as in an archive record, so the name ends in NUL inside it.
    unsigned char field[kNameSize] = {};
    std::memcpy(field, name, std::strlen(name));
    EXPECT_EQ(NameCheck::DeviceName, CheckEntryName(field, NameCharacters::AnyCodePage())) << name;
  }
  // Any final dot or blank is refused, even in names made only of dots, or of dots and blanks.
  const char* trailing[] = {"trampo.exe.", "trampo.exe ", "a.", "...", "x..", "name. ", "readme. ."};
  for (const char* name : trailing) {
    unsigned char field[kNameSize] = {};
    std::memcpy(field, name, std::strlen(name));
    EXPECT_EQ(NameCheck::TrailingDotOrBlank, CheckEntryName(field, NameCharacters::AnyCodePage())) << name;
  }
}

// Windows reads a name in the ANSI code page in force before it looks for a
// device or a folder part: "COM¹" is a device however the code page spells
// "¹", and in 932 "ソ" (0x83 0x5C) is one character, no "\".
TEST(PayloadArchive, NamesAreCheckedByTheCharactersOfTheCodePage) {
  // The expected verdict of the same bytes under each of three code pages.
  struct Case {
    const char* name;
    NameCheck cp1252, utf8, cp932;
  };
  const NameCheck ok = NameCheck::Ok, device = NameCheck::DeviceName, folder = NameCheck::DirectoryPart;
  // A byte pair after COM or LPT is a device only in the UTF-8 column, and the single byte only in
  // 1252. Bytes 0x83 0x5C are a folder part except in 932, which reads them as one character. In
  // 932 a real "\" after them is still a folder part.
  const Case cases[] = {
      {"COM\xB9.txt", device, ok, ok},  // in 932 0xB9 is a half-width katakana
      {"lpt\xB2", device, ok, ok},
      {"COM\xC2\xB9.txt", ok, device, ok},
      {"LPT\xC2\xB3 .x", ok, device, ok},
      {"com\xC2\xB2", ok, device, ok},
      {"COM\xC2\xB4", ok, ok, ok},  // an acute accent, no digit
      {"COM1.txt", device, device, device},
      {"\x83\x5C.txt", folder, folder, ok},
      {"a\x83\x5C", folder, folder, ok},
      {"\x83\x5C\\b", folder, folder, folder},
      {"\x83/", folder, folder, folder},  // "/", ":", "." and " " are never second bytes
      {"\x83:x", NameCheck::Colon, NameCheck::Colon, NameCheck::Colon},
      {"x\x83.", NameCheck::TrailingDotOrBlank, NameCheck::TrailingDotOrBlank, NameCheck::TrailingDotOrBlank},
      {"\x83\x5C.", folder, folder, NameCheck::TrailingDotOrBlank},
      {"con\x83\x5C", folder, folder, ok},
  };
  for (const Case& c : cases) {
    unsigned char field[kNameSize] = {};
    std::memcpy(field, c.name, std::strlen(c.name));
    // 65001 is UTF-8. The pairs follow the order of the Case fields.
    const std::pair<unsigned, NameCheck> columns[] = {{1252, c.cp1252}, {65001, c.utf8}, {932, c.cp932}};
    for (const auto& [codePage, expected] : columns) {
      EXPECT_EQ(expected, CheckEntryName(field, quillon::testing::CodePageCharacters(codePage)))
          << codePage << " " << c.name;
    }
    // What any of them refuses, the packer's check refuses.
    if (c.cp1252 != ok || c.utf8 != ok || c.cp932 != ok) {
      // AnyCodePage must be at least as strict as every single code page.
      EXPECT_NE(ok, CheckEntryName(field, NameCharacters::AnyCodePage())) << c.name;
    }
  }
}

TEST(PayloadArchive, PlainNamesPassTheNameCheck) {
  // Near misses pass: a device name with more letters or digits, a device name as the extension,
  // or no digit at all. Leading dots pass too.
  for (const char* name : {"trampo.exe", "a", "name with blanks.txt", "..x", "\xC4pfel.txt", "console.txt",
                           "com10.dat", "lpt.txt", "nul_", "auxiliary", "x.con", "conin", "com1x.txt", "COM\xB4",
                           ".profile"}) {
    unsigned char field[kNameSize] = {};
    std::memcpy(field, name, std::strlen(name));
    EXPECT_EQ(NameCheck::Ok, CheckEntryName(field, NameCharacters::AnyCodePage())) << name;
  }
  // 259 characters and the NUL fill all kNameSize bytes of the field.
  unsigned char full[kNameSize];
  std::memset(full, 'a', sizeof full);
  full[259] = 0;
  EXPECT_EQ(NameCheck::Ok, CheckEntryName(full, NameCharacters::AnyCodePage())) << "259 characters and the NUL fill the field";
}

// Paths compare as Windows reads them in the ANSI code page: in 932 "ヂ" is
// 0x83 0x61 and "ア" 0x83 0x41 (a trail byte in "a".."z" is no letter to fold),
// and "ソ" is 0x83 0x5C (its 0x5C no separator to merge with the next).
TEST(ComparablePath, ReadByTheCodePagesCharacters) {
  struct Case {
    unsigned codePage;
    const char* path;
    const char* comparable;
  };
  // Letters are upper-cased, "/" becomes "\" and repeated separators merge, while a leading "\\"
  // and a trailing "\" stay. A byte after a lead byte is copied unchanged, even "/" or "\". In
  // 1252, where 0x83 is no lead byte, the "a" after it is upper-cased.
  const Case cases[] = {
      {1252, "c:/x//y\\z\\", "C:\\X\\Y\\Z\\"},
      {1252, "\\\\srv\\x", "\\\\SRV\\X"},
      {1252, "d:\\\xE9\x61\x83\x61", "D:\\\xE9\x41\x83\x41"},
      {932, "d:\\t\\\x83\x61", "D:\\T\\\x83\x61"},
      {932, "d:\\\x83\x5C\\\\x", "D:\\\x83\x5C\\X"},
      {932, "d:\\\x83/x", "D:\\\x83/X"},
      {65001, "d:\\\xE3\x82\xBD\x61//b", "D:\\\xE3\x82\xBD\x41\\B"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComparablePath(c.path, platform::LeadBytes::OfCodePage(c.codePage)), c.comparable)
        << c.codePage << " " << c.path;
  const auto cp932 = platform::LeadBytes::OfCodePage(932);
  // These two 932 characters differ only in a trail byte in "a".."z". Folding that byte would make
  // them compare equal.
  EXPECT_NE(ComparablePath("D:\\\x83\x61", cp932), ComparablePath("D:\\\x83\x41", cp932));
}

}  // namespace
}  // namespace launcher
