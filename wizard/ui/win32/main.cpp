// _install: the install wizard's entry.
#include <windows.h>

#include "platform/win32/dll_hardening.h"
#include "platform/win32/environment.h"
#include "platform/win32/file_system.h"
#include "platform/win32/package_instance.h"
#include "platform/win32/processes.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "wizard/ui/win32/wizard_host.h"
#include "wizard/ui/wizard.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  platform::win32::RestrictDllSearch();
  // Before the start-up writes its test file. The handle stays open until the
  // program ends: it is what keeps a later start out.
  HANDLE package = nullptr;
  const bool handedOver = platform::win32::TakeHandOverMark();
  if (platform::win32::ClaimPackage(&package) == platform::win32::PackageClaim::kRunning && !handedOver) {
    platform::win32::BringRunningPackageToFront();
    return 0;
  }

  platform::win32::Environment env;
  platform::win32::FileSystem files;
  platform::win32::Shell shell;
  platform::win32::Registry registry;
  wizard::win32::WizardHost host(instance);
  platform::win32::Processes processes;
  wizard::Wizard wizard(env, files, shell, host, registry, processes);
  // The progress bars' class comes first; the window exists (hidden) before
  // the start-up, which places it topmost.
  wizard.InitCommonControls();
  if (!host.Create(wizard)) return 1;
  wizard.Start();
  host.Show();
  return host.Run();
}
