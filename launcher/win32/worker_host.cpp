#include "launcher/win32/worker_host.h"

#include <commctrl.h>

#include <cstring>

#include "platform/win32/ansi_code_page.h"
#include "resource_ids.h"
#include "system_libraries.h"

namespace launcher::win32 {

void WriteDiagnosticLine(const char* line) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(out, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
  WriteFile(out, "\n", 1, &written, nullptr);
}

WorkerHost::WorkerHost(HWND dialog, HINSTANCE instance, HANDLE stopEvent, HANDLE package, volatile LONG* handedOver)
    : dialog_(dialog),
      instance_(instance),
      // ShellExecute may hand the start to shell extensions, which expect COM.
      com_(InitialiseCom()),
      stopEvent_(stopEvent),
      package_(package),
      handedOver_(handedOver),
      started_(nullptr),
      progress_(GetDlgItem(dialog, IDC_PROGRESS)),
      percent_(GetDlgItem(dialog, IDC_PERCENT)),
      status_(GetDlgItem(dialog, IDC_STATUS)),
      shownPosition_(-1) {}

WorkerHost::~WorkerHost() {
  if (started_ != nullptr) CloseHandle(started_);
  if (com_) UninitialiseCom();
}

void WorkerHost::SetControlText(HWND control, ShownText* shown, const char* text) {
  // The template has no status control: a text sent there is lost, as intended.
  if (control == nullptr || (shown->known && shown->text == text)) return;
  SetWindowTextA(control, text);
  shown->known = shown->text.Assign(text);
  UpdateWindow(control);
}

void WorkerHost::SetProgressRange(int minimum, int maximum) {
  if (progress_ == nullptr) return;
  SendMessageA(progress_, PBM_SETRANGE, 0, MAKELPARAM(minimum, maximum));
  shownPosition_ = -1;  // the new range may have moved it
  UpdateWindow(progress_);
}

void WorkerHost::SetProgressPosition(int position) {
  if (progress_ == nullptr || position == shownPosition_) return;
  SendMessageA(progress_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  shownPosition_ = position;
  UpdateWindow(progress_);
}

void WorkerHost::SetPercentText(const char* text) { SetControlText(percent_, &shownPercent_, text); }

void WorkerHost::SetStatusText(const char* text) { SetControlText(status_, &shownStatus_, text); }

void WorkerHost::RepaintDialog() { UpdateWindow(dialog_); }

// The program may end as soon as the dialog sees the request: COM is ended
// before it, and nothing comes after it.
void WorkerHost::RequestClose() {
  if (com_) UninitialiseCom();
  com_ = false;
  PostMessageA(dialog_, WM_DESTROY, 0, 0);
}

bool WorkerHost::WaitForStop(uint32_t milliseconds) {
  return WaitForSingleObject(stopEvent_, milliseconds) == WAIT_OBJECT_0;
}

bool WorkerHost::TemporaryDirectory(PathText* directory) {
  char buffer[MAX_PATH];
  DWORD length = GetTempPathA(MAX_PATH, buffer);
  if (length == 0 || length >= MAX_PATH) return false;
  return directory->Assign(std::string_view(buffer, length));
}

uint32_t WorkerHost::TickCount() { return GetTickCount(); }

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

bool WorkerHost::OwnPath(PathText* path) {
  char buffer[PathText::kCapacity];
  DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return false;
  return path->Assign(std::string_view(buffer, length));
}

NameCharacters WorkerHost::AnsiCharacters() {
  NameCharacters characters(platform::win32::AnsiCodePageLeadBytes());
  // Superscript one, two and three, which Windows reads as COM and LPT digits.
  for (const wchar_t digit : {L'\u00B9', L'\u00B2', L'\u00B3'}) {
    char spelling[NameCharacters::kLongestCharacter];
    const int size = platform::win32::AnsiSpelling(digit, spelling, sizeof spelling);
    if (size > 0) characters.AddSuperscriptDigit(std::string_view(spelling, static_cast<size_t>(size)));
  }
  return characters;
}

bool WorkerHost::ShellOpen(const char* file, const char* parameters) {
  started_ = win32::HandOver(file, parameters, package_);
  if (started_ != nullptr && handedOver_ != nullptr) InterlockedExchange(handedOver_, 1);
  return started_ != nullptr;
}

void WorkerHost::AwaitStarted(uint32_t milliseconds) {
  if (started_ == nullptr) return;
  WaitForSingleObject(started_, milliseconds);
  CloseHandle(started_);
  started_ = nullptr;
}

void WorkerHost::Diagnostic(const char* line) { WriteDiagnosticLine(line); }

platform::FileAccess& WorkerHost::files() { return files_; }

Memory& WorkerHost::memory() { return theSystemMemory; }

}  // namespace launcher::win32
