/*
 * Tests FileInflater, which reads a zlib stream from one file and writes the inflated bytes to
 * another, returning an InflateResult. All file access goes through the fake file system, whose
 * refusals and disk limits drive the failure cases. Each run goes through one helper that inflates
 * C:\t\in into C:\t\out, collects whatever output exists and checks that no file is left open.
 * Cases cover buffer boundaries, truncated and damaged streams, a disk that fills, an output limit
 * and files that cannot be opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>

#include "file_inflater.h"
#include "launcher/fake/worker_host.h"
#include "launcher_test_payloads.h"

namespace launcher {

// gtest prints InflateResult by name through this function. The array is indexed by the enum's
// value, so its order must match the enumerators.
void PrintTo(InflateResult result, std::ostream* out) {
  static const char* const kNames[] = {"kInflated", "kFileFailed", "kDamaged", "kTruncated", "kOutOfMemory"};
  *out << kNames[static_cast<int>(result)];
}

namespace {

using testing::deflateBytes;
using FakeFiles = platform::fake::FileSystem;

// Counts the bytes the inflater reads, to see where it stops.
class CountingFiles : public FakeFiles {
 public:
  FsResult ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) override {
    // The count uses the bytes actually read, whatever result the read returns.
    FsResult result = FakeFiles::ReadOn(file, buffer, size, read);
    bytesRead += *read;
    return result;
  }
  uint64_t bytesRead = 0;
};

// Half noise, half repetition: long matches and incompressible runs both
// cross the 4096-byte buffer boundaries.
std::vector<unsigned char> mixedData(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> data(size);
  for (size_t i = 0; i < size; ++i) {
    // Blocks of 3000 bytes alternate. Bytes 0..2999 repeat "quillon", bytes 3000..5999 are random,
    // and so on. The same seed gives the same data.
    data[i] = (i / 3000) % 2 ? static_cast<unsigned char>(random()) : static_cast<unsigned char>("quillon"[i % 7]);
  }
  return data;
}

struct Inflation {
  InflateResult result;
  std::vector<unsigned char> output;
};

Inflation inflateThroughFiles(const std::vector<unsigned char>& stream, FakeFiles& files,
                              uint64_t outputLimit = FileInflater::kLargestOutput) {
  // The default limit kLargestOutput applies unless a test passes a smaller one.
  files.MakeDirectories("C:\\t");
  fake::PutContent(files, "C:\\t\\in", stream);
  FileInflater inflater(files, outputLimit);
  Inflation r;
  r.result = inflater.InflateFile("C:\\t\\in", "C:\\t\\out");
  // After a failure this is the partial output, which the disk-full test compares.
  r.output = fake::ContentOf(files, "C:\\t\\out");
  EXPECT_EQ(0, files.OpenFiles()) << "both files are closed on every path";
  return r;
}

TEST(FileInflater, InflatesAcrossBufferBoundaries) {
  // Sizes around one and several 4096-byte buffers on both sides, and both
  // a stored (level 0) and a compressed stream.
  for (size_t size : {1u, 4095u, 4096u, 4097u, 8192u, 12289u, 200000u}) {
    // Level 0 gives stored blocks. The seed is the size, so each size gets its own data.
    for (int level : {0, Z_DEFAULT_COMPRESSION, 9}) {
      std::vector<unsigned char> data = mixedData(size, static_cast<unsigned>(size));
      FakeFiles files;
      Inflation r = inflateThroughFiles(deflateBytes(data, level), files);
      ASSERT_EQ(InflateResult::kInflated, r.result) << size << " level " << level;
      ASSERT_EQ(data, r.output) << size << " level " << level;
    }
  }
}

TEST(FileInflater, DamagedStreamsFailByKind) {
  std::vector<unsigned char> data = mixedData(50000, 7);
  std::vector<unsigned char> good = deflateBytes(data);
  struct Case {
    const char* label;
    std::vector<unsigned char> stream;
    InflateResult expected;
  };
  std::vector<Case> cases;
  // Every cut from one byte to one short of the whole stream counts as truncated, not damaged.
  for (size_t keep : {size_t(1), size_t(2), good.size() / 2, good.size() - 4, good.size() - 1}) {
    cases.push_back({"truncated", std::vector<unsigned char>(good.begin(), good.begin() + keep),
                     InflateResult::kTruncated});
  }
  std::vector<unsigned char> header = good;
  header[0] = 0x79;  // header checksum no longer divides by 31
  cases.push_back({"header", header, InflateResult::kDamaged});
  std::vector<unsigned char> adler = good;
  // The last byte belongs to the Adler-32 trailer, which is checked only after all data has
  // inflated.
  adler[adler.size() - 1] ^= 0x01;
  cases.push_back({"adler", adler, InflateResult::kDamaged});
  std::vector<unsigned char> body = good;
  // Bytes 10..39 become 0xFF, which breaks the deflate blocks early in the body.
  for (size_t i = 10; i < 40; ++i) body[i] = 0xFF;
  cases.push_back({"corrupt", body, InflateResult::kDamaged});
  // Without the 2-byte zlib header, the raw deflate data has no valid header.
  cases.push_back({"rawDeflate", std::vector<unsigned char>(good.begin() + 2, good.end()), InflateResult::kDamaged});
  // Input with no bytes at all counts as a stream cut short.
  cases.push_back({"empty", {}, InflateResult::kTruncated});
  // A stream that needs a preset dictionary, which setup never has: zlib's
  // Z_NEED_DICT is no error of zlib's, but the stream must still fail.
  {
    z_stream z = {};
    ASSERT_EQ(Z_OK, deflateInit(&z, Z_DEFAULT_COMPRESSION));
    const unsigned char dictionary[] = "quillon quillon quillon";
    ASSERT_EQ(Z_OK, deflateSetDictionary(&z, dictionary, sizeof dictionary));
    // deflateBound is an upper bound, so the single deflate call with Z_FINISH can end the stream.
    std::vector<unsigned char> stream(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = data.data();
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = stream.data();
    z.avail_out = static_cast<uInt>(stream.size());
    ASSERT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
    // total_out is the stream's real length.
    stream.resize(z.total_out);
    deflateEnd(&z);
    cases.push_back({"presetDictionary", stream, InflateResult::kDamaged});
  }

  for (const Case& c : cases) {
    FakeFiles files;
    Inflation r = inflateThroughFiles(c.stream, files);
    EXPECT_EQ(c.expected, r.result) << c.label << " of " << c.stream.size();
  }
}

TEST(FileInflater, ShortWriteFailsAndStaysFailed) {
  // Within the first write batch, and well into a larger output.
  struct Case {
    size_t size;
    uint64_t budget;
  };
  for (const Case& c : {Case{30000, 0}, Case{30000, 100}, Case{30000, 4096}, Case{30000, 29999}, Case{300000, 70000},
                        Case{300000, FileInflater::kWriteBatchSize}, Case{300000, 299999}}) {
    std::vector<unsigned char> data = mixedData(c.size, 3);
    FakeFiles files;
    // The fake disk takes budget bytes, then refuses. With a budget of 0 the very first write
    // fails.
    files.FillDiskAfter(c.budget);
    Inflation r = inflateThroughFiles(deflateBytes(data), files);
    EXPECT_EQ(InflateResult::kFileFailed, r.result) << c.budget;
    // What reached the disk is the output's beginning, all the disk took.
    ASSERT_EQ(c.budget, r.output.size()) << c.budget;
    EXPECT_TRUE(std::equal(r.output.begin(), r.output.end(), data.begin())) << c.budget;
  }
}

TEST(FileInflater, OutputPastTheLimitFailsAsADamagedStream) {
  EXPECT_EQ(0xFFFFFFFFu, FileInflater::kLargestOutput) << "the largest archive the format can describe";
  // 32 MiB of zeros deflate to about 32 KiB: without a limit a small
  // resource fills the disk long before any size check.
  const uint64_t limit = 1u << 20;
  std::vector<unsigned char> bomb = deflateBytes(std::vector<unsigned char>(32u << 20, 0), 9);
  CountingFiles files;
  Inflation r = inflateThroughFiles(bomb, files, limit);
  EXPECT_EQ(InflateResult::kDamaged, r.result);
  EXPECT_LE(r.output.size(), limit) << "nothing is written past the limit";
  // The inflater stops within one kBufferSize of the limit and never past it.
  EXPECT_GT(r.output.size(), limit - FileInflater::kBufferSize) << "stopped just there";
  // Reading stops when the limit is crossed, long before the end of the input.
  EXPECT_LT(files.bytesRead, bomb.size() / 4) << "the rest of the input is not even read";

  // Exactly at the limit is still a whole archive, one byte more is not.
  for (size_t size : {size_t(4096), size_t(4097), size_t(100000)}) {
    std::vector<unsigned char> data = mixedData(size, 13);
    FakeFiles atLimit, pastLimit;
    // A limit equal to the data size is still accepted. One byte less is refused as kDamaged.
    Inflation fits = inflateThroughFiles(deflateBytes(data), atLimit, size);
    EXPECT_EQ(InflateResult::kInflated, fits.result) << size;
    EXPECT_EQ(data, fits.output) << size;
    EXPECT_EQ(InflateResult::kDamaged, inflateThroughFiles(deflateBytes(data), pastLimit, size - 1).result) << size;
  }
}

TEST(FileInflater, AFileThatCannotBeOpenedFails) {
  struct Case {
    const char* label;
    bool inputExists;
    bool outputRefused;
  };
  for (const Case& c : {Case{"missingInput", false, false}, Case{"outputRefused", true, true}}) {
    FakeFiles files;
    files.MakeDirectories("C:\\t");
    if (c.inputExists) fake::PutContent(files, "C:\\t\\in", deflateBytes(mixedData(1000, 17)));
    // The input still exists, but creating the output in C:\t is refused.
    if (c.outputRefused) files.DenyWrites("C:\\t");
    FileInflater inflater(files);
    EXPECT_EQ(InflateResult::kFileFailed, inflater.InflateFile("C:\\t\\in", "C:\\t\\out")) << c.label;
    // On both paths no output file was made.
    EXPECT_FALSE(inflater.createdOutput()) << c.label;
    EXPECT_FALSE(platform::FileExists(files, "C:\\t\\out")) << c.label;
    EXPECT_EQ(0, files.OpenFiles()) << c.label;
  }
}

}  // namespace
}  // namespace launcher
