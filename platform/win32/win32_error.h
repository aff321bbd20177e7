#pragma once

#include <windows.h>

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

// The system's message for `error` in its language, without the line end
// it comes with; "Error N." where the system has none.
inline std::string SystemMessage(DWORD error) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) --length;
  if (length == 0) return "Error " + std::to_string(error) + ".";
  return std::string(text, length);
}

// The words for `result`: those of the last failure of its kind where that
// is what was translated last, else those of its plainest code.
inline std::string FsErrorText(FsResult result) {
  if (lastTranslatedError != ERROR_SUCCESS && ToFsResult(lastTranslatedError) == result)
    return SystemMessage(lastTranslatedError);
  return SystemMessage(PlainestCode(result));
}

inline std::string RegErrorText(RegResult result) {
  if (lastTranslatedError != ERROR_SUCCESS && ToRegResult(static_cast<LONG>(lastTranslatedError)) == result)
    return SystemMessage(lastTranslatedError);
  return SystemMessage(PlainestCode(AsFsResult(result)));
}

}  // namespace platform::win32
