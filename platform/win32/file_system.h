#pragma once

#include <cstddef>

#include "platform/file_system.h"

namespace platform::win32 {

// The calls that allocate nothing, through the ANSI Win32 file API
// (file_access.cpp): all that setup links of the file system.
class FileAccess : public platform::FileAccess {
 public:
  FsResult CreateSharingWrites(const char* path, FileHandle* file) override;
  FsResult OpenSharingReads(const char* path, FileHandle* file) override;
  FsResult OpenSharingReadsWithTimes(const char* path, FileHandle* file) override;
  FsResult CreateHeld(const char* path, FileHandle* file) override;
  FsResult Rewind(FileHandle file) override;
  FsResult SizeOf(FileHandle file, std::uint64_t* size) override;
  FsResult ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) override;
  FsResult WriteOn(FileHandle file, const void* data, std::size_t size) override;
  FsResult SetTimes(FileHandle file, const FileTimes& times) override;
  void Close(FileHandle file) override;
  FsResult Erase(const char* path) override;
  FsResult CopyOnto(const char* from, const char* to) override;
  bool SameDirectory(const char* first, const char* second) override;
};

// Windows refuses to create a plain file over a read-only, hidden or system
// one, and to copy onto it; Wine run as root does not. True for such a file,
// so that each side answers as Windows does.
bool RefusesReplace(const char* path);
// Writes all of `data` through the handle (a HANDLE) from its file pointer;
// *done says how much went, also on a failure.
FsResult WriteWhole(void* handle, const void* data, std::size_t size, std::size_t* done);

// Files through the ANSI Win32 calls.
class FileSystem : public platform::FileSystem {
 public:
  std::optional<std::uint32_t> Attributes(const std::string& path) override;
  FsResult SetAttributes(const std::string& path, std::uint32_t attributes) override;
  FsResult WriteAll(const std::string& path, std::string_view data) override;
  FsResult WriteAllAndHold(const std::string& path, std::string_view data, std::unique_ptr<OpenFile>* held) override;
  FsResult ReadAll(const std::string& path, std::string* data) override;
  FsResult Open(const std::string& path, OpenMode mode, std::unique_ptr<OpenFile>* file) override;
  FsResult CopyWholeFile(const std::string& from, const std::string& to) override;
  FsResult EraseFile(const std::string& path) override;
  FsResult MakeDirectory(const std::string& path) override;
  FsResult EraseDirectory(const std::string& path) override;
  FsResult List(const std::string& directory, std::vector<DirectoryEntry>* entries) override;
  std::optional<std::string> ShortName(const std::string& path) override;
  std::string ErrorText(FsResult result) override;

  FsResult CreateSharingWrites(const char* path, FileHandle* file) override {
    return access_.CreateSharingWrites(path, file);
  }
  FsResult OpenSharingReads(const char* path, FileHandle* file) override { return access_.OpenSharingReads(path, file); }
  FsResult OpenSharingReadsWithTimes(const char* path, FileHandle* file) override {
    return access_.OpenSharingReadsWithTimes(path, file);
  }
  FsResult CreateHeld(const char* path, FileHandle* file) override { return access_.CreateHeld(path, file); }
  FsResult Rewind(FileHandle file) override { return access_.Rewind(file); }
  FsResult SizeOf(FileHandle file, std::uint64_t* size) override { return access_.SizeOf(file, size); }
  FsResult ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) override {
    return access_.ReadOn(file, buffer, size, read);
  }
  FsResult WriteOn(FileHandle file, const void* data, std::size_t size) override {
    return access_.WriteOn(file, data, size);
  }
  FsResult SetTimes(FileHandle file, const FileTimes& times) override { return access_.SetTimes(file, times); }
  void Close(FileHandle file) override { access_.Close(file); }
  FsResult Erase(const char* path) override { return access_.Erase(path); }
  FsResult CopyOnto(const char* from, const char* to) override { return access_.CopyOnto(from, to); }
  bool SameDirectory(const char* first, const char* second) override { return access_.SameDirectory(first, second); }

 private:
  win32::FileAccess access_;  // not the base of the same name
};

}  // namespace platform::win32
