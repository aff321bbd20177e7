#pragma once

#include "platform/file_system.h"
#include "platform/registry.h"

namespace platform::fake {

// Windows' English words for each result (those of its plainest error code),
// so that what the fakes make the wizard show reads as on Windows.
inline const char* WindowsText(FsResult result) {
  switch (result) {
    case FsResult::kOk: return "The operation completed successfully.";
    case FsResult::kNotFound: return "The system cannot find the file specified.";
    case FsResult::kPathNotFound: return "The system cannot find the path specified.";
    case FsResult::kAccessDenied: return "Access is denied.";
    case FsResult::kSharingViolation:
      return "The process cannot access the file because it is being used by another process.";
    case FsResult::kDiskFull: return "There is not enough space on the disk.";
    case FsResult::kDirectoryNotEmpty: return "The directory is not empty.";
    case FsResult::kAlreadyExists: return "Cannot create a file when that file already exists.";
    case FsResult::kFailed: break;
  }
  return "A device attached to the system is not functioning.";
}

inline const char* WindowsText(RegResult result) {
  switch (result) {
    case RegResult::kOk: return WindowsText(FsResult::kOk);
    case RegResult::kNotFound: return WindowsText(FsResult::kNotFound);
    case RegResult::kAccessDenied: return WindowsText(FsResult::kAccessDenied);
    case RegResult::kFailed: break;
  }
  return WindowsText(FsResult::kFailed);
}

}  // namespace platform::fake
