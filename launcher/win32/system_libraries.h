// The system DLLs that are not always on the loader's protected list
// (comctl32 never is), loaded only after the DLL search has been restricted
// to the system directory, so that none is taken from the program's folder.
#pragma once

#include <windows.h>

namespace launcher::win32 {

// InitCommonControlsEx with the progress bar class only.
bool RegisterProgressClass();
// The shell's "open" verb with a normal window, no working directory, no
// message on failure. The started program inherits the hand-over mark and
// gets a handle of `package` (when not nullptr), so that the package counts
// as running until the wizard has claimed it too. Returns the started
// process, for the caller to wait for and close, or nullptr.
HANDLE HandOver(const char* file, const char* parameters, HANDLE package);
// CoInitializeEx for a single-threaded apartment; true when it must be undone.
bool InitialiseCom();
void UninitialiseCom();

}  // namespace launcher::win32
