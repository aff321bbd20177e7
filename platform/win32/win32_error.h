#pragma once

#include <windows.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "platform/file_system.h"
#include "platform/registry.h"

namespace platform::win32 {

// The last failure translated below, kept so that the words shown for a
// result are the system's for what really happened, not for its class.
// Written by whichever thread translates; read by the wizard's one thread.
inline DWORD lastTranslatedError = ERROR_SUCCESS;

// The one place where Win32 error codes become the core's results: each
// code the list gives a result, any other kFailed.
inline FsResult ToFsResult(DWORD error) {
  if (error != ERROR_SUCCESS) lastTranslatedError = error;
#define QUILLON_RESULT_CODES(name, registry, words, ...)                \
  for (const DWORD code : std::initializer_list<DWORD>{__VA_ARGS__}) \
    if (error == code) return FsResult::name;
  QUILLON_RESULTS(QUILLON_RESULT_CODES)
#undef QUILLON_RESULT_CODES
  return FsResult::kFailed;
}

inline FsResult LastFsResult() { return ToFsResult(GetLastError()); }

// The registry calls return their code rather than setting the last error.
inline RegResult ToRegResult(LONG error) { return RegResultOf(ToFsResult(static_cast<DWORD>(error))); }

// The code whose words are the result's own: the first the list gives it.
inline DWORD PlainestCode(FsResult result) {
  switch (result) {
#define QUILLON_RESULT_PLAINEST(name, registry, words, ...) \
  case FsResult::name: return std::initializer_list<DWORD>{__VA_ARGS__}.begin()[0];
    QUILLON_RESULTS(QUILLON_RESULT_PLAINEST)
#undef QUILLON_RESULT_PLAINEST
  }
  return ERROR_GEN_FAILURE;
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
  return PlainestCode(result);
}

inline std::string RegErrorText(RegResult result) {
  if (lastTranslatedError != ERROR_SUCCESS && ToRegResult(static_cast<LONG>(lastTranslatedError)) == result)
    return SystemMessage(lastTranslatedError);
  return SystemMessage(PlainestCode(AsFsResult(result)));
}

}  // namespace platform::win32
