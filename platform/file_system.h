#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/results.h"

namespace platform {

// Attribute bits, numerically the same as the platform's FILE_ATTRIBUTE_* values.
enum FileAttribute : std::uint32_t {
  kAttrReadOnly = 0x1,
  kAttrHidden = 0x2,
  kAttrSystem = 0x4,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,
  kAttrReparsePoint = 0x400,
};

// A file opened through FileSystem, closed by FileSystem::Close (or owned by
// an OpenFile); kNoFile is none.
using FileHandle = void*;
inline constexpr FileHandle kNoFile = nullptr;

// A file's times as the platform stores them: 100-nanosecond intervals since 1601.
struct FileTimes {
  std::uint64_t creation = 0;
  std::uint64_t lastAccess = 0;
  std::uint64_t lastWrite = 0;
};

// What an open may do with the file (kTimes: set its times, which asks no
// other open's sharing), and what it lets other opens do meanwhile; Windows'
// access and share modes. Nobody may delete a file while it is open.
enum FileAccessBits : unsigned { kReadAccess = 1, kWriteAccess = 2, kTimesAccess = 4 };
enum FileSharing : unsigned { kShareReads = 1, kShareWrites = 2 };
enum class OpenHow {
  kExisting,       // the file must exist
  kExistingOrNew,  // created when missing, content kept
  kAnew,           // created anew: an existing file is replaced, normal attributes
};

// One entry of a directory as FileSystem::List finds it; `name` (without the
// directory part) lasts for the call only.
struct FoundEntry {
  const char* name;
  std::uint32_t attributes;
  std::uint64_t size;
};
class EntrySink {
 public:
  virtual void Found(const FoundEntry& entry) = 0;

 protected:
  ~EntrySink() = default;
};

// Files and directories with Windows semantics: paths are ANSI texts (at
// most 259 characters) with "\" separators and a drive ("C:\dir\file"),
// names compare case-insensitively. Nothing here allocates, so setup's
// worker, which may allocate only through its own Memory, takes it as it
// is; the std::string forms are the free functions below, written over it
// once for every implementation. A handle is set only on success and closed
// by Close. Single thread, nothing throws: failures come back as FsResult.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens the file at `path` for `access` (FileAccessBits), letting others
  // do `sharing` (FileSharing) meanwhile. kAnew is refused (kAccessDenied)
  // over a read-only, hidden or system file: Windows will not replace one
  // with a plain file; kExistingOrNew for writing over a read-only one. A
  // directory gives kAccessDenied. kSharingViolation while another open does
  // not share what this one asks, or does what this one does not share.
  virtual FsResult Open(const char* path, unsigned access, unsigned sharing, OpenHow how, FileHandle* file) = 0;

  // The opens setup's worker makes, by name.
  // Created anew for writing, sharing writes only.
  FsResult CreateSharingWrites(const char* path, FileHandle* file) {
    return Open(path, kWriteAccess, kShareWrites, OpenHow::kAnew, file);
  }
  // An existing file for reading, sharing reads only: while it is open
  // nobody can write, replace or delete it, but others can read it (and so
  // start it). kSharingViolation while someone writes it or otherwise holds
  // it against readers, which may soon go away.
  FsResult OpenSharingReads(const char* path, FileHandle* file) {
    return Open(path, kReadAccess, kShareReads, OpenHow::kExisting, file);
  }
  // As OpenSharingReads, for a file this program has written: the handle
  // may also set the file's times, so that a check that reads it through
  // need not leave it with a new access time.
  FsResult OpenSharingReadsWithTimes(const char* path, FileHandle* file) {
    return Open(path, kReadAccess | kTimesAccess, kShareReads, OpenHow::kExisting, file);
  }
  // Created anew for writing and reading, sharing reads only: no other
  // program can write, replace or delete it while it is open, so what is read
  // back through it is what was written through it (Rewind, then ReadOn).
  FsResult CreateHeld(const char* path, FileHandle* file) {
    return Open(path, kReadAccess | kWriteAccess, kShareReads, OpenHow::kAnew, file);
  }

