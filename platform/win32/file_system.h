/*
 * Declares the Win32 implementation of platform::FileSystem. Paths are narrow char strings, and
 * text comes back in buffers the caller provides along with their sizes. Open hands back a
 * FileHandle through its last argument, and the per-file calls then work on that handle until
 * Close. Most calls answer an FsResult, which ErrorText turns into text. SameDirectory, Attributes
 * and ShortName answer only yes or no.
 */
#pragma once

#include <cstddef>

#include "platform/file_system.h"

namespace platform::win32 {

// Files through the ANSI Win32 calls; allocates nothing, so that setup links
// it as the wizard does.
class FileSystem : public platform::FileSystem {
 public:
  FsResult Open(const char* path, unsigned access, unsigned sharing, OpenHow how, FileHandle* file) override;
  FsResult Seek(FileHandle file, std::uint64_t position) override;
  FsResult SizeOf(FileHandle file, std::uint64_t* size) override;
  FsResult ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) override;
  FsResult WriteOn(FileHandle file, const void* data, std::size_t size) override;
  FsResult Truncate(FileHandle file, std::uint64_t length) override;
  FsResult SetTimes(FileHandle file, const FileTimes& times) override;
  void Close(FileHandle file) override;
  FsResult Erase(const char* path) override;
  FsResult CopyOnto(const char* from, const char* to) override;
  bool SameDirectory(const char* first, const char* second) override;
  bool Attributes(const char* path, std::uint32_t* attributes) override;
  FsResult SetAttributes(const char* path, std::uint32_t attributes) override;
  FsResult MakeDirectory(const char* path) override;
  FsResult EraseDirectory(const char* path) override;
  // Each entry goes to `sink` as it is listed, not into a returned collection.
  FsResult List(const char* directory, EntrySink& sink) override;
  bool ShortName(const char* path, char* name, std::size_t size) override;
  std::size_t ErrorText(FsResult result, char* text, std::size_t size) override;
};

}  // namespace platform::win32
