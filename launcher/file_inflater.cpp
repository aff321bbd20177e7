#include "file_inflater.h"

#include <cstring>

namespace launcher {

namespace {

voidpf Allocate(voidpf memory, uInt items, uInt size) {
  if (size != 0 && items > static_cast<size_t>(-1) / size) return Z_NULL;
  return static_cast<Memory*>(memory)->Allocate(static_cast<size_t>(items) * size);
}

void Free(voidpf memory, voidpf block) { static_cast<Memory*>(memory)->Free(block); }

// zlib's answer in the inflater's words. Z_OK, a stream that goes on, is no
// failure yet. setup has no preset dictionary: a stream that asks for one is
// damaged, and so is anything else zlib refuses that is not named here.
InflateResult FromZlib(int result) {
  switch (result) {
    case Z_OK:
    case Z_STREAM_END:
      return InflateResult::kInflated;
    case Z_BUF_ERROR:
      return InflateResult::kTruncated;
    case Z_MEM_ERROR:
      return InflateResult::kOutOfMemory;
    default:
      return InflateResult::kDamaged;
  }
}

}  // namespace

FileInflater::FileInflater(platform::FileSystem& files, uint64_t outputLimit, Memory& memory)
    : input_(kNoFile),
      output_(kNoFile),
      outputLimit_(outputLimit),
      written_(0),
      createdOutput_(false),
      result_(InflateResult::kInflated),
      batchSize_(0),
      files_(files),
      memory_(memory) {
  std::memset(&stream_, 0, sizeof stream_);
}

uint32_t FileInflater::FlushOutput() {
  uint32_t produced = kBufferSize - stream_.avail_out;
  if (produced != 0) {
    if (produced > outputLimit_ - written_) {
      // More than any archive can be: a stream crafted to fill the disk is
      // treated as damaged before its excess reaches the file.
      result_ = InflateResult::kDamaged;
    } else {
      if (produced > kWriteBatchSize - batchSize_) WriteBatch();
      std::memcpy(batch_ + batchSize_, outputBuffer_, produced);
      batchSize_ += produced;
      written_ += produced;
    }
  }
  stream_.next_out = outputBuffer_;
  stream_.avail_out = kBufferSize;
  return produced;
}

void FileInflater::WriteBatch() {
  if (batchSize_ != 0 && files_.WriteOn(output_, batch_, batchSize_) != FsResult::kOk) result_ = InflateResult::kFileFailed;
  batchSize_ = 0;
}

InflateResult FileInflater::InflateFile(const char* inputPath, const char* outputPath) {
  FileHandle input = kNoFile, output = kNoFile;
  if (files_.OpenSharingReads(inputPath, &input) == FsResult::kOk) files_.CreateSharingWrites(outputPath, &output);
  createdOutput_ = output != kNoFile;
  const InflateResult result =
      input != kNoFile && output != kNoFile ? Inflate(input, output) : InflateResult::kFileFailed;
  if (input != kNoFile) files_.Close(input);
  if (output != kNoFile) files_.Close(output);
  return result;
}

InflateResult FileInflater::Inflate(FileHandle input, FileHandle output) {
  input_ = input;
  output_ = output;
  result_ = InflateResult::kInflated;  // until a step fails
  written_ = 0;
  batchSize_ = 0;
  std::memset(&stream_, 0, sizeof stream_);
  stream_.zalloc = Allocate;
  stream_.zfree = Free;
  stream_.opaque = &memory_;
  stream_.next_in = inputBuffer_;
  stream_.avail_in = 0;
  stream_.next_out = outputBuffer_;
  stream_.avail_out = kBufferSize;

  int init = inflateInit(&stream_);
  if (init != Z_OK) {
    result_ = FromZlib(init);
  } else {
    for (;;) {
      if (stream_.avail_in == 0) {
        size_t got = 0;
        files_.ReadOn(input_, inputBuffer_, kBufferSize, &got);
        if (got == 0) break;
        stream_.next_in = inputBuffer_;
        stream_.avail_in = static_cast<uInt>(got);
      }
      int status = inflate(&stream_, Z_NO_FLUSH);
      result_ = FromZlib(status);
      FlushOutput();
      if (status != Z_OK || result_ != InflateResult::kInflated) break;
    }
    // A failure while feeding stays the result: finishing after a short
    // write would otherwise report a damaged output as complete.
    if (result_ == InflateResult::kInflated) {
      for (;;) {
        int status = inflate(&stream_, Z_FINISH);
        result_ = FromZlib(status);
        uint32_t produced = FlushOutput();
        if (produced == 0 || status != Z_OK || result_ != InflateResult::kInflated) break;
      }
    }
    // What was produced before any failure reaches the file, as it would
    // have a write at a time.
    WriteBatch();
    inflateEnd(&stream_);
  }
  input_ = kNoFile;
  output_ = kNoFile;
  return result_;
}

}  // namespace launcher
