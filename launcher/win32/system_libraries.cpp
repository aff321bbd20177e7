/*
 * Registers the progress bar class by calling InitCommonControlsEx, fetched from comctl32.dll at
 * run time; false when the function is not found or the call fails.
 */
#include "system_libraries.h"

#include <commctrl.h>

#include "platform/win32/dll_hardening.h"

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

}  // namespace launcher::win32
