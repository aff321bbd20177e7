#include "wizard/ui/win32/input_router.h"

namespace wizard::win32 {
namespace {

// Classes with double-clicks (the static labels) report a quick second press
// as a double-click; it is a press like any other.
bool IsPress(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK: return true;
    default: return false;
  }
}

MouseButton ButtonOf(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return MouseButton::kLeft;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return MouseButton::kRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return MouseButton::kMiddle;
    default: return MouseButton::kOther;
  }
}

}  // namespace

InputRouter::InputRouter(Wizard& wizard, ControlMirror& mirror, HWND window)
    : wizard_(wizard), mirror_(mirror), window_(window) {}

// Only the keys of the wizard's own windows; a question box runs a loop of
// its own, so its keys never come by here.
bool InputRouter::OnQueuedMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.hwnd != window_ && !IsChild(window_, msg.hwnd)) return false;
  return OnKeyDown(msg.wParam);
}

// The keys a dialog would handle, kept in the wizard's own order.
bool InputRouter::OnKeyDown(WPARAM key) {
  switch (key) {
    case VK_TAB:
      OnTab(GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_RETURN:
      OnEnter();
      return true;
    case VK_ESCAPE:
      OnClose();
      return true;
    default:
      return false;
  }
}

void InputRouter::OnTab(bool backwards) { mirror_.MoveFocus(backwards); }

// The default button where the page has one (so never the framework install
// button), else the focused push button.
void InputRouter::OnEnter() {
  Control* focused = mirror_.ControlOf(GetFocus());
  if (Control* d = wizard_.window().DefaultButton()) {
    wizard_.OnClick(*d);
  } else if (focused && focused->kind() == ControlKind::kButton) {
    wizard_.OnClick(*focused);
  }
}

bool InputRouter::OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(reinterpret_cast<HWND>(lp), HIWORD(wp));
      return true;
    case WM_CLOSE:
      OnClose();
      return true;
    default:
      if (!IsPress(msg)) return false;
      OnWindowPress(msg);
      return true;
  }
}

bool InputRouter::OnPanelMessage(Control& panel, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(reinterpret_cast<HWND>(lp), HIWORD(wp));
      return true;
    case WM_TIMER:
    case WM_CLOSE:
      // Timers and close requests are the window's; a panel leaves them be.
      return true;
    default:
      if (!IsPress(msg)) return false;
      OnControlPress(panel, msg);
      return true;
  }
}

bool InputRouter::OnLabelMessage(Control& label, UINT msg) {
  if (!IsPress(msg)) return false;
  OnControlPress(label, msg);
  return true;
}

// A command without a control (a menu's or an accelerator's) is none of ours.
void InputRouter::OnCommand(HWND child, WORD code) {
  if (!child || code != BN_CLICKED) return;
  if (Control* control = mirror_.ControlOf(child)) wizard_.OnClick(*control);
}

void InputRouter::OnWindowPress(UINT msg) { wizard_.OnMousePress(nullptr, ButtonOf(msg)); }

void InputRouter::OnControlPress(Control& surface, UINT msg) { wizard_.OnMousePress(&surface, ButtonOf(msg)); }

// Never closed directly: the request acts as a press of CancelButton.
void InputRouter::OnClose() { wizard_.OnCloseRequest(); }

}  // namespace wizard::win32
