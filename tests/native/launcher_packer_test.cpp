/*
 * Tests the packer's side. It covers reading and rewriting the resource tree of a PE image and
 * moving .reloc and what follows when resources grow. It also covers refusing damaged or
 * unrewritable layouts, checking base relocations across a rewrite, and the zlib payload codec.
 * Finally it turns input files into ArchiveFile entries with checked names and clamped times.
 * Images come from makeImage, and the tests rely on its layout: code at raw 0x400, resources at
 * RVA 0x2000, .reloc at VA 0x3000 and raw 0x800, and symbols from 0xA00 to the end. A rewrite that
 * is refused must leave the image byte for byte as it was.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "package_inputs.h"
#include "payload_codec.h"
#include "pe_relocations.h"
#include "pe_resources.h"
#include "tests/support/test_pe_image.h"

namespace packer {
namespace {

using Bytes = std::vector<unsigned char>;

// The tree maps type, then name, then language. Besides the payload it holds several ID types, a
// named entry in two languages, and one leaf with code page 1252, so a round trip has every key
// kind to keep.
ResourceTree sampleTree(size_t payloadSize) {
  ResourceTree tree;
  Bytes payload(payloadSize);
  for (size_t i = 0; i < payloadSize; ++i) payload[i] = static_cast<unsigned char>(i * 31 + 1);
  tree[PayloadType()][PayloadName()][kPayloadLanguage].bytes = payload;
  tree[ResourceKey::FromId(3)][ResourceKey::FromId(1)][1033].bytes = Bytes(40, 0x11);
  tree[ResourceKey::FromId(3)][ResourceKey::FromId(2)][1033].bytes = Bytes(3, 0x22);
  tree[ResourceKey::FromId(14)][ResourceKey::FromId(1000)][1033].bytes = Bytes(20, 0x33);
  tree[ResourceKey::FromId(5)][ResourceKey::FromName("NAMED")][1031] = {1252, Bytes(9, 0x44)};
  tree[ResourceKey::FromId(5)][ResourceKey::FromName("NAMED")][1033].bytes = Bytes(7, 0x55);
  return tree;
}

// The ASSERTs stop at the first missing key, so the at() calls after them always find theirs.
void expectSameTree(const ResourceTree& a, const ResourceTree& b) {
  ASSERT_EQ(a.size(), b.size());
  for (const auto& t : a) {
    ASSERT_TRUE(b.count(t.first)) << t.first.Describe();
    const ResourceNames& names = b.at(t.first);
    ASSERT_EQ(t.second.size(), names.size()) << t.first.Describe();
    for (const auto& n : t.second) {
      ASSERT_TRUE(names.count(n.first)) << n.first.Describe();
      const ResourceLanguages& languages = names.at(n.first);
      ASSERT_EQ(n.second.size(), languages.size());
      for (const auto& l : n.second) {
        ASSERT_TRUE(languages.count(l.first)) << l.first;
        EXPECT_EQ(l.second.bytes, languages.at(l.first).bytes) << t.first.Describe() << "/" << n.first.Describe();
        EXPECT_EQ(l.second.codePage, languages.at(l.first).codePage);
      }
    }
  }
}

// The parameter picks PE32+ (true) or PE32 (false).
class PeResources : public ::testing::TestWithParam<bool> {};

TEST_P(PeResources, WritesAReadableTreeAndMovesRelocationsWhenItGrows) {
  TestImage t = makeImage(GetParam());
  const Bytes original = t.bytes;
  std::string error;
  ResourceTree tree = sampleTree(100);
  ASSERT_TRUE(WriteResources(&t.bytes, tree, &error, nullptr)) << error;
  ResourceTree back;
  ASSERT_TRUE(ReadResources(t.bytes, &back, &error)) << error;
  expectSameTree(tree, back);
  // A 100-byte payload fits below 0x3000, so .reloc stays in place.
  EXPECT_EQ(0x3000u, t.sectionVa(2)) << "a small tree fits where the old one was";

  // A payload larger than the room before .reloc pushes it up.
  Bytes payload(0x5432, 0x7E);
  std::vector<std::string> warnings;
  ASSERT_TRUE(ReplacePayload(&t.bytes, payload, &error, &warnings)) << error;
  EXPECT_TRUE(warnings.empty());
  Bytes extracted;
  ASSERT_TRUE(ExtractPayload(t.bytes, &extracted, &error)) << error;
  EXPECT_EQ(payload, extracted);
  ASSERT_TRUE(ReadResources(t.bytes, &back, &error)) << error;
  // Only the payload changed. Every other resource must come back as it was written.
  tree[PayloadType()][PayloadName()][kPayloadLanguage].bytes = payload;
  expectSameTree(tree, back);

  uint32_t resourceSize = t.directorySize(2);
  EXPECT_GT(resourceSize, 0x5432u);
  EXPECT_EQ(0x2000u, t.directoryRva(2));
  uint32_t relocVa = t.sectionVa(2);
  // .reloc moves to a 0x1000-aligned address past the end of the resources.
  EXPECT_GE(relocVa, 0x2000u + resourceSize);
  EXPECT_EQ(0u, relocVa % 0x1000);
  EXPECT_EQ(relocVa, t.directoryRva(5)) << "the base relocation directory follows its section";
  // The relocation block keeps its size of 0x20.
  EXPECT_EQ(0x20u, t.directorySize(5));
  // SizeOfImage, at optional-header offset 56, ends one 0x1000 page after the moved .reloc.
  EXPECT_EQ(relocVa + 0x1000u, get32(t.bytes, t.optional + 56)) << "SizeOfImage";
  // Code stays put byte for byte; relocations and symbols move intact.
  EXPECT_EQ(0x400u, t.sectionRaw(0));
  EXPECT_TRUE(std::equal(original.begin() + 0x400, original.begin() + 0x600, t.bytes.begin() + 0x400));
  uint32_t relocRaw = t.sectionRaw(2);
  // File offsets stay 0x200-aligned.
  EXPECT_EQ(0u, relocRaw % 0x200);
  EXPECT_TRUE(std::equal(original.begin() + 0x800, original.begin() + 0xA00, t.bytes.begin() + relocRaw));
  // PointerToSymbolTable is at offset 8 of the COFF header, which sits at 0x84, after the PE
  // signature at 0x80.
  uint32_t symbols = get32(t.bytes, 0x84 + 8);
  EXPECT_EQ(relocRaw + 0x200u, symbols);
  EXPECT_TRUE(std::equal(original.begin() + 0xA00, original.end(), t.bytes.begin() + symbols));
  // CheckSum, at optional-header offset 64, is recomputed over the rewritten image.
  EXPECT_EQ(PeCheckSum(t.bytes, t.optional + 64), get32(t.bytes, t.optional + 64));
}

INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, PeResources, ::testing::Bool());

TEST(PeResourcesGrowth, StopsAtASectionThatCannotMove) {
  TestImage t = makeImage(true, 0x40000040u);  // not discardable: something may address it
  std::string error;
  ASSERT_TRUE(WriteResources(&t.bytes, sampleTree(100), &error, nullptr)) << error;
  Bytes before = t.bytes;
  // 0x3000 bytes need .reloc moved, and its characteristics forbid that, so the error names
  // .reloc.
  EXPECT_FALSE(ReplacePayload(&t.bytes, Bytes(0x3000, 1), &error, nullptr));
  EXPECT_NE(std::string::npos, error.find(".reloc")) << error;
  EXPECT_EQ(before, t.bytes) << "a refused rewrite leaves the image alone";
}

TEST(PeResourcesGrowth, DebugDirectoryEntriesFollowTheirData) {
  TestImage t = makeImage(true);
  // A debug directory inside .reloc whose entry points at data in .reloc.
  put32(t.bytes, t.directories + 8 * 6, 0x3040);
  put32(t.bytes, t.directories + 8 * 6 + 4, 28);
  put32(t.bytes, 0x840 + 20, 0x3080);
  put32(t.bytes, 0x840 + 24, 0x880);
  std::string error;
  // 0x4000 bytes of payload force .reloc to move.
  ASSERT_TRUE(WriteResources(&t.bytes, sampleTree(0x4000), &error, nullptr)) << error;
  uint32_t relocVa = t.sectionVa(2), relocRaw = t.sectionRaw(2);
  ASSERT_NE(0x3000u, relocVa);
  // The directory and both addresses in its entry shift with .reloc, by its new VA and new raw
  // offset.
  EXPECT_EQ(relocVa + 0x40, t.directoryRva(6));
  EXPECT_EQ(relocVa + 0x80, get32(t.bytes, relocRaw + 0x40 + 20));
  EXPECT_EQ(relocRaw + 0x80, get32(t.bytes, relocRaw + 0x40 + 24));
}

TEST(PeResourcesGrowth, DropsASignatureThatNoLongerMatches) {
  TestImage t = makeImage(false);
  // Entry 4 holds a file offset and size, here 8 bytes at 0xA40. After the rewrite it is cleared
  // with one warning.
  put32(t.bytes, t.directories + 8 * 4, 0xA40);
  put32(t.bytes, t.directories + 8 * 4 + 4, 8);
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(WriteResources(&t.bytes, sampleTree(10), &error, &warnings)) << error;
  EXPECT_EQ(0u, t.directoryRva(4));
  EXPECT_EQ(1u, warnings.size());
}

TEST(PeResourcesMalformed, RefusesWithAReasonAndNeverReadsOutside) {
  TestImage t = makeImage(true);
  std::string error;
  ASSERT_TRUE(WriteResources(&t.bytes, sampleTree(300), &error, nullptr)) << error;
  const Bytes good = t.bytes;
  // Every cut of the image, and every byte of the headers and the resource
  // section set to 0xFF in turn: the reader either succeeds or says why,
  // and the sanitizers see no stray read.
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    // Every seventh prefix length from 0 is tried.
    Bytes b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    ResourceTree tree;
    if (!ReadResources(b, &tree, &error)) {
      EXPECT_FALSE(error.empty());
    }
  }
  size_t resourceRaw = t.sectionRaw(1);
  for (size_t i = 0; i < resourceRaw + 0x200; ++i) {
    // Bytes from 0x400 up to the resource section are skipped. Only the headers and the first
    // 0x200 bytes of the resources are flipped.
    if (i >= 0x400 && i < resourceRaw) continue;
    Bytes b = good;
    b[i] = 0xFF;
    ResourceTree tree;
    Bytes stream;
    if (ReadResources(b, &tree, &error)) {
      // When a damaged image still reads, a rewrite is run on it as well. Only its staying in
      // bounds is checked, not its result.
      ReplacePayload(&b, Bytes(5000, 2), &error, nullptr);
    } else {
      EXPECT_FALSE(error.empty()) << i;
    }
  }
}

TEST(PeResourcesMalformed, KnownDamage) {
  TestImage t = makeImage(true);
  std::string error;
  ASSERT_TRUE(WriteResources(&t.bytes, sampleTree(50), &error, nullptr)) << error;
  // The resource section starts with the root directory: a 16-byte header, whose word at 14 counts
  // ID entries, then 8-byte entries.
  size_t root = t.sectionRaw(1);
  struct Case {
    const char* label;
    void (*damage)(Bytes&, size_t root, const TestImage&);
    const char* expected;
  };
  // Entry offsets with the high bit set lead to a subdirectory, and a type-level entry must have
  // it. 0xFFFF entries of 8 bytes run past the section. directories + 16 is the resource
  // directory's RVA. Section header + 20 is PointerToRawData.
  const Case cases[] = {
      {"noMz", [](Bytes& b, size_t, const TestImage&) { b[0] = 'X'; }, "MZ"},
      {"peOffsetOutside", [](Bytes& b, size_t, const TestImage&) { put32(b, 0x3C, 0xFFFFFFF0u); }, "PE signature"},
      {"entryCountHuge", [](Bytes& b, size_t r, const TestImage&) { put16(b, r + 14, 0xFFFF); }, "run past"},
      {"subdirectoryOutside",
       [](Bytes& b, size_t r, const TestImage&) { put32(b, r + 16 + 4, 0x80000000u | 0x7FFFFFF0u); }, "outside"},
      {"leafAtTypeLevel", [](Bytes& b, size_t r, const TestImage&) { put32(b, r + 16 + 4, 0x10); }, "no directory"},
      {"noResources", [](Bytes& b, size_t, const TestImage& image) { put32(b, image.directories + 16, 0); }, "no resources"},
      {"sectionOutsideFile",
       [](Bytes& b, size_t, const TestImage& image) { put32(b, image.section(2) + 20, 0x7FFFFF00u); }, "outside the file"},
  };
  for (const Case& c : cases) {
    Bytes b = t.bytes;
    c.damage(b, root, t);
    ResourceTree tree;
    EXPECT_FALSE(ReadResources(b, &tree, &error)) << c.label;
    EXPECT_NE(std::string::npos, error.find(c.expected)) << c.label << ": " << error;
  }
}

// Rewriting must never write outside the new image: a layout whose headers,
// section table or sections do not lie where the rewrite puts them back is
// refused as a whole and the image stays as it was.
TEST(PeResourcesMalformed, RefusesALayoutItCannotRewrite) {
  TestImage t = makeImage(true);
  std::string error;
  ASSERT_TRUE(WriteResources(&t.bytes, sampleTree(3000), &error, nullptr)) << error;
  const TestImage good = t;
  struct Case {
    const char* label;
    void (*damage)(TestImage&);
    const char* expected;
  };
  const Case cases[] = {
      // The PE headers moved behind every section, into what would be the overlay.
      {"headersAfterSections",
       [](TestImage& image) {
         // The PE signature through the end of the section table, at section(3), is copied to the
         // end of the file, and e_lfanew at 0x3C points there.
         Bytes& b = image.bytes;
         size_t end = image.section(3);
         size_t moved = b.size();
         b.insert(b.end(), b.begin() + 0x80, b.begin() + static_cast<std::ptrdiff_t>(end));
         put32(b, 0x3C, static_cast<uint32_t>(moved));
       },
       "headers"},
      // The headers at the end of the resources' own file data, the last in
      // the file: a smaller rewrite would write the section table past its end.
      {"headersInsideResourceData",
       [](TestImage& image) {
         Bytes& b = image.bytes;
         // SizeOfRawData of .reloc becomes 0, so the file can end with the resources' data.
         put32(b, image.section(2) + 16, 0);
         size_t end = image.sectionRaw(1) + get32(b, image.section(1) + 16);
         b.resize(end);
         // The PE headers through the section table are copied into the last bytes of the resource
         // data, and e_lfanew points at them.
         size_t length = image.section(3) - 0x80;
         std::copy(b.begin() + 0x80, b.begin() + 0x80 + static_cast<std::ptrdiff_t>(length),
                   b.end() - static_cast<std::ptrdiff_t>(length));
         put32(b, 0x3C, static_cast<uint32_t>(end - length));
       },
       "headers"},
      {"sectionTableOutsideHeaders",
       [](TestImage& image) { put32(image.bytes, image.optional + 60, static_cast<uint32_t>(image.section(2))); },
       "section table"},
      {"sectionDataInsideHeaders",
       [](TestImage& image) { put32(image.bytes, image.optional + 60, 0x600); },
       "headers"},
      {"sectionsOverlap",
       [](TestImage& image) { put32(image.bytes, image.section(2) + 20, image.sectionRaw(1) + 0x200); },
       "overlap"},
      {"addressesOverlap",
       [](TestImage& image) { put32(image.bytes, image.section(0) + 8, 0x1800); },
       "address"},
      // A debug directory inside the resources: the rebuilt section would
      // lose it, and moving its entries would write into the new resources.
      {"debugDirectoryInResources",
       [](TestImage& image) {
         // The debug directory's RVA now lies 0x10 into the resource section.
         put32(image.bytes, image.directories + 8 * 6, image.sectionVa(1) + 0x10);
         put32(image.bytes, image.directories + 8 * 6 + 4, 28);
       },
       "resources"},
      // ...or in the gap after them, which a larger rewrite fills.
      {"debugDirectoryAfterResources",
       [](TestImage& image) {
         // 0x600 into the resources lies past their data, where a larger rewrite would write.
         put32(image.bytes, image.directories + 8 * 6, image.sectionVa(1) + 0x600);
         put32(image.bytes, image.directories + 8 * 6 + 4, 28);
       },
       "outside every section"},
  };
  // Each case damages a fresh copy of the good image, and the bytes must compare equal after the
  // refusal.
  for (const Case& c : cases) {
    TestImage damaged = good;
    c.damage(damaged);
    const Bytes before = damaged.bytes;
    error.clear();
    EXPECT_FALSE(WriteResources(&damaged.bytes, sampleTree(10), &error, nullptr)) << c.label;
    EXPECT_NE(std::string::npos, error.find(c.expected)) << c.label << ": " << error;
    EXPECT_TRUE(before == damaged.bytes) << c.label << ": a refused rewrite leaves the image alone";
  }
}

// A resource section whose directories are shared: `types` type entries all
// lead to one name directory, whose one entry leads to a language directory
// of `languages` entries that all name one data entry of `size` bytes.
Bytes sharedResourceTree(uint32_t types, uint32_t languages, uint32_t size, TestImage* image) {
  *image = makeImage(true);
  std::string error;
  // The root holds 16 + 8 * types bytes, and the name directory 24, with one entry. The data entry
  // is 16 bytes, then the blob. For types 2 and languages 1 these are names 32, languageDirectory
  // 56, data 80 and blob 96.
  uint32_t names = 16 + 8 * types, languageDirectory = names + 24, data = languageDirectory + 16 + 8 * languages;
  uint32_t blob = data + 16;
  // Writing a payload of blob + size bytes makes the resource section large enough for the
  // hand-built tree copied over it below.
  EXPECT_TRUE(WriteResources(&image->bytes, sampleTree(blob + size), &error, nullptr)) << error;
  Bytes section(blob + size, 0);
  put16(section, 14, types);
  for (uint32_t i = 0; i < types; ++i) {
    // Types get IDs 1..types, and every one points to the same name directory.
    put32(section, 16 + 8 * i, i + 1);
    put32(section, 16 + 8 * i + 4, 0x80000000u | names);
  }
  put16(section, names + 14, 1);
  put32(section, names + 16, 1);
  put32(section, names + 20, 0x80000000u | languageDirectory);
  put16(section, languageDirectory + 14, languages);
  for (uint32_t i = 0; i < languages; ++i) {
    put32(section, languageDirectory + 16 + 8 * i, 1000 + i);
    // No high bit here: each language entry is a leaf that names the one data entry.
    put32(section, languageDirectory + 16 + 8 * i + 4, data);
  }
  // The data entry gives the blob's RVA, its offset within the section added to the section's VA.
  put32(section, data, image->sectionVa(1) + blob);
  put32(section, data + 4, size);
  // Only the first blob + size bytes of the section are overwritten.
  std::copy(section.begin(), section.end(), image->bytes.begin() + image->sectionRaw(1));
  return image->bytes;
}

TEST(PeResourcesMalformed, RefusesSharedDirectoriesAndDataInsteadOfCopyingThemOverAndOver) {
  struct Case {
    const char* label;
    uint32_t types, languages, size;
  };
  // 50 types times 50 languages reach one data entry 2500 times. 3000 types share one empty
  // language directory. Two types share a name directory.
  const Case cases[] = {
      {"oneBlobManyTimes", 50, 50, 0x2000},  // 2500 copies of 8 KiB from a 24 KiB image
      {"sharedEmptyDirectories", 3000, 0, 0},  // one empty language directory, walked 3000 times
      {"sharedNameDirectory", 2, 1, 16},
  };
  for (const Case& c : cases) {
    TestImage t;
    Bytes image = sharedResourceTree(c.types, c.languages, c.size, &t);
    ResourceTree tree;
    std::string error;
    EXPECT_FALSE(ReadResources(image, &tree, &error)) << c.label;
    EXPECT_NE(std::string::npos, error.find("more than once")) << c.label << ": " << error;
  }
  // One directory per key, as a resource compiler writes it, still reads.
  TestImage t;
  // One type and one language share nothing, so the tree reads with the 100 bytes under ID 1, ID 1
  // and language 1000.
  Bytes image = sharedResourceTree(1, 1, 100, &t);
  ResourceTree tree;
  std::string error;
  ASSERT_TRUE(ReadResources(image, &tree, &error)) << error;
  EXPECT_EQ(100u, tree[ResourceKey::FromId(1)][ResourceKey::FromId(1)][1000].bytes.size());
}

TEST(PeResourcesMalformed, BoundsTheDataItCopies) {
  // Distinct data entries that all describe the same bytes: each is read
  // once, but together they are more than the whole image.
  TestImage t = makeImage(true);
  const uint32_t count = 64, size = 0x1000;
  // The root and the name directory hold one entry each, 24 bytes apiece, so the language
  // directory starts at 48. The 64 data entries of 16 bytes each follow it, then the blob.
  uint32_t languageDirectory = 16 + 8 + 16 + 8, data = languageDirectory + 16 + 8 * count, blob = data + 16 * count;
  std::string error;
  ASSERT_TRUE(WriteResources(&t.bytes, sampleTree(blob + size), &error, nullptr)) << error;
  Bytes section(blob + size, 0);
  put16(section, 14, 1);
  // The one type, ID 3, points to the name directory at 24.
  put32(section, 16, 3);
  put32(section, 20, 0x80000000u | 24);
  put16(section, 24 + 14, 1);
  put32(section, 24 + 16, 1);
  put32(section, 24 + 20, 0x80000000u | languageDirectory);
  put16(section, languageDirectory + 14, count);
  for (uint32_t i = 0; i < count; ++i) {
    put32(section, languageDirectory + 16 + 8 * i, i);
    put32(section, languageDirectory + 16 + 8 * i + 4, data + 16 * i);
    // Each data entry is distinct, but all give the same RVA and 0x1000 bytes. Together they are
    // 64 * 0x1000 bytes, more than the image.
    put32(section, data + 16 * i, t.sectionVa(1) + blob);
    put32(section, data + 16 * i + 4, size);
  }
  std::copy(section.begin(), section.end(), t.bytes.begin() + t.sectionRaw(1));
  ResourceTree tree;
  EXPECT_FALSE(ReadResources(t.bytes, &tree, &error));
  EXPECT_NE(std::string::npos, error.find("more data than the image")) << error;
}

// Windows loads these DYNAMIC_BASE images at a random base and applies their
// base relocations; Wine loads them where they were linked. A fixup the
// rewrite damaged would crash on Windows only, so every rewrite is checked
// against the image it came from.
TEST(PeRelocations, SurviveRewritesOfEveryLayout) {
  // relocationsFirst places .reloc before the resources. t.relocations and t.resources are the
  // section indexes.
  struct Case {
    const char* label;
    bool pe32plus, relocationsFirst;
    size_t payload;
    bool relocationsMove;
  };
  const Case cases[] = {
      {"pe32, room to spare", false, false, 100, false},
      {"pe32, pushing .reloc up", false, false, 0x5432, true},
      {"pe32+, room to spare", true, false, 100, false},
      {"pe32+, pushing .reloc up", true, false, 0x5432, true},
      // .reloc before the resources: they grow at the end, and it stays.
      {"pe32, .reloc first, small", false, true, 100, false},
      {"pe32, .reloc first, large", false, true, 0x5432, false},
      {"pe32+, .reloc first, small", true, true, 100, false},
      {"pe32+, .reloc first, large", true, true, 0x5432, false},
  };
  for (const Case& c : cases) {
    // 0x42000040 includes the discardable flag, so .reloc may move.
    TestImage t = makeImage(c.pe32plus, 0x42000040u, c.relocationsFirst);
    const Bytes before = t.bytes;
    const uint32_t relocationVa = t.sectionVa(t.relocations);
    std::string error;
    ASSERT_TRUE(ReplacePayload(&t.bytes, Bytes(c.payload, 0x7E), &error, nullptr)) << c.label << ": " << error;
    std::string why;
    size_t fixups = 0;
    EXPECT_TRUE(testing_pe::RelocationsSurvive(before, t.bytes, &why, &fixups)) << c.label << ": " << why;
    EXPECT_EQ(kRelocationFixups, fixups) << c.label;
    // .reloc moves only when it follows the resources and 0x5432 bytes exceed their room.
    EXPECT_EQ(c.relocationsMove, t.sectionVa(t.relocations) != relocationVa) << c.label;
    // The resources end at their VA plus the resource directory's size.
    uint32_t imageEnd = t.sectionVa(t.resources) + t.directorySize(2);
    EXPECT_GE(get32(t.bytes, t.optional + 56), imageEnd) << c.label << ": SizeOfImage covers the resources";
  }
}

Bytes readCorpusImage(const std::string& name) {
  std::ifstream in(std::string(QUILLON_PE_CORPUS_DIR) + "/" + name, std::ios::binary);
  // A file that fails to open gives an empty vector, which the caller asserts against.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PeRelocations, SurviveRewritesOfTheCorpusImages) {
  for (const char* name : {"pe32", "pe32plus", "bare_pe32plus"}) {
    Bytes image = readCorpusImage(name);
    ASSERT_FALSE(image.empty()) << name;
    testing_pe::PeLayout pe;
    std::string why;
    ASSERT_TRUE(testing_pe::ParsePe(image, &pe, &why)) << name << ": " << why;
    // SectionHolding returns SIZE_MAX when no section holds the relocation directory.
    size_t home = testing_pe::SectionHolding(pe, pe.relocationRva, pe.relocationSize);
    ASSERT_NE(SIZE_MAX, home) << name;
    ASSERT_EQ(kRelocationBlockSize, pe.relocationSize) << name;
    // Images written before the test image carried a real block hold filler
    // there; one that does already gets the same bytes again.
    const testing_pe::PeSection& reloc = pe.sections[home];
    // The directory's file position is the section's raw offset plus the directory's RVA minus the
    // section's VA.
    putRelocations(image, reloc.rawOffset + (pe.relocationRva - reloc.virtualAddress), pe.pe32plus);
    for (size_t payload : {size_t{100}, size_t{0x5432}}) {
      Bytes after = image;
      std::string error;
      ASSERT_TRUE(ReplacePayload(&after, Bytes(payload, 0x7E), &error, nullptr)) << name << ": " << error;
      size_t fixups = 0;
      EXPECT_TRUE(testing_pe::RelocationsSurvive(image, after, &why, &fixups)) << name << ", " << payload << ": " << why;
      EXPECT_EQ(kRelocationFixups, fixups) << name;
      testing_pe::PeLayout rewritten;
      ASSERT_TRUE(testing_pe::ParsePe(after, &rewritten, &why)) << why;
      // 100 bytes fit in the resources' 0x1000 of room and 0x5432 do not, so only the larger
      // payload moves .reloc.
      EXPECT_EQ(payload > 0x1000, rewritten.sections[home].virtualAddress != reloc.virtualAddress)
          << name << ", " << payload << ": only a payload beyond the resources' room moves .reloc";
    }
  }
}

TEST(PeRelocations, TheCheckCatchesDamage) {
  TestImage before = makeImage(true);
  TestImage after = before;
  std::string error, why;
  ASSERT_TRUE(ReplacePayload(&after.bytes, Bytes(0x5432, 0x7E), &error, nullptr)) << error;
  ASSERT_NE(before.sectionVa(2), after.sectionVa(2)) << "the damage below assumes .reloc moved";
  // The undamaged pair must pass before any damage is tried.
  ASSERT_TRUE(testing_pe::RelocationsSurvive(before.bytes, after.bytes, &why)) << why;
  // Which images a damage goes to: damage to both changes the relocations
  // themselves, which a rewrite keeps as they are.
  enum Images { kAfter = 1, kBefore = 2, kBoth = 3 };
  struct Case {
    const char* label;
    Images images;
    void (*damage)(TestImage& image);
    const char* expected;
  };
  // directories + 40 and + 44 hold the relocation directory's RVA and size. A block holds its page
  // RVA at 0, its size at 4 and its first entry at 8, whose top four bits are the type, so 0x5004
  // is type 5. Section header + 12 is the VirtualAddress.
  const Case cases[] = {
      {"relocationByteFlipped", kAfter, [](TestImage& t) { t.bytes[t.sectionRaw(2) + 9] ^= 0x01; }, "relocations differ"},
      {"directoryShifted", kAfter, [](TestImage& t) { put32(t.bytes, t.directories + 40, t.directoryRva(5) + 4); },
       "belongs at"},
      {"directoryLeftBehind", kAfter, [](TestImage& t) { put32(t.bytes, t.directories + 40, 0x3000); }, "belongs at"},
      {"directoryShrunk", kAfter,
       [](TestImage& t) { put32(t.bytes, t.directories + 44, kRelocationBlockSize - 4); }, "size changed"},
      {"fixupTargetChanged", kAfter, [](TestImage& t) { t.bytes[t.sectionRaw(0) + 4 + 0x2C * 3 + 7] ^= 0x80; },
       "changed"},
      {"codeMoved", kAfter, [](TestImage& t) { put32(t.bytes, t.section(0) + 12, 0x800); }, "moved in memory"},
      {"sectionRenamed", kAfter, [](TestImage& t) { t.bytes[t.section(0) + 1] = 'T'; }, "is now .Text"},
      {"fixupIntoAMovedSection", kBoth, [](TestImage& t) { put32(t.bytes, t.sectionRaw(2), 0x3000); }, "which moved"},
      {"fixupOutsideEverySection", kBoth, [](TestImage& t) { put32(t.bytes, t.sectionRaw(2), 0x100000); },
       "outside every section"},
      {"unknownFixupType", kBoth, [](TestImage& t) { put16(t.bytes, t.sectionRaw(2) + 8, 0x5004); }, "type 5"},
      {"blockSizeZero", kBoth, [](TestImage& t) { put32(t.bytes, t.sectionRaw(2) + 4, 0); }, "has size 0x0"},
      {"blockPastTheDirectory", kBoth, [](TestImage& t) { put32(t.bytes, t.sectionRaw(2) + 4, 0x40); },
       "has size 0x40"},
      {"afterCutShort", kAfter, [](TestImage& t) { t.bytes.resize(0x100); }, "after: "},
      {"beforeNotPe", kBefore, [](TestImage& t) { t.bytes[0x80] = 'X'; }, "before: no PE signature"},
  };
  for (const Case& c : cases) {
    TestImage b = before, a = after;
    // Damage goes to the before image, the after image or both, according to its bits.
    if (c.images & kBefore) c.damage(b);
    if (c.images & kAfter) c.damage(a);
    why.clear();
    EXPECT_FALSE(testing_pe::RelocationsSurvive(b.bytes, a.bytes, &why)) << c.label;
    EXPECT_NE(std::string::npos, why.find(c.expected)) << c.label << ": " << why;
  }
  // Every cut of the rewritten image, and every byte of its headers and
  // .reloc set to 0xFF: refused with a reason or accepted, never read outside.
  for (size_t cut = 0; cut < after.bytes.size(); cut += 5) {
    // Every fifth prefix length of the rewritten image is tried.
    Bytes b(after.bytes.begin(), after.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    why.clear();
    if (!testing_pe::RelocationsSurvive(before.bytes, b, &why)) {
      EXPECT_FALSE(why.empty()) << cut;
    }
  }
  // The bytes flipped are the first 0x400, the headers, and the first 0x40 of .reloc's raw data.
  std::vector<size_t> bytes;
  for (size_t i = 0; i < 0x400; ++i) bytes.push_back(i);
  for (size_t i = 0; i < 0x40; ++i) bytes.push_back(after.sectionRaw(2) + i);
  for (size_t i : bytes) {
    Bytes b = after.bytes;
    b[i] = 0xFF;
    why.clear();
    if (!testing_pe::RelocationsSurvive(before.bytes, b, &why)) {
      EXPECT_FALSE(why.empty()) << i;
    }
  }
}

TEST(PayloadCodec, CompressesAsZlibAtTheDefaultLevelAndChecksOnTheWayBack) {
  // One file: a name, the three times 1, 2 and 3, and 5000 bytes of 'a'.
  Bytes archive = launcher::BuildArchive({{"trampo.exe", 1, 2, 3, Bytes(5000, 'a')}});
  Bytes stream = CompressPayload(archive);
  ASSERT_GE(stream.size(), 6u);
  // 0x78 0x9C is the zlib header for a 32 KiB window at the default level.
  EXPECT_EQ(0x78, stream[0]);
  EXPECT_EQ(0x9C, stream[1]);
  Bytes back;
  std::string error;
  ASSERT_TRUE(InflatePayload(stream, &back, &error)) << error;
  EXPECT_EQ(archive, back);

  Bytes trailing = stream;
  trailing.push_back(0);
  // One byte after the end of the stream is refused.
  EXPECT_FALSE(InflatePayload(trailing, &back, &error));
  EXPECT_NE(std::string::npos, error.find("follow")) << error;
  // Dropping three bytes cuts into the 4-byte Adler-32 trailer.
  Bytes cut(stream.begin(), stream.end() - 3);
  EXPECT_FALSE(InflatePayload(cut, &back, &error));
  EXPECT_NE(std::string::npos, error.find("cut short")) << error;
  Bytes adler = stream;
  // Flipping a bit in the trailer leaves a complete stream with a wrong checksum.
  adler.back() ^= 0x10;
  EXPECT_FALSE(InflatePayload(adler, &back, &error));
  EXPECT_NE(std::string::npos, error.find("damaged")) << error;
}

// The archive's sizes are 32-bit and zlib counts in uLong, 32 bits on
// Windows: 4 GiB or more must be refused, never cut down to what fits. The
// sizes are claimed, not allocated; nothing past the small buffer is read.
TEST(PayloadCodec, RefusesFourGibibytesOrMoreInsteadOfTruncating) {
  Bytes archive = launcher::BuildArchive({{"trampo.exe", 1, 2, 3, Bytes(100, 'a')}});
  Bytes stream = CompressPayload(archive);
  const uint64_t fourGiB = 0x100000000ull;
  Bytes out;
  std::string error;
  for (uint64_t size : {fourGiB, fourGiB + stream.size()}) {
    error.clear();
    // These sizes are only claimed. The pointer is to the small stream, and the test shows the
    // claimed size is refused before any read.
    EXPECT_FALSE(InflatePayload(stream.data(), size, &out, &error)) << size;
    EXPECT_NE(std::string::npos, error.find("4 GiB")) << size << ": " << error;
    error.clear();
    EXPECT_FALSE(CompressPayload(archive.data(), size + archive.size() - stream.size(), &out, &error)) << size;
    EXPECT_NE(std::string::npos, error.find("4 GiB")) << size << ": " << error;
    // A refused call leaves the output empty.
    EXPECT_TRUE(out.empty());
  }
  ASSERT_TRUE(InflatePayload(stream.data(), stream.size(), &out, &error)) << error;
  EXPECT_EQ(archive, out);
  ASSERT_TRUE(CompressPayload(archive.data(), archive.size(), &out, &error)) << error;
  // Compressing the same archive through the pointer overload gives the same bytes.
  EXPECT_EQ(stream, out);
}

// Each test gets its own directory from mkdtemp under /tmp, removed with everything in it by
// TearDown.
class PackageInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/launcher-packer-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& content) {
    std::string path = dir + "/" + name;
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // CollectInputs reads it.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string dir;
};

TEST_F(PackageInputs, FolderFilesComeSortedWithTheirTimes) {
  write("b.dll", "bb");
  std::string a = write("a.exe", "a");
  write("C.txt", "ccc");
  // 2001-09-09 01:46:40 UTC as write time, 2009-02-13 23:31:30 UTC as access time.
  struct timespec times[2] = {{1234567890, 500}, {1000000000, 123456789}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, a.c_str(), times, 0));
  std::vector<launcher::ArchiveFile> files;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(CollectInputs({dir}, &files, &warnings, &error)) << error;
  ASSERT_EQ(3u, files.size());
  // Files from a folder are sorted by byte value, so "C.txt" comes before "a.exe".
  EXPECT_EQ("C.txt", files[0].name);
  EXPECT_EQ("a.exe", files[1].name);
  EXPECT_EQ("b.dll", files[2].name);
  // Times are in 100-ns units since 1601, and 11644473600 seconds lie between 1601 and 1970.
  // 123456789 ns give 1234567 units, and 500 ns give 5.
  EXPECT_EQ((1000000000ull + 11644473600ull) * 10000000ull + 1234567, files[1].lastWriteTime);
  EXPECT_EQ((1234567890ull + 11644473600ull) * 10000000ull + 5, files[1].lastAccessTime);
  // The creation time cannot be set here, so it is only checked for being set at all.
  EXPECT_NE(0u, files[1].creationTime);
  EXPECT_TRUE(warnings.empty());
}

TEST(PackageTimes, ClampingKeepsEarlierTimesAndCapsLaterOnes) {
  const uint64_t epoch = 1700000000;
  // limit is epoch in the same 100-ns units since 1601.
  const uint64_t limit = (epoch + 11644473600ull) * 10000000ull;
  std::vector<launcher::ArchiveFile> files(1);
  files[0].creationTime = limit - 1;
  files[0].lastAccessTime = limit + 1;
  files[0].lastWriteTime = limit + 999999999;
  // Times after limit become limit, and earlier ones stay as they are.
  ClampTimes(&files, epoch);
  EXPECT_EQ(limit - 1, files[0].creationTime);
  EXPECT_EQ(limit, files[0].lastAccessTime);
  EXPECT_EQ(limit, files[0].lastWriteTime);
}

TEST_F(PackageInputs, OrderOfArgumentsIsKeptAndRepeatsWarn) {
  std::string x = write("x.bin", "x");
  std::string y = write("Y.BIN", "y");
  std::string sub = dir + "/sub";
  std::filesystem::create_directory(sub);
  std::ofstream(sub + "/x.BIN") << "other";
  std::vector<launcher::ArchiveFile> files;
  std::vector<std::string> warnings;
  std::string error;
  // Files named as arguments keep their order. sub/x.BIN repeats x.bin apart from case: it is
  // still collected, with one warning naming it.
  ASSERT_TRUE(CollectInputs({y, x, sub + "/x.BIN"}, &files, &warnings, &error)) << error;
  ASSERT_EQ(3u, files.size());
  EXPECT_EQ("Y.BIN", files[0].name);
  EXPECT_EQ("x.bin", files[1].name);
  ASSERT_EQ(1u, warnings.size());
  EXPECT_NE(std::string::npos, warnings[0].find("x.BIN")) << warnings[0];
}

TEST_F(PackageInputs, RefusesWhatTheLauncherWouldRefuse) {
  std::string empty = write("empty.txt", "");
  std::filesystem::create_directory(dir + "/nested");
  write("nested/inner", "i");
  std::filesystem::create_directories(dir + "/withsub/deeper");
  write("withsub/ok.txt", "ok");
  struct Case {
    std::vector<std::string> inputs;
    const char* expected;
  };
  const Case cases[] = {
      {{empty}, "empty"},
      {{dir + "/withsub"}, "folders"},
      {{dir + "/missing"}, "no such file"},
      {{dir + "/nested", dir + "/nope"}, "no such file"},
  };
  for (const Case& c : cases) {
    std::vector<launcher::ArchiveFile> files;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_FALSE(CollectInputs(c.inputs, &files, &warnings, &error)) << c.inputs[0];
    EXPECT_NE(std::string::npos, error.find(c.expected)) << error;
    // substr(dir.size()) drops the temporary directory, so the error must name the path's tail,
    // such as "/missing".
    EXPECT_NE(std::string::npos, error.find(c.inputs.back().substr(dir.size()))) << "names the file: " << error;
  }
  std::string reason;
  // A device or a folder part in any code page setup may run in: "COM¹" as
  // 1252 and as UTF-8 spell it, and "ソ" of 932, whose trail byte is a "\" in 1252.
  for (const char* bad : {"a:b", "..", ".", "", "a\\b", "COM\xB9", "lpt\xB3.txt", "COM\xC2\xB9.txt", "LPT\xC2\xB2",
                          "\x83\x5C.txt"})
    EXPECT_FALSE(CheckInputName(bad, &reason)) << bad;
  // 260 characters are too many, and 259 fit, as in the record's name field.
  EXPECT_FALSE(CheckInputName(std::string(260, 'n'), &reason));
  EXPECT_TRUE(CheckInputName(std::string(259, 'n'), &reason));
}

}  // namespace
}  // namespace packer
