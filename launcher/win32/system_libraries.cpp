#include "system_libraries.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/win32/dll_hardening.h"
#include "platform/win32/package_instance.h"

namespace launcher::win32 {

bool RegisterProgressClass() {
  using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  InitFn init = platform::win32::SystemFunction<InitFn>("comctl32.dll", "InitCommonControlsEx");
  if (init == nullptr) return false;
  INITCOMMONCONTROLSEX classes;
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_PROGRESS_CLASS;
  return init(&classes) != FALSE;
}

HANDLE HandOver(const char* file, const char* parameters, HANDLE package) {
  using ShellExecuteExFn = BOOL(WINAPI*)(SHELLEXECUTEINFOA*);
  // Looked up at each call (setup makes one): a function-local static would
  // bring the runtime's thread-safe initialisation guard and its threads
  // library into setup.exe.
  ShellExecuteExFn execute = platform::win32::SystemFunction<ShellExecuteExFn>("shell32.dll", "ShellExecuteExA");
  if (execute == nullptr) return nullptr;
  SetEnvironmentVariableA(platform::win32::kHandOverVariable, "1");
  SHELLEXECUTEINFOA start = {};
  start.cbSize = sizeof start;
  start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  start.lpVerb = "open";
  start.lpFile = file;
  start.lpParameters = parameters;
  start.nShow = SW_SHOWNORMAL;
  if (!execute(&start) || start.hProcess == nullptr) return nullptr;
  // trampo.exe's copy lives as long as it does.
  HANDLE copy = nullptr;
  if (package != nullptr)
    DuplicateHandle(GetCurrentProcess(), package, start.hProcess, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
  return start.hProcess;
}

bool InitialiseCom() {
  using InitFn = HRESULT(WINAPI*)(LPVOID, DWORD);
  InitFn init = platform::win32::SystemFunction<InitFn>("ole32.dll", "CoInitializeEx");
  return init != nullptr && SUCCEEDED(init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

void UninitialiseCom() {
  using UninitFn = void(WINAPI*)();
  UninitFn uninit = platform::win32::SystemFunction<UninitFn>("ole32.dll", "CoUninitialize");
  if (uninit != nullptr) uninit();
}

}  // namespace launcher::win32
