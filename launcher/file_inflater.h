// Inflates one zlib-format file into another through two 4096-byte buffers.
// Created for one inflation and destroyed after it.
#pragma once

#include <cstdint>

#include <zlib.h>

#include "platform/file_system.h"
#include "zeroed_block.h"

namespace launcher {

using platform::FileHandle;
using platform::FsResult;
using platform::kNoFile;

// How an inflation ended. zlib's codes are read where zlib answers and go no
// further.
enum class InflateResult {
  kInflated,     // the whole stream is in the output file
  kFileFailed,   // a file could not be opened or created, or a write came up short
  kDamaged,      // not a zlib stream, a corrupt one, one asking for a preset
                 // dictionary, or one that inflates past the output limit
  kTruncated,    // the input ends before the stream does
  kOutOfMemory,  // zlib's state could not be had from the Memory
};

class FileInflater {
 public:
  static constexpr uint32_t kBufferSize = 4096;
  // Output goes to the file in batches of up to this many bytes: under Wine
  // each write call costs about as much as copying 40 KiB.
  static constexpr uint32_t kWriteBatchSize = 64 * 1024;
  // The largest archive the format can describe: 4 GiB - 1 bytes.
  static constexpr uint64_t kLargestOutput = 0xFFFFFFFFu;

  // Output past `outputLimit` bytes fails the inflation as a damaged stream.
  // zlib's state comes from `memory`; a refusal fails the inflation.
  explicit FileInflater(platform::FileSystem& files, uint64_t outputLimit = kLargestOutput,
                        Memory& memory = theSystemMemory);

  // When more than one step fails, the result names the last of them: what
  // was inflated before a failure still goes to the file, and that write
  // may come up short too.
  InflateResult InflateFile(const char* inputPath, const char* outputPath);
  // The same between two files the caller has opened and closes: `input`
  // is read from where its last read ended, `output` written on likewise.
  InflateResult Inflate(FileHandle input, FileHandle output);
  // Whether the last InflateFile created its output file, which the caller
  // then owns even when the inflation failed.
  bool createdOutput() const { return createdOutput_; }

  FileInflater(const FileInflater&) = delete;
  FileInflater& operator=(const FileInflater&) = delete;

 private:
  // Takes what inflate produced into the write batch and makes the whole
  // output buffer free again; returns the number of bytes produced.
  uint32_t FlushOutput();
  // Writes the batch out; a short write sets the result.
  void WriteBatch();

  z_stream stream_;
  FileHandle input_;   // the caller's, during Inflate
  FileHandle output_;
  uint64_t outputLimit_;
  uint64_t written_;
  bool createdOutput_;
  InflateResult result_;
  unsigned char inputBuffer_[kBufferSize];
  unsigned char outputBuffer_[kBufferSize];
  uint32_t batchSize_;
  unsigned char batch_[kWriteBatchSize];
  platform::FileSystem& files_;
  Memory& memory_;
};

}  // namespace launcher
