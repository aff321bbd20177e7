/*
 * Carries the worker's requests to the dialog: each control setter sends synchronously, skips the
 * send when the cached position or text shows the control already has it, and repaints at once.
 * The stop request is the dialog's event, and the payload is the module's resource of type
 * "SETUP".
 */
#include "launcher/win32/worker_host.h"

#include <commctrl.h>

#include "resource_ids.h"

namespace launcher::win32 {

WorkerHost::WorkerHost(HWND dialog, HINSTANCE instance, HANDLE stopEvent)
    : dialog_(dialog),
      instance_(instance),
      stopEvent_(stopEvent),
      progress_(GetDlgItem(dialog, IDC_PROGRESS)),
      percent_(GetDlgItem(dialog, IDC_PERCENT)),
      status_(GetDlgItem(dialog, IDC_STATUS)),
      shownPosition_(-1) {}

void WorkerHost::SetControlText(HWND control, ShownText* shown, const char* text) {
  // The template has no status control: a text sent there is lost, as intended.
  if (control == nullptr || (shown->known && shown->text == text)) return;
  SetWindowTextA(control, text);
  // known takes Assign's result, so a text that does not fit leaves the cache untrusted and the
  // same text is sent again next time.
  shown->known = shown->text.Assign(text);
  UpdateWindow(control);
}

void WorkerHost::SetProgressRange(int minimum, int maximum) {
  if (progress_ == nullptr) return;
  // MAKELPARAM keeps only the low 16 bits of each bound.
  SendMessageA(progress_, PBM_SETRANGE, 0, MAKELPARAM(minimum, maximum));
  shownPosition_ = -1;  // the new range may have moved it
  UpdateWindow(progress_);
}

void WorkerHost::SetProgressPosition(int position) {
  // For example, positions 5, 5, 6 send two PBM_SETPOS messages; after SetProgressRange resets the
  // cache to -1, the next 5 is sent again.
  if (progress_ == nullptr || position == shownPosition_) return;
  SendMessageA(progress_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  shownPosition_ = position;
  UpdateWindow(progress_);
}

void WorkerHost::SetPercentText(const char* text) { SetControlText(percent_, &shownPercent_, text); }

void WorkerHost::SetStatusText(const char* text) { SetControlText(status_, &shownStatus_, text); }

void WorkerHost::RepaintDialog() { UpdateWindow(dialog_); }

// The program may end as soon as the dialog sees the request: nothing of
// the host's comes after it.
void WorkerHost::RequestClose() { PostMessageA(dialog_, WM_DESTROY, 0, 0); }

bool WorkerHost::WaitForStop(uint32_t milliseconds) {
  // A timeout or a failed wait both return false; only the signalled event counts as a stop.
  return WaitForSingleObject(stopEvent_, milliseconds) == WAIT_OBJECT_0;
}

bool WorkerHost::LoadPayload(const unsigned char** data, uint32_t* size) {
  HRSRC resource = FindResourceA(instance_, MAKEINTRESOURCEA(IDR_PAYLOAD), "SETUP");
  if (resource == nullptr) return false;
  DWORD length = SizeofResource(instance_, resource);
  HGLOBAL loaded = LoadResource(instance_, resource);
  if (loaded == nullptr) return false;
  *data = static_cast<const unsigned char*>(LockResource(loaded));
  *size = length;
  return *data != nullptr;
}

Memory& WorkerHost::memory() { return theSystemMemory; }

}  // namespace launcher::win32
