// The Win32 side of platform::FileSystem. Built in setup's shape: setup
// links it as the wizard does, and its allocation check holds it to
// allocating nothing.
#include "platform/win32/file_system.h"

#include <windows.h>

#include <cstring>

#include "platform/text.h"
#include "platform/win32/ansi_code_page.h"
#include "platform/win32/win32_error.h"

namespace platform::win32 {

namespace {

// Large requests go in pieces: one ReadFile/WriteFile of hundreds of
// megabytes can fail with ERROR_NO_SYSTEM_RESOURCES on older systems.
const std::size_t kChunk = 1u << 20;

// The longest path a buffer here holds: far past what the ANSI calls take.
const std::size_t kLongestPath = 1024;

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

// Windows refuses to create a plain file over a read-only, hidden or system
// one, and to copy onto it; Wine run as root does not. True for such a file,
// so that each side answers as Windows does.
bool RefusesReplace(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

// Windows refuses to write a read-only file; Wine leaves that to the host's
// permissions, which a privileged user passes. Asking first gives the same
// answer on both.
bool IsReadOnlyFile(const char* path) {
  const DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A new file is created without asking first: under Wine every look-up of a
// name that does not exist reads the whole directory (names ignore case),
// which with thousands of files costs more than the file itself. Only a name
// that exists is checked before it is replaced.
FsResult CreateAnew(const char* path, DWORD access, DWORD share, FileHandle* file) {
  HANDLE created = CreateFileA(path, access, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return Opened(created, file);
  if (RefusesReplace(path)) return FsResult::kAccessDenied;
  return Opened(CreateFileA(path, access, share, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr), file);
}

}  // namespace

// Without FILE_SHARE_DELETE nobody may rename or delete the file while the
// handle lives; without FILE_SHARE_WRITE nobody may write or truncate it.
FsResult FileSystem::Open(const char* path, unsigned access, unsigned sharing, OpenHow how, FileHandle* file) {
  const DWORD desired = ((access & kReadAccess) ? GENERIC_READ : 0) | ((access & kWriteAccess) ? GENERIC_WRITE : 0) |
                        ((access & kTimesAccess) ? FILE_WRITE_ATTRIBUTES : 0);
  const DWORD share = ((sharing & kShareReads) ? FILE_SHARE_READ : 0) | ((sharing & kShareWrites) ? FILE_SHARE_WRITE : 0);
  switch (how) {
    case OpenHow::kAnew:
      return CreateAnew(path, desired, share, file);
    case OpenHow::kExistingOrNew:
      if ((access & kWriteAccess) && IsReadOnlyFile(path)) return FsResult::kAccessDenied;
      return Opened(CreateFileA(path, desired, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr), file);
    case OpenHow::kExisting:
      break;
  }
  return Opened(CreateFileA(path, desired, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr), file);
}

// Reads and writes go on from the handle's own file pointer: under Wine a
// positioned (OVERLAPPED) call costs many times a plain one, and the block
// copy reads and writes one file front to back.
FsResult FileSystem::Seek(FileHandle file, std::uint64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(position);
  return SetFilePointerEx(ToHandle(file), to, nullptr, FILE_BEGIN) ? FsResult::kOk : LastFsResult();
}

FsResult FileSystem::SizeOf(FileHandle file, std::uint64_t* size) {
  LARGE_INTEGER length;
  if (!GetFileSizeEx(ToHandle(file), &length)) return LastFsResult();
  *size = static_cast<std::uint64_t>(length.QuadPart);
  return FsResult::kOk;
}

FsResult FileSystem::ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) {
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

FsResult FileSystem::WriteOn(FileHandle file, const void* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const DWORD chunk = static_cast<DWORD>(size - done < kChunk ? size - done : kChunk);
    DWORD written = 0;
    if (!WriteFile(ToHandle(file), static_cast<const char*>(data) + done, chunk, &written, nullptr))
      return LastFsResult();
    if (written == 0) return FsResult::kDiskFull;
    done += written;
  }
  return FsResult::kOk;
}

FsResult FileSystem::Truncate(FileHandle file, std::uint64_t length) {
  if (const FsResult r = Seek(file, length); r != FsResult::kOk) return r;
  return SetEndOfFile(ToHandle(file)) ? FsResult::kOk : LastFsResult();
}

FsResult FileSystem::SetTimes(FileHandle file, const FileTimes& times) {
  const FILETIME c = ToFileTime(times.creation), a = ToFileTime(times.lastAccess), w = ToFileTime(times.lastWrite);
  return SetFileTime(ToHandle(file), &c, &a, &w) ? FsResult::kOk : LastFsResult();
}

void FileSystem::Close(FileHandle file) { CloseHandle(ToHandle(file)); }

FsResult FileSystem::Erase(const char* path) { return DeleteFileA(path) ? FsResult::kOk : LastFsResult(); }

FsResult FileSystem::CopyOnto(const char* from, const char* to) {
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
bool FileSystem::SameDirectory(const char* first, const char* second) {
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

bool FileSystem::Attributes(const char* path, std::uint32_t* attributes) {
  const DWORD a = GetFileAttributesA(path);
  if (a == INVALID_FILE_ATTRIBUTES) return false;
  *attributes = static_cast<std::uint32_t>(a);
  return true;
}

FsResult FileSystem::SetAttributes(const char* path, std::uint32_t attributes) {
  return SetFileAttributesA(path, attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes) ? FsResult::kOk
                                                                                         : LastFsResult();
}

FsResult FileSystem::MakeDirectory(const char* path) {
  return CreateDirectoryA(path, nullptr) ? FsResult::kOk : LastFsResult();
}

FsResult FileSystem::EraseDirectory(const char* path) {
  // Windows will not remove a read-only directory, empty or not, and says so
  // before it looks at what is inside; hidden and system ones go like any
  // other. Wine leaves it to the host's permissions, which a privileged user
  // passes: answer as Windows does.
  const DWORD a = GetFileAttributesA(path);
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_READONLY))
    return FsResult::kAccessDenied;
  return RemoveDirectoryA(path) ? FsResult::kOk : LastFsResult();
}

FsResult FileSystem::List(const char* directory, EntrySink& sink) {
  char pattern[kLongestPath];
  const std::size_t length = std::strlen(directory);
  if (length + sizeof "\\*" > sizeof pattern) return ToFsResult(ERROR_FILENAME_EXCED_RANGE);
  std::memcpy(pattern, directory, length);
  std::memcpy(pattern + length, "\\*", sizeof "\\*");
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? FsResult::kOk : ToFsResult(error);
  }
  do {
    if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
    const std::uint64_t size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    sink.Found({found.cFileName, static_cast<std::uint32_t>(found.dwFileAttributes), size});
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return FsResult::kOk;
}

bool FileSystem::ShortName(const char* path, char* name, std::size_t size) {
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return false;
  char shortPath[kLongestPath];
  const DWORD n = GetShortPathNameA(path, shortPath, sizeof shortPath);
  // "表" is 0x95 0x5C in code page 932: only a separator of its own ends a component.
  const std::string_view last = LastComponent(
      n > 0 && n < sizeof shortPath ? std::string_view(shortPath, n) : std::string_view(path),
      AnsiCodePageLeadBytes());
  if (last.size() >= size) return false;
  std::memcpy(name, last.data(), last.size());
  name[last.size()] = '\0';
  return true;
}

std::size_t FileSystem::ErrorText(FsResult result, char* text, std::size_t size) {
  return SystemMessage(FsErrorCode(result), text, size);
}

}  // namespace platform::win32
