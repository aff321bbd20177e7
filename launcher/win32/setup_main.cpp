// setup's entry and its one window, the ProgressDialog: a small frameless
// "Please wait..." box that starts the extraction worker and closes when the
// worker asks it to, or when the system does. Once the worker has started
// trampo.exe, the process outlives the box, invisibly, until the worker has
// waited for trampo.exe's end and let go of the files it holds for it.

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/win32/ansi_code_page.h"
#include "platform/win32/dll_hardening.h"
#include "platform/win32/environment.h"
#include "platform/win32/file_system.h"
#include "platform/win32/package_instance.h"
#include "platform/win32/processes.h"
#include "launcher/extraction_worker.h"
#include "resource_ids.h"
#include "system_libraries.h"
#include "launcher/win32/worker_host.h"

namespace {

const DWORD kStopGraceMilliseconds = 500;
// The worker bounds its wait for trampo.exe itself; this only keeps a worker
// that never returns from keeping the process.
const DWORD kHandOverBound = launcher::ExtractionWorker::kHandOverMilliseconds + 5000;

// What the worker reads. When the dialog closes before the worker ends, the
// worker is left running and the program ends after the grace time, so this
// must outlive WinMain's frame: it is WinMain's static, the one object of the
// program's lifetime, reached by the dialog and the worker through their
// parameters.
struct WorkerShare {
  HWND dialog;
  HINSTANCE instance;
  HANDLE stopEvent;
  HANDLE package;  // the package's mutex, handed on to trampo.exe
  volatile LONG handedOver;  // 1 once the worker has started trampo.exe
  char extractPath[MAX_PATH];
};

// The worker's close request is its last use of the dialog; after a
// hand-over it goes on waiting for the started program, and the program
// waits for the thread.
DWORD WINAPI ExtractionWorkerThread(LPVOID parameter) {
  WorkerShare& share = *static_cast<WorkerShare*>(parameter);
  launcher::win32::WorkerHost host(share.dialog, share.instance, share.stopEvent);
  platform::win32::FileSystem files;
  platform::win32::System system;
  platform::win32::ShellStart shell(share.package, &share.handedOver);
  launcher::ExtractionWorker worker({host, files, system, shell}, share.extractPath);
  return static_cast<DWORD>(worker.Run());
}

// Reads TEMP into ExtractPath; 0 when it is missing, empty or longer than the
// 259 characters the launcher's paths can hold.
size_t PrepareExtractPath(char (&extractPath)[MAX_PATH]) {
  extractPath[0] = '\0';
  const auto value = platform::win32::AnsiEnvironmentVariable("TEMP");
  if (!value || value->empty()) {
    platform::win32::WriteOutputLine("Current path is: ");
    return 0;
  }
  if (value->size() >= sizeof extractPath) {
    platform::win32::WriteOutputLine(("Current path is: " + *value).c_str());
    return 0;
  }
  std::memcpy(extractPath, value->c_str(), value->size() + 1);
  platform::win32::WriteOutputLine((std::string("Current path is: ") + extractPath).c_str());
  return value->size();
}

// The ProgressDialog's own state, on the window (DWLP_USER) from
// WM_INITDIALOG on. It lives in WinMain's frame: the dialog procedure runs
// only on WinMain's thread while it pumps.
class ProgressDialog {
 public:
  explicit ProgressDialog(WorkerShare& share)
      : share_(share), icon_(nullptr), worker_(nullptr), ended_(false), awaitWorker_(false) {}

  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    ProgressDialog* self = reinterpret_cast<ProgressDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (self == nullptr) return FALSE;  // the messages before WM_INITDIALOG
    switch (message) {
      case WM_INITDIALOG:
        return self->OnInitDialog(dialog);
      case WM_CLOSE:  // the system's
        return self->End(false);
      case WM_DESTROY:  // the worker's last word
        return self->End(true);
      default:
        return FALSE;  // Enter and Escape do nothing
    }
  }

  // After the message loop. A worker that asked to close may still be
  // holding the files for the program it started: the box goes, and the
  // program ends with the worker.
  void AwaitWorker(HWND dialog) {
    if (!awaitWorker_) return;
    DestroyWindow(dialog);
    // A control update the worker sent before it saw the box go is answered
    // (a send to a destroyed control fails at once); nothing else is pumped.
    const DWORD start = GetTickCount();
    for (DWORD waited = 0; waited < kHandOverBound; waited = GetTickCount() - start) {
      const DWORD woken =
          MsgWaitForMultipleObjects(1, &worker_, FALSE, kHandOverBound - waited, QS_SENDMESSAGE);
      if (woken != WAIT_OBJECT_0 + 1) return;
      MSG sent;
      PeekMessageA(&sent, nullptr, 0, 0, PM_NOREMOVE);
    }
  }

 private:
  BOOL OnInitDialog(HWND dialog) {
    SetWindowTextA(dialog, platform::win32::kSetupDialogTitle);
    icon_ = LoadIconA(share_.instance, MAKEINTRESOURCEA(IDI_SETUP));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    if (PrepareExtractPath(share_.extractPath) == 0) return TRUE;  // stays up until closed
    share_.dialog = dialog;
    share_.stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    worker_ = CreateThread(nullptr, 0, ExtractionWorkerThread, &share_, 0, nullptr);
    return TRUE;
  }

  // The system's close and the worker's end alike, but for how the grace
  // ends: a worker that asked to close is ending, one that did not gets the
  // whole grace to see the stop.
  BOOL End(bool workerAsked) {
    if (ended_) return TRUE;  // the box's destruction after the loop
    ended_ = true;
    // Once trampo.exe runs, the worker only waits for it: no stop, no grace.
    if (InterlockedCompareExchange(&share_.handedOver, 0, 0) != 0) workerAsked = true;
    awaitWorker_ = workerAsked && worker_ != nullptr;
    if (icon_ != nullptr) {
      DestroyIcon(icon_);
      icon_ = nullptr;
    }
    DWORD workerExit = 0;
    if (worker_ != nullptr) GetExitCodeThread(worker_, &workerExit);
    if (workerExit == STILL_ACTIVE && !workerAsked) {
      SetEvent(share_.stopEvent);
      // Deliberately not pumping: the worker's control updates wait, and the
      // program ends after the grace time whatever the worker has reached.
      // The wait handles no sent message and burns no processor time.
      Sleep(kStopGraceMilliseconds);
    }
    if (share_.stopEvent != nullptr) {
      CloseHandle(share_.stopEvent);
      share_.stopEvent = nullptr;
    }
    PostQuitMessage(launcher::win32::kSetupExitCode);
    return TRUE;
  }

  WorkerShare& share_;
  HICON icon_;
  HANDLE worker_;
  bool ended_;
  bool awaitWorker_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  platform::win32::RestrictDllSearch();
  static WorkerShare share;  // see WorkerShare for why it is static
  share.instance = instance;
  // Before anything is shown or written: a second start while the package
  // runs leaves it alone.
  if (platform::win32::ClaimPackage(&share.package) == platform::win32::PackageClaim::kRunning) {
    platform::win32::BringRunningPackageToFront();
    return launcher::win32::kSetupExitCode;
  }

  launcher::win32::RegisterProgressClass();

  ProgressDialog progress(share);
  HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_PROGRESS), nullptr, ProgressDialog::Procedure,
                                   reinterpret_cast<LPARAM>(&progress));
  if (dialog == nullptr) return 0;
  ShowWindow(dialog, showCommand);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  progress.AwaitWorker(dialog);
  return static_cast<int>(message.wParam);
}
