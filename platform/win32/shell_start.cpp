// The Win32 side of platform::ShellStart: an object of its own, built in
// setup's shape, whose allocation check holds it to allocating nothing.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include "platform/win32/dll_hardening.h"
#include "platform/win32/package_instance.h"
#include "platform/win32/processes.h"

namespace platform::win32 {

namespace {

// shell32 and ole32 are loaded by their system path, after the DLL search has
// been restricted, and looked up at each call (setup makes one): a
// function-local static would bring the runtime's thread-safe initialisation
// guard and its threads library into setup.exe.

// CoInitializeEx for a single-threaded apartment; true when it must be undone.
bool InitialiseCom() {
  using InitFn = HRESULT(WINAPI*)(LPVOID, DWORD);
  InitFn init = SystemFunction<InitFn>("ole32.dll", "CoInitializeEx");
  return init != nullptr && SUCCEEDED(init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

void UninitialiseCom() {
  using UninitFn = void(WINAPI*)();
  UninitFn uninit = SystemFunction<UninitFn>("ole32.dll", "CoUninitialize");
  if (uninit != nullptr) uninit();
}

HANDLE ShellExecuteOpen(const char* file, const char* parameters) {
  using ShellExecuteExFn = BOOL(WINAPI*)(SHELLEXECUTEINFOA*);
  ShellExecuteExFn execute = SystemFunction<ShellExecuteExFn>("shell32.dll", "ShellExecuteExA");
  if (execute == nullptr) return nullptr;
  SHELLEXECUTEINFOA start = {};
  start.cbSize = sizeof start;
  start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  start.lpVerb = "open";
  start.lpFile = file;
  start.lpParameters = parameters;
  start.nShow = SW_SHOWNORMAL;
  if (!execute(&start)) return nullptr;
  return start.hProcess;
}

}  // namespace

ShellStart::~ShellStart() {
  if (process_ != nullptr) CloseHandle(process_);
}

bool ShellStart::ShellOpen(const char* file, const char* parameters) {
  SetEnvironmentVariableA(kHandOverVariable, "1");
  // The shell may hand the start to extensions, which expect COM; nothing
  // after the start needs it.
  const bool com = InitialiseCom();
  HANDLE process = ShellExecuteOpen(file, parameters);
  if (com) UninitialiseCom();
  if (process == nullptr) return false;
  // trampo.exe's copy lives as long as it does.
  HANDLE copy = nullptr;
  if (package_ != nullptr)
    DuplicateHandle(GetCurrentProcess(), package_, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
  process_ = process;
  if (started_ != nullptr) InterlockedExchange(started_, 1);
  return true;
}

void ShellStart::AwaitStarted(std::uint32_t milliseconds) {
  if (process_ == nullptr) return;
  WaitForSingleObject(process_, milliseconds);
  CloseHandle(process_);
  process_ = nullptr;
}

}  // namespace platform::win32
