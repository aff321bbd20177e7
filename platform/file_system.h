#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

struct DirectoryEntry {
  std::string name;  // without the directory part
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
};

// A file opened by FileSystem::Open; closed when destroyed. Positions are
// 0-based byte offsets.
class OpenFile {
 public:
  virtual ~OpenFile() = default;

  // Reads up to `size` bytes at `position`; *read says how many came (fewer
  // at the end of the file, 0 past it).
  virtual FsResult ReadAt(std::uint64_t position, char* buffer, std::size_t size, std::size_t* read) = 0;
  // Writes all of `data` at `position`; a gap before it reads as zeros.
  virtual FsResult WriteAt(std::uint64_t position, std::string_view data) = 0;
  virtual FsResult Length(std::uint64_t* length) = 0;
  // Cuts (or extends with zeros) the file to `length` bytes.
  virtual FsResult Truncate(std::uint64_t length) = 0;
};

enum class OpenMode {
  kRead,   // an existing file, for reading; others may read it meanwhile
  kWrite,  // for reading and writing, created when missing, content kept; others
           // may read it meanwhile, but it cannot be deleted while open
};

// A file opened through FileAccess, closed by FileAccess::Close; kNoFile is none.
using FileHandle = void*;
inline constexpr FileHandle kNoFile = nullptr;

// A file's times as the platform stores them: 100-nanosecond intervals since 1601.
struct FileTimes {
  std::uint64_t creation = 0;
  std::uint64_t lastAccess = 0;
  std::uint64_t lastWrite = 0;
};

// The file calls that allocate nothing: C-string paths (ANSI, at most 259
// characters) and handles the caller closes; a handle is set only on
// success. setup's worker, which may
// allocate only through its own Memory, takes these alone; FileSystem adds
// the rest. Windows semantics, single thread, nothing throws.
class FileAccess {
 public:
  virtual ~FileAccess() = default;

  // Creates the file anew (an existing one is replaced) for writing, sharing
  // writes only, normal attributes. Refused (kAccessDenied) over a read-only,
  // hidden or system file: Windows will not replace one with a plain file.
  // kSharingViolation while another handle does not share writing.
  virtual FsResult CreateSharingWrites(const char* path, FileHandle* file) = 0;
  // Opens an existing file for reading, sharing reads only: while it is open
  // nobody can write, replace or delete it, but others can read it (and so
  // start it). kSharingViolation while someone writes it or otherwise holds
  // it against readers, which may soon go away; other failures say so.
  virtual FsResult OpenSharingReads(const char* path, FileHandle* file) = 0;
  // As OpenSharingReads, for a file this program has written: the handle
  // may also set the file's times (SetTimes), so that a check that reads it
  // through need not leave it with a new access time. Setting times asks no
  // other program's sharing: others may still read and start it.
  virtual FsResult OpenSharingReadsWithTimes(const char* path, FileHandle* file) = 0;
  // Creates the file anew as CreateSharingWrites does, but for writing and
  // reading, sharing reads only: while it is open no other program can
  // write, replace or delete it, so what is read back through it is what was
  // written through it (Rewind, then ReadOn).
  virtual FsResult CreateHeld(const char* path, FileHandle* file) = 0;
  // The next read or write goes to the start of the file.
  virtual FsResult Rewind(FileHandle file) = 0;
  virtual FsResult SizeOf(FileHandle file, std::uint64_t* size) = 0;
  // Reads up to `size` bytes on from where the last read ended; *read says
  // how many came (fewer only at the end of the file or on a failure).
  virtual FsResult ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) = 0;
  // Writes all of `data` on from where the last write ended; on a full disk
  // what fitted is written and kDiskFull comes back.
  virtual FsResult WriteOn(FileHandle file, const void* data, std::size_t size) = 0;
  virtual FsResult SetTimes(FileHandle file, const FileTimes& times) = 0;
  virtual void Close(FileHandle file) = 0;
  // Deletes a file: refused for a read-only one (kAccessDenied) and for one
  // that is open (kSharingViolation); hidden and system files go like any other.
  virtual FsResult Erase(const char* path) = 0;
  // Copies `from` onto `to`, replacing an existing `to`. Refused when both
  // name the same file (kSharingViolation), when `to` is read-only, hidden or
  // system (kAccessDenied) or open (kSharingViolation).
  virtual FsResult CopyOnto(const char* from, const char* to) = 0;
  // Whether both paths reach one existing directory, told by the file
  // system's own identity of it, not by spelling: a short (8.3) and a long
  // name, a drive letter mapped onto it, a "." or ".." segment all reach the
  // same one. False when either cannot be opened.
  virtual bool SameDirectory(const char* first, const char* second) = 0;
};

