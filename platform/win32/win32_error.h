#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/file_system.h"
#include "platform/registry.h"

namespace platform::win32 {

// The last failure translated below, kept so that the words shown for a
// result are the system's for what really happened, not for its class.
// Written by whichever thread translates; read by the wizard's one thread.
inline DWORD lastTranslatedError = ERROR_SUCCESS;

// The one place where Win32 error codes become the core's results.
inline FsResult ToFsResult(DWORD error) {
  if (error != ERROR_SUCCESS) lastTranslatedError = error;
  switch (error) {
    case ERROR_SUCCESS: return FsResult::kOk;
    case ERROR_FILE_NOT_FOUND: return FsResult::kNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY: return FsResult::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return FsResult::kAccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FsResult::kSharingViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FsResult::kDiskFull;
    case ERROR_DIR_NOT_EMPTY: return FsResult::kDirectoryNotEmpty;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return FsResult::kAlreadyExists;
    default: return FsResult::kFailed;
  }
}

inline FsResult LastFsResult() { return ToFsResult(GetLastError()); }

// The registry's coarser view of the same translation: a missing key on the
// way is as missing as the key itself.
inline RegResult ToRegResult(LONG error) {
  switch (ToFsResult(static_cast<DWORD>(error))) {
    case FsResult::kOk: return RegResult::kOk;
    case FsResult::kNotFound:
    case FsResult::kPathNotFound: return RegResult::kNotFound;
    case FsResult::kAccessDenied: return RegResult::kAccessDenied;
    default: return RegResult::kFailed;
  }
}

// The system's message for `error` in its language into `text` (`size`
// bytes, its NUL included), without the line end it comes with; "Error N."
// where the system has none. Its length; allocates nothing.
inline std::size_t SystemMessage(DWORD error, char* text, std::size_t size) {
  if (size == 0) return 0;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                static_cast<DWORD>(size), nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) --length;
  if (length == 0) {
    char digits[16];
    std::size_t count = 0;
    for (DWORD rest = error; count == 0 || rest != 0; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
    const auto put = [&](char c) {
      if (length + 1 < size) text[length++] = c;
    };
    for (const char c : {'E', 'r', 'r', 'o', 'r', ' '}) put(c);
    while (count > 0) put(digits[--count]);
    put('.');
  }
  text[length] = '\0';
  return length;
}

inline std::string SystemMessage(DWORD error) {
  char text[512];
  return std::string(text, SystemMessage(error, text, sizeof text));
}

// The code whose words stand for `result`: the last failure of its kind
// where that is what was translated last, else its plainest code.
inline DWORD FsErrorCode(FsResult result) {
  if (lastTranslatedError != ERROR_SUCCESS && ToFsResult(lastTranslatedError) == result) return lastTranslatedError;
  switch (result) {
    case FsResult::kOk: return ERROR_SUCCESS;
    case FsResult::kNotFound: return ERROR_FILE_NOT_FOUND;
    case FsResult::kPathNotFound: return ERROR_PATH_NOT_FOUND;
    case FsResult::kAccessDenied: return ERROR_ACCESS_DENIED;
    case FsResult::kSharingViolation: return ERROR_SHARING_VIOLATION;
    case FsResult::kDiskFull: return ERROR_DISK_FULL;
    case FsResult::kDirectoryNotEmpty: return ERROR_DIR_NOT_EMPTY;
    case FsResult::kAlreadyExists: return ERROR_ALREADY_EXISTS;
    case FsResult::kFailed: break;
  }
  return ERROR_GEN_FAILURE;
}

inline std::string RegErrorText(RegResult result) {
  if (lastTranslatedError != ERROR_SUCCESS && ToRegResult(static_cast<LONG>(lastTranslatedError)) == result)
    return SystemMessage(lastTranslatedError);
  switch (result) {
    case RegResult::kOk: return SystemMessage(ERROR_SUCCESS);
    case RegResult::kNotFound: return SystemMessage(ERROR_FILE_NOT_FOUND);
    case RegResult::kAccessDenied: return SystemMessage(ERROR_ACCESS_DENIED);
    case RegResult::kFailed: break;
  }
  return SystemMessage(ERROR_GEN_FAILURE);
}

}  // namespace platform::win32
