// The package's trampo.exe: setup.exe hands over to it once the payload is in
// the TEMP directory, and it starts the wizard that came with it, from this
// same folder, with the framework argument the package was built with (none:
// the framework counts as present). The launcher's path, which setup.exe
// passes as the parameters, is not needed.
//
// setup.exe gives this process a handle of the package's mutex and ends; the
// handle ends with this process. It therefore stays until the wizard shows
// its window (the wizard has taken its own handle by then) or has ended, so
// that a start of setup.exe in between still finds the package running.

#include <windows.h>

#include <string>

#include "platform/win32/dll_hardening.h"

#ifndef QUILLON_FRAMEWORK_ARGUMENT
#define QUILLON_FRAMEWORK_ARGUMENT ""
#endif

namespace {

// Longer than any start of the wizard; a wizard that hangs before its window
// shows does not keep this process forever.
const DWORD kWizardShowsTimeout = 60000;

struct WindowSearch {
  DWORD process;
  bool found;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM parameter) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  search->found = owner == search->process && IsWindowVisible(window);
  return search->found ? FALSE : TRUE;
}

bool ShowsAWindow(DWORD processId) {
  WindowSearch search = {processId, false};
  EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  platform::win32::RestrictDllSearch();

  char self[MAX_PATH * 2] = {};
  const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  if (length == 0 || length >= sizeof self) return 1;
  std::string folder = self;
  folder.erase(folder.find_last_of('\\') + 1);
  const std::string wizard = folder + "_install.exe";

  // Quoted: the TEMP directory often has blanks in it.
  std::string commandLine = "\"" + wizard + "\"";
  const std::string argument = QUILLON_FRAMEWORK_ARGUMENT;
  if (!argument.empty()) commandLine += " " + argument;

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(wizard.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    // The user would otherwise see the "Please wait..." box vanish and nothing else.
    const std::string message = "The installation could not be started:\n" + wizard + "\n\nError " +
                                std::to_string(GetLastError()) + ".";
    MessageBoxA(nullptr, message.c_str(), "Quillon", MB_OK | MB_ICONERROR);
    return 1;
  }
  CloseHandle(process.hThread);
  // WaitForInputIdle would say the same on Windows, but fails at once under Wine.
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kWizardShowsTimeout && WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT &&
         !ShowsAWindow(process.dwProcessId)) {
  }
  CloseHandle(process.hProcess);
  return 0;
}
