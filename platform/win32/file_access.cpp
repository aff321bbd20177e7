// The Win32 side of platform::FileAccess, and the pieces of the file system
// that both it and FileSystem (file_system.cpp) are made of. Its own object,
// built in setup's shape: setup links this and nothing else of the file
// system, and its allocation check holds it to allocating nothing.
#include <windows.h>

#include "platform/win32/file_system.h"
#include "platform/win32/win32_error.h"

namespace platform::win32 {

namespace {

// Large requests go in pieces: one ReadFile/WriteFile of hundreds of
// megabytes can fail with ERROR_NO_SYSTEM_RESOURCES on older systems.
const std::size_t kChunk = 1u << 20;

HANDLE ToHandle(FileHandle file) { return static_cast<HANDLE>(file); }

FsResult Opened(HANDLE handle, FileHandle* file) {
  if (handle == INVALID_HANDLE_VALUE) return LastFsResult();
  *file = handle;
  return FsResult::kOk;
}

FILETIME ToFileTime(std::uint64_t value) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(value);
  t.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return t;
}

// A directory opens only with backup semantics; reading its attributes is
// all the identity needs, and sharing everything disturbs no other program.
HANDLE OpenToIdentify(const char* path) {
  return CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool RefusesReplace(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

FsResult WriteWhole(void* handle, const void* data, std::size_t size, std::size_t* done) {
  *done = 0;
  while (*done < size) {
    const DWORD chunk = static_cast<DWORD>(size - *done < kChunk ? size - *done : kChunk);
    DWORD written = 0;
    if (!WriteFile(static_cast<HANDLE>(handle), static_cast<const char*>(data) + *done, chunk, &written, nullptr))
      return LastFsResult();
    if (written == 0) return FsResult::kDiskFull;
    *done += written;
  }
  return FsResult::kOk;
}

// A new file is created without asking first: under Wine every look-up of a
// name that does not exist reads the whole directory (names ignore case),
// which with thousands of files costs more than the file itself. Only a name
// that exists is checked before it is replaced.
namespace {
FsResult CreateAnew(const char* path, DWORD access, DWORD share, FileHandle* file) {
  HANDLE created = CreateFileA(path, access, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return Opened(created, file);
  if (RefusesReplace(path)) return FsResult::kAccessDenied;
  return Opened(CreateFileA(path, access, share, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr), file);
}
}  // namespace

FsResult FileAccess::CreateSharingWrites(const char* path, FileHandle* file) {
  return CreateAnew(path, GENERIC_WRITE, FILE_SHARE_WRITE, file);
}

// Without FILE_SHARE_WRITE and FILE_SHARE_DELETE no other open may write,
// truncate, rename or delete the file while this handle lives.
FsResult FileAccess::CreateHeld(const char* path, FileHandle* file) {
  return CreateAnew(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, file);
}

FsResult FileAccess::Rewind(FileHandle file) {
  LARGE_INTEGER start = {};
  return SetFilePointerEx(ToHandle(file), start, nullptr, FILE_BEGIN) ? FsResult::kOk : LastFsResult();
}

FsResult FileAccess::OpenSharingReads(const char* path, FileHandle* file) {
  return Opened(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                file);
}

FsResult FileAccess::OpenSharingReadsWithTimes(const char* path, FileHandle* file) {
  return Opened(CreateFileA(path, GENERIC_READ | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr),
                file);
}

FsResult FileAccess::SizeOf(FileHandle file, std::uint64_t* size) {
  LARGE_INTEGER length;
  if (!GetFileSizeEx(ToHandle(file), &length)) return LastFsResult();
  *size = static_cast<std::uint64_t>(length.QuadPart);
  return FsResult::kOk;
}

FsResult FileAccess::ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) {
  *read = 0;
  while (*read < size) {
    const DWORD want = static_cast<DWORD>(size - *read < kChunk ? size - *read : kChunk);
    DWORD got = 0;
    if (!ReadFile(ToHandle(file), static_cast<char*>(buffer) + *read, want, &got, nullptr)) return LastFsResult();
    if (got == 0) break;
    *read += got;
  }
  return FsResult::kOk;
}

FsResult FileAccess::WriteOn(FileHandle file, const void* data, std::size_t size) {
  std::size_t done = 0;
  return WriteWhole(file, data, size, &done);
}

FsResult FileAccess::SetTimes(FileHandle file, const FileTimes& times) {
  const FILETIME c = ToFileTime(times.creation), a = ToFileTime(times.lastAccess), w = ToFileTime(times.lastWrite);
  return SetFileTime(ToHandle(file), &c, &a, &w) ? FsResult::kOk : LastFsResult();
}

void FileAccess::Close(FileHandle file) { CloseHandle(ToHandle(file)); }

FsResult FileAccess::Erase(const char* path) { return DeleteFileA(path) ? FsResult::kOk : LastFsResult(); }

FsResult FileAccess::CopyOnto(const char* from, const char* to) {
  // As for a create: a new target is not looked up first.
  if (CopyFileA(from, to, TRUE)) return FsResult::kOk;
  if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return LastFsResult();
  if (RefusesReplace(to)) return FsResult::kAccessDenied;
  return CopyFileA(from, to, FALSE) ? FsResult::kOk : LastFsResult();
}

// The volume's serial number and the file index name one directory however
// it is reached; they are compared while both handles are open, since a file
// system may give an index again once nothing holds the file. (On ReFS the
// 64-bit index is not certain to be unique; there a false "same" only skips
// setup's copies, and its check of trampo.exe then starts nothing.)
bool FileAccess::SameDirectory(const char* first, const char* second) {
  HANDLE a = OpenToIdentify(first);
  if (a == INVALID_HANDLE_VALUE) return false;
  HANDLE b = OpenToIdentify(second);
  bool same = false;
  if (b != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    same = GetFileInformationByHandle(a, &ia) && GetFileInformationByHandle(b, &ib) &&
           (ia.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (ib.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
    CloseHandle(b);
  }
  CloseHandle(a);
  return same;
}

}  // namespace platform::win32