  // The next read or write goes to `position` (0-based bytes).
  virtual FsResult Seek(FileHandle file, std::uint64_t position) = 0;
  FsResult Rewind(FileHandle file) { return Seek(file, 0); }
  virtual FsResult SizeOf(FileHandle file, std::uint64_t* size) = 0;
  // Reads up to `size` bytes on from where the last read or write ended;
  // *read says how many came (fewer only at the end of the file or on a
  // failure, 0 past the end).
  virtual FsResult ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) = 0;
  // Writes all of `data` on from there; a gap before it reads as zeros. On a
  // full disk what fitted is written and kDiskFull comes back.
  virtual FsResult WriteOn(FileHandle file, const void* data, std::size_t size) = 0;
  // Cuts (or extends with zeros) the file to `length` bytes; the next read or
  // write goes on from there.
  virtual FsResult Truncate(FileHandle file, std::uint64_t length) = 0;
  virtual FsResult SetTimes(FileHandle file, const FileTimes& times) = 0;
  virtual void Close(FileHandle file) = 0;

  // Deletes a file (not a directory): refused for a read-only one
  // (kAccessDenied) and for one that is open (kSharingViolation); hidden and
  // system files go like any other.
  virtual FsResult Erase(const char* path) = 0;
  // Copies `from` onto `to` with its attributes, replacing an existing `to`.
  // Refused when both name the same file (kSharingViolation), when `to` is
  // read-only, hidden or system (kAccessDenied) or open (kSharingViolation).
  virtual FsResult CopyOnto(const char* from, const char* to) = 0;
  // Whether both paths reach one existing directory, told by the file
  // system's own identity of it, not by spelling: a short (8.3) and a long
  // name, a drive letter mapped onto it, a "." or ".." segment all reach the
  // same one. False when either cannot be opened.
  virtual bool SameDirectory(const char* first, const char* second) = 0;

  // The path's attribute bits into *attributes; false when nothing exists there.
  virtual bool Attributes(const char* path, std::uint32_t* attributes) = 0;
  virtual FsResult SetAttributes(const char* path, std::uint32_t attributes) = 0;

  // Creates one directory; its parent must exist.
  virtual FsResult MakeDirectory(const char* path) = 0;
  // Removes an empty directory. A read-only one gives kAccessDenied, empty or
  // not (its read-only bit does not keep files from coming and going inside
  // it); hidden and system ones are removed like any other. A directory link
  // (junction or symbolic link, kAttrReparsePoint) is removed as the link
  // itself; its target stays.
  virtual FsResult EraseDirectory(const char* path) = 0;
  // Hands `sink` each entry of a directory, hidden and system ones included,
  // without "." and "..", in the platform's order. Listing a directory link
  // lists its target's entries. The directory should not change meanwhile.
  virtual FsResult List(const char* directory, EntrySink& sink) = 0;

  // The short (8.3) name the file system reports for the last component of
  // an existing path, its long name where it has none, into `name` (`size`
  // bytes, its NUL included); false when nothing exists there or the name
  // does not fit. Never a made-up "~1" name.
  virtual bool ShortName(const char* path, char* name, std::size_t size) = 0;

  // The system's own words for `result`, in the system's language, as a
  // message box shows them (one paragraph, no line end), into `text`; those
  // of the last failure of that kind this object met, where it can tell.
  // Their length; cut to fit.
  virtual std::size_t ErrorText(FsResult result, char* text, std::size_t size) = 0;
};

// An open file owned: closed when this goes. Positions are 0-based bytes.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(FileSystem& files) : files_(&files) {}
  OpenFile(OpenFile&& other) noexcept : files_(other.files_), handle_(other.Release()) {}
  OpenFile& operator=(OpenFile&& other) noexcept {
    if (this != &other) {
      Close();
      files_ = other.files_;
      handle_ = other.Release();
    }
    return *this;
  }
  ~OpenFile() { Close(); }

  // For the call that opens it.
  FileHandle* out() { return &handle_; }
  FileHandle get() const { return handle_; }
  explicit operator bool() const { return handle_ != kNoFile; }
  // Hands the open file on; the caller closes it.
  FileHandle Release() {
    FileHandle handle = handle_;
    handle_ = kNoFile;
    return handle;
  }
  void Close() {
    if (handle_ != kNoFile) files_->Close(handle_);
    handle_ = kNoFile;
  }

  FsResult ReadAt(std::uint64_t position, char* buffer, std::size_t size, std::size_t* read) {
    *read = 0;
    const FsResult r = files_->Seek(handle_, position);
    return r == FsResult::kOk ? files_->ReadOn(handle_, buffer, size, read) : r;
  }
  FsResult WriteAt(std::uint64_t position, std::string_view data) {
    const FsResult r = files_->Seek(handle_, position);
    return r == FsResult::kOk ? files_->WriteOn(handle_, data.data(), data.size()) : r;
  }
  FsResult Length(std::uint64_t* length) { return files_->SizeOf(handle_, length); }
  FsResult Truncate(std::uint64_t length) { return files_->Truncate(handle_, length); }

 private:
  FileSystem* files_ = nullptr;
  FileHandle handle_ = kNoFile;
};

// The std::string forms and whole-file conveniences, for every
// implementation alike (file_system.cpp). They allocate; setup takes none.

struct DirectoryEntry {
  std::string name;  // without the directory part
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
};

std::optional<std::uint32_t> Attributes(FileSystem& files, const std::string& path);
bool FileExists(FileSystem& files, const std::string& path);
bool DirectoryExists(FileSystem& files, const std::string& path);
FsResult SetAttributes(FileSystem& files, const std::string& path, std::uint32_t attributes);
// Creates the file anew (as OpenHow::kAnew) with `data` as its whole content.
FsResult WriteAll(FileSystem& files, const std::string& path, std::string_view data);
// As WriteAll, but the file stays open in *held, for reading, sharing reads
// only: until that goes, nobody else can write, replace or delete it, while
// reading it stays possible, so a program started from it later runs what
// was written here. kSharingViolation when what the hold reads back is not
// what was written (another program got in between).
FsResult WriteAllAndHold(FileSystem& files, const std::string& path, std::string_view data, OpenFile* held);
// The whole file, read sharing reads and writes.
FsResult ReadAll(FileSystem& files, const std::string& path, std::string* data);
FsResult CopyOnto(FileSystem& files, const std::string& from, const std::string& to);
FsResult Erase(FileSystem& files, const std::string& path);
FsResult MakeDirectory(FileSystem& files, const std::string& path);
FsResult EraseDirectory(FileSystem& files, const std::string& path);
// A snapshot of the directory's entries, so that the caller may change the
// directory while it walks them (a tree's removal does).
FsResult List(FileSystem& files, const std::string& directory, std::vector<DirectoryEntry>* entries);
std::optional<std::string> ShortName(FileSystem& files, const std::string& path);
std::string ErrorText(FileSystem& files, FsResult result);

}  // namespace platform