// Files and directories with Windows semantics: paths are ANSI texts with "\"
// separators and a drive ("C:\dir\file"), names compare case-insensitively.
// Single thread. No operation throws; failures come back as FsResult.
class FileSystem : public FileAccess {
 public:

  // The path's attribute bits, or std::nullopt when nothing exists there.
  virtual std::optional<std::uint32_t> Attributes(const std::string& path) = 0;
  virtual FsResult SetAttributes(const std::string& path, std::uint32_t attributes) = 0;

  // Creates the file or replaces its whole content.
  virtual FsResult WriteAll(const std::string& path, std::string_view data) = 0;
  // As WriteAll, but the file stays open in *held: until that is destroyed,
  // nobody else can write, replace or delete it (reading it stays possible,
  // with any sharing that lets others read), so a program started from it
  // later runs what was written here. *held only reads.
  virtual FsResult WriteAllAndHold(const std::string& path, std::string_view data,
                                   std::unique_ptr<OpenFile>* held) = 0;
  virtual FsResult ReadAll(const std::string& path, std::string* data) = 0;

  // Opens a file for byte access; *file is set only on success.
  virtual FsResult Open(const std::string& path, OpenMode mode, std::unique_ptr<OpenFile>* file) = 0;

  // Copies a whole file with its attributes, replacing an existing `to`
  // (a read-only `to` gives kAccessDenied).
  virtual FsResult CopyWholeFile(const std::string& from, const std::string& to) = 0;

  // Deletes a file (not a directory). A read-only file gives kAccessDenied, an
  // open one kSharingViolation.
  virtual FsResult EraseFile(const std::string& path) = 0;

  // Creates one directory; its parent must exist.
  virtual FsResult MakeDirectory(const std::string& path) = 0;
  // Removes an empty directory. A read-only one gives kAccessDenied, empty or
  // not (its read-only bit does not keep files from coming and going inside
  // it); hidden and system ones are removed like any other. A directory link
  // (junction or symbolic link, kAttrReparsePoint) is removed as the link
  // itself; its target stays.
  virtual FsResult EraseDirectory(const std::string& path) = 0;

  // The entries of a directory, hidden and system ones included, without "."
  // and "..", in the platform's order. Listing a directory link lists its
  // target's entries.
  virtual FsResult List(const std::string& directory, std::vector<DirectoryEntry>* entries) = 0;

  // The short (8.3) name the file system reports for the last component of
  // an existing path; its long name where it has none; std::nullopt when
  // nothing exists there. Never a made-up "~1" name.
  virtual std::optional<std::string> ShortName(const std::string& path) = 0;

  // The system's own words for `result`, in the system's language, as a
  // message box shows them (one paragraph, no line end): those of the last
  // failure of that kind this object met, where it can tell.
  virtual std::string ErrorText(FsResult result) = 0;

  bool FileExists(const std::string& path) {
    auto a = Attributes(path);
    return a && !(*a & kAttrDirectory);
  }
  bool DirectoryExists(const std::string& path) {
    auto a = Attributes(path);
    return a && (*a & kAttrDirectory);
  }
};

}  // namespace platform
