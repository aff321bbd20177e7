// One run of the package at a time. setup.exe and the wizard share one named
// mutex in the session's namespace; whichever process holds a handle to it
// is a run of the package. The mutex is never waited on or owned: its
// existence is the signal, so a handle can be handed from setup to
// trampo.exe to the wizard, which ownership (bound to a thread) could not.
// A later start finds it, brings the running one's window to the front and
// ends without writing anything.
//
// "Local\" is the logged-on session's namespace, so two users on one
// terminal server each get their own run; Windows 2000 without Terminal
// Services ignores the prefix and has a single namespace, the same thing
// there. Everything used here exists on Windows 2000.
#pragma once

#include <windows.h>

namespace platform::win32 {

constexpr char kPackageMutexName[] = "Local\\Velmora.Quillon.Package";
// setup.exe sets it in its own environment right before the hand-over, so
// that trampo.exe and the wizard it starts inherit it: that wizard is the
// running package's own and must not refuse itself.
constexpr char kHandOverVariable[] = "QUILLON_SETUP_HANDOVER";
// The windows a later start brings to the front.
constexpr char kWizardWindowClass[] = "QuillonWizard";
constexpr char kSetupDialogClass[] = "#32770";
constexpr char kSetupDialogTitle[] = "Mendora for Quillon";

enum class PackageClaim {
  kClaimed,      // this process is the run; the handle keeps the mutex
  kRunning,      // another run holds it; the handle (if any) shares it
  kUnguarded,    // the mutex could not be made: go on without the guard
};

// Opens or creates the package's mutex. The handle is meant to stay open for
// the process's life (the system closes it at the end).
inline PackageClaim ClaimPackage(HANDLE* handle) {
  *handle = CreateMutexA(nullptr, FALSE, kPackageMutexName);
  const DWORD error = GetLastError();
  if (*handle != nullptr) return error == ERROR_ALREADY_EXISTS ? PackageClaim::kRunning : PackageClaim::kClaimed;
  // Made by a run with other rights (an elevated one): it exists all the same.
  return error == ERROR_ACCESS_DENIED ? PackageClaim::kRunning : PackageClaim::kUnguarded;
}

// Whether setup's hand-over started this process. The mark is taken out of
// the environment, so that nothing this process starts inherits it.
inline bool TakeHandOverMark() {
  char value[4];
  const DWORD length = GetEnvironmentVariableA(kHandOverVariable, value, sizeof value);
  if (length == 0) return false;
  SetEnvironmentVariableA(kHandOverVariable, nullptr);
  return true;
}

// A shown top-level window of `windowClass` (and `title`, unless nullptr).
inline HWND ShownTopLevel(const char* windowClass, const char* title) {
  for (HWND window = FindWindowExA(nullptr, nullptr, windowClass, title); window != nullptr;
       window = FindWindowExA(nullptr, window, windowClass, title)) {
    if (IsWindowVisible(window)) return window;
  }
  return nullptr;
}

// Brings the running package's window to the front: the wizard's, or while
// setup unpacks, its "Please wait..." box. Nothing when neither shows yet
// (between setup's box and the wizard's window): the window that comes next
// is the newest and comes up in front anyway.
inline void BringRunningPackageToFront() {
  HWND window = ShownTopLevel(kWizardWindowClass, nullptr);
  if (window == nullptr) window = ShownTopLevel(kSetupDialogClass, kSetupDialogTitle);
  if (window == nullptr) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  // The wizard's question box, while it asks, rather than the window behind it.
  HWND popup = GetLastActivePopup(window);
  SetForegroundWindow(popup != nullptr ? popup : window);
}

}  // namespace platform::win32
