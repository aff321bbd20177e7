// The FileInflater on the fake files, with reads cut into short chunks.
// Input: one byte k, then k & 7 + 1 chunk sizes (0 means a whole 4096-byte
// buffer), one byte for the output limit (0: none, else n * 256 bytes),
// then the zlib stream. The result must agree with zlib inflating the same
// stream in one piece.
#include <string>
#include <vector>

#include <zlib.h>

#include "file_inflater.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_files.h"

using namespace launcher;

namespace {

const char kDir[] = "C:\\T";
const char kInput[] = "C:\\T\\packed";
const char kOutput[] = "C:\\T\\archive";
const size_t kReferenceLimit = 64u << 20;

// zlib on the whole stream; bytes after its end are not looked at, as the
// inflater does not look at them either. Z_STREAM_END for a whole stream,
// otherwise what zlib found wrong (Z_BUF_ERROR: the input ended first).
int referenceInflate(const unsigned char* data, size_t size, std::vector<unsigned char>* out, bool* tooLarge) {
  z_stream z = {};
  int result = inflateInit(&z);
  if (result != Z_OK) return result;
  z.next_in = const_cast<unsigned char*>(data);
  z.avail_in = static_cast<uInt>(size);
  unsigned char buffer[16384];
  *tooLarge = false;
  while (result == Z_OK) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    out->insert(out->end(), buffer, buffer + (sizeof buffer - z.avail_out));
    if (out->size() > kReferenceLimit) {
      *tooLarge = true;
      break;
    }
  }
  inflateEnd(&z);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t chunkCount = (data[0] & 7u) + 1u;
  if (size < 2 + chunkCount) return 0;
  quillon::fuzz::TrackedFiles files;
  for (size_t i = 0; i < chunkCount; ++i) files.chunks.push_back(data[1 + i] == 0 ? 4096u : data[1 + i]);
  uint8_t limitByte = data[1 + chunkCount];
  uint64_t limit = limitByte == 0 ? FileInflater::kLargestOutput : limitByte * 256u;
  const unsigned char* stream = data + 2 + chunkCount;
  size_t streamSize = size - 2 - chunkCount;

  std::vector<unsigned char> expected;
  bool tooLarge = false;
  int reference = referenceInflate(stream, streamSize, &expected, &tooLarge);
  if (tooLarge) return 0;

  files.MakeDirectories(kDir);
  files.PutFile(kInput, std::string(stream, stream + streamSize));
  InflateResult result;
  {
    FileInflater inflater(files, limit);
    result = inflater.InflateFile(kInput, kOutput);
  }
  FUZZ_CHECK(files.OpenFiles() == 0);
  // The files and the memory take everything: only the stream can fail, and
  // it fails as zlib says, or as damaged once it passes the limit.
  if (expected.size() > limit) {
    FUZZ_CHECK(result == InflateResult::kDamaged);
  } else if (reference == Z_STREAM_END) {
    FUZZ_CHECK(result == InflateResult::kInflated);
    std::string output;
    FUZZ_CHECK(platform::ReadAll(files, kOutput, &output) == platform::FsResult::kOk &&
               output == std::string(expected.begin(), expected.end()));
  } else if (reference == Z_BUF_ERROR) {
    FUZZ_CHECK(result == InflateResult::kTruncated);
  } else {
    FUZZ_CHECK(result == InflateResult::kDamaged);
  }
  for (const std::string& path : files.touched) FUZZ_CHECK(path == kInput || path == kOutput);
  for (const std::string& file : files.AllFiles()) FUZZ_CHECK(file == kInput || file == kOutput);
  return 0;
}
