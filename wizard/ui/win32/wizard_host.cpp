/*
 * Runs the wizard's Windows side: one centred, hidden popup window whose client area matches the
 * layout, plus the control mirror and input router built on it. Messages flow from WindowProc to
 * OnMessage, which handles timer ticks itself and then offers each message first to the router,
 * then to the mirror, then to default handling. Create must succeed before Show or Run, since both
 * use the window and mirror. Pump serves both the main loop and the wizard's event passes during
 * long work.
 */
#include "wizard/ui/win32/wizard_host.h"

#include "platform/win32/dll_hardening.h"
#include "wizard/ui/win32/resource_ids.h"
#include "wizard/ui/win32/window_instance.h"

namespace wizard::win32 {
namespace {

// Integer division drops any part-pixel left over from the twips size.
const int kClientWidthPx = WizardWindow::kClientWidth / kTwipsPerPixel;
const int kClientHeightPx = WizardWindow::kClientHeight / kTwipsPerPixel;

const DWORD kWindowStyle = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS;
const DWORD kWindowExStyle = WS_EX_APPWINDOW;

}  // namespace

WizardHost::WizardHost(HINSTANCE instance) : instance_(instance) {}

WizardHost::~WizardHost() {
  if (window_) DestroyWindow(window_);
}

bool WizardHost::Create(Wizard& wizard) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
  wc.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_INSTALL));
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExA(&wc)) return false;

  RECT frame = {0, 0, kClientWidthPx, kClientHeightPx};
  // Grows the rectangle by the border, so the client area, not the outer frame, gets the layout
  // size.
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Centres on the primary screen: a screen 1920 wide and a frame 600 wide give x = 660.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // Passing this lets WindowInstance attach the host to the window at WM_NCCREATE.
  window_ = CreateWindowExA(kWindowExStyle, kWindowClass, "", kWindowStyle, x, y, width, height,
                            nullptr, nullptr, instance_, this);
  if (!window_) return false;
  // The router holds a reference to the mirror, so the mirror comes first.
  mirror_ = std::make_unique<ControlMirror>(instance_, wizard);
  input_ = std::make_unique<InputRouter>(wizard, *mirror_, window_);
  return mirror_->Create(window_, *input_);
}

void WizardHost::Show() {
  mirror_->LoadShownImages();
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  mirror_->MoveFocus(false);
}

LRESULT CALLBACK WizardHost::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WizardHost* host = WindowInstance<WizardHost>(hwnd, msg, lp);
  // Messages sent during CreateWindowExA arrive before input_ exists and get default handling.
  if (!host || !host->input_ || msg == WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
  return host->OnMessage(hwnd, msg, wp, lp);
}

LRESULT WizardHost::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    OnTimer(wp);
    return 0;
  }
  if (input_->OnWindowMessage(msg, wp, lp)) return 0;
  LRESULT result;
  if (mirror_->OnWindowMessage(hwnd, msg, wp, lp, &result)) return result;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void WizardHost::OnTimer(UINT_PTR id) {
  // Ids are one more than the index, so the second entry has id 2; id 0 or an unknown id is
  // ignored.
  if (id == 0 || id > timers_.size()) return;
  const WindowTimer& t = timers_[id - 1];
  // A tick queued before the timer was stopped is not a tick.
  if (t.running && t.timer->onTick) t.timer->onTick();
}

bool WizardHost::Pump(bool wait) {
  MSG msg;
  for (;;) {
    if (wait) {
      // GetMessageA returns 0 on WM_QUIT, whose wParam carries the PostQuitMessage code; an error
      // return also ends the loop.
      if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
        exitCode_ = static_cast<int>(msg.wParam);
        return false;
      }
    } else if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      return true;
    } else if (msg.message == WM_QUIT) {
      // Leave the quit for the main loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    // The router may consume a queued message (such as a key) before it is translated or
    // dispatched.
    if (!input_ || !input_->OnQueuedMessage(msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

int WizardHost::Run() {
  Pump(true);
  return exitCode_;
}

// comctl32 is no KnownDLL: it is loaded from the system directory, never from
// the TEMP folder the wizard runs in.
void WizardHost::InitCommonControls() {
  if (auto init = platform::win32::SystemFunction<void(WINAPI*)()>("comctl32.dll", "InitCommonControls")) init();
}

void WizardHost::MakeTopMost() {
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void WizardHost::MakeNormal() {
  SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void WizardHost::ProcessPendingEvents() {
  // After EndProgram no further pass runs, so the quit stays queued for Run.
  if (!quitting_) Pump(false);
}

void WizardHost::BeginWindowMove() {
  // Releasing capture and faking a caption press hands the drag to the system's move loop.
  ReleaseCapture();
  SendMessageA(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

bool WizardHost::Ask(Question kind, const std::string& text, const std::string& title) {
  // Retry or Yes gives true; every kind other than kRetryCancel asks yes/no with No as the
  // default.
  if (kind == Question::kRetryCancel)
    return MessageBoxA(window_, text.c_str(), title.c_str(), MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON1) ==
           IDRETRY;
  return MessageBoxA(window_, text.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void WizardHost::HideWindow() { ShowWindow(window_, SW_HIDE); }

void WizardHost::EndProgram() {
  quitting_ = true;
  PostQuitMessage(0);
}

WizardHost::WindowTimer& WizardHost::TimerEntry(Timer& timer, UINT_PTR* id) {
  std::size_t at = 0;
  while (at < timers_.size() && timers_[at].timer != &timer) ++at;
  // A timer's first start appends its entry; entries are never removed, so its id stays the same.
  if (at == timers_.size()) timers_.push_back({&timer, false});
  *id = at + 1;
  return timers_[at];
}

// Setting a timer that runs already starts its interval afresh.
void WizardHost::StartTimer(Timer& timer) {
  UINT_PTR id = 0;
  TimerEntry(timer, &id).running = true;
  SetTimer(window_, id, static_cast<UINT>(timer.interval()), nullptr);
}

void WizardHost::StopTimer(Timer& timer) {
  UINT_PTR id = 0;
  TimerEntry(timer, &id).running = false;
  KillTimer(window_, id);
}

}  // namespace wizard::win32
