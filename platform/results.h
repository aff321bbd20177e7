#pragma once

namespace platform {

// Every outcome of a call to the machine, written once. A row: the file
// result; the registry's coarser result for it; Windows' English words for it,
// which the fakes give; and every Win32 error code that means it, the
// plainest first: those words are its, and the Win32 side shows its words
// for the result unless the last failure it met was of that kind. Any other
// code is kFailed. The codes are windows.h's names: only win32/ code expands that
// column, so the portable expansions need no windows.h.
#define QUILLON_RESULTS(X)                                                                                 \
  X(kOk, kOk, "The operation completed successfully.", ERROR_SUCCESS)                                      \
  /* the file does not exist */                                                                            \
  X(kNotFound, kNotFound, "The system cannot find the file specified.", ERROR_FILE_NOT_FOUND)              \
  /* a directory on the way does not exist; to the registry as missing as the key itself */                \
  X(kPathNotFound, kNotFound, "The system cannot find the path specified.", ERROR_PATH_NOT_FOUND,          \
    ERROR_INVALID_DRIVE, ERROR_BAD_NETPATH, ERROR_DIRECTORY)                                               \
  /* read-only, no right, or a directory where a file was meant; a key that still has subkeys */           \
  X(kAccessDenied, kAccessDenied, "Access is denied.", ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT)           \
  /* open elsewhere without sharing */                                                                     \
  X(kSharingViolation, kFailed,                                                                            \
    "The process cannot access the file because it is being used by another process.",                     \
    ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION)                                                         \
  X(kDiskFull, kFailed, "There is not enough space on the disk.", ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL) \
  X(kDirectoryNotEmpty, kFailed, "The directory is not empty.", ERROR_DIR_NOT_EMPTY)                       \
  X(kAlreadyExists, kFailed, "Cannot create a file when that file already exists.",                        \
    ERROR_ALREADY_EXISTS, ERROR_FILE_EXISTS)                                                               \
  /* anything else */                                                                                      \
  X(kFailed, kFailed, "A device attached to the system is not functioning.", ERROR_GEN_FAILURE)

// Outcome of a file-system operation; Win32 error codes are mapped to these at
// the boundary and nowhere else.
enum class FsResult {
#define QUILLON_RESULT_MEMBER(name, registry, words, ...) name,
  QUILLON_RESULTS(QUILLON_RESULT_MEMBER)
#undef QUILLON_RESULT_MEMBER
};

// Outcome of a registry call: four of the file results, each by the same
// value, so that it has that result's words. Which one a file result is to the
// registry is the list's second column (RegResultOf).
enum class RegResult {
  kOk = static_cast<int>(FsResult::kOk),
  kNotFound = static_cast<int>(FsResult::kNotFound),          // no such key or value
  kAccessDenied = static_cast<int>(FsResult::kAccessDenied),  // no right, or a key that still has subkeys
  kFailed = static_cast<int>(FsResult::kFailed),              // anything else
};

// The file result a registry result is.
constexpr FsResult AsFsResult(RegResult result) { return static_cast<FsResult>(static_cast<int>(result)); }

// The registry's coarser view of a file result.
constexpr RegResult RegResultOf(FsResult result) {
  switch (result) {
#define QUILLON_RESULT_REGISTRY(name, registry, words, ...) \
  case FsResult::name: return RegResult::registry;
    QUILLON_RESULTS(QUILLON_RESULT_REGISTRY)
#undef QUILLON_RESULT_REGISTRY
  }
  return RegResult::kFailed;
}

// The second column names registry results only: each is its own coarser view.
#define QUILLON_RESULT_CHECK(name, registry, words, ...)                                  \
  static_assert(RegResultOf(AsFsResult(RegResult::registry)) == RegResult::registry, \
                #name " is to the registry what no registry result is");
QUILLON_RESULTS(QUILLON_RESULT_CHECK)
#undef QUILLON_RESULT_CHECK

// The result's name as the code spells it ("kNotFound"), for tests and diagnostics.
constexpr const char* ResultName(FsResult result) {
  switch (result) {
#define QUILLON_RESULT_NAME(name, registry, words, ...) \
  case FsResult::name: return #name;
    QUILLON_RESULTS(QUILLON_RESULT_NAME)
#undef QUILLON_RESULT_NAME
  }
  return "?";
}
constexpr const char* ResultName(RegResult result) { return ResultName(AsFsResult(result)); }

// Windows' English words for the result (those of its plainest error code),
// which the fakes give, so that what they make the wizard show reads as on
// Windows.
constexpr const char* EnglishText(FsResult result) {
  switch (result) {
#define QUILLON_RESULT_WORDS(name, registry, words, ...) \
  case FsResult::name: return words;
    QUILLON_RESULTS(QUILLON_RESULT_WORDS)
#undef QUILLON_RESULT_WORDS
  }
  return EnglishText(FsResult::kFailed);
}

}  // namespace platform
