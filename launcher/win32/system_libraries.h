// The system DLLs that are not always on the loader's protected list
// (comctl32 never is), loaded only after the DLL search has been restricted
// to the system directory, so that none is taken from the program's folder.
#pragma once

#include <windows.h>

namespace launcher::win32 {

// InitCommonControlsEx with the progress bar class only. (shell32 and
// ole32, for the hand-over, are platform::win32::ShellStart's.)
bool RegisterProgressClass();

}  // namespace launcher::win32
