#pragma once

#include <windows.h>

#include "wizard/ui/win32/control_mirror.h"
#include "wizard/ui/wizard.h"

namespace wizard::win32 {

// The one place where the user's input becomes a call on the Wizard: the
// keys from the message loop, button commands, mouse presses on every
// surface, and the close request. Each surface's window procedure hands its
// messages here first; what is no input for it is left to the drawing.
class InputRouter {
 public:
  // `window` is the top-level window the mirror's children lie on.
  InputRouter(Wizard& wizard, ControlMirror& mirror, HWND window);
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // A message taken from the queue, before it is dispatched: true when it
  // was one of the wizard's keys and must not be dispatched.
  bool OnQueuedMessage(const MSG& msg);

  // The input messages of each kind of surface; false when `msg` is none of
  // them. Every message handled here answers 0.
  bool OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp);
  bool OnPanelMessage(Control& panel, UINT msg, WPARAM wp, LPARAM lp);
  // Labels and progress bars: the standard controls that are surfaces.
  bool OnLabelMessage(Control& label, UINT msg);

 private:
  bool OnKeyDown(WPARAM key);
  void OnTab(bool backwards);
  void OnEnter();
  void OnCommand(HWND child, WORD code);
  void OnWindowPress(UINT msg);
  void OnControlPress(Control& surface, UINT msg);
  void OnClose();

  Wizard& wizard_;
  ControlMirror& mirror_;
  HWND window_;
};

}  // namespace wizard::win32
