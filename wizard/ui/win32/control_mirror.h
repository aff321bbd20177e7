#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "wizard/ui/win32/images.h"
#include "wizard/ui/wizard.h"

namespace wizard::win32 {

class InputRouter;

// Mirrors the wizard's control model into real child windows of the standard
// classes (so screen readers and test drivers find every caption) and draws
// the images, fonts and colours; the input on them goes to the router. The
// window they lie on belongs to the host; it must be destroyed before the
// mirror and the router.
class ControlMirror {
 public:
  ControlMirror(HINSTANCE instance, Wizard& wizard);
  ~ControlMirror();
  ControlMirror(const ControlMirror&) = delete;
  ControlMirror& operator=(const ControlMirror&) = delete;

  // Creates every child for the wizard's model on `window`; their input goes
  // to `input`.
  bool Create(HWND window, InputRouter& input);
  // Decodes the images of what the start-up made visible, so that the first
  // frame is drawn complete.
  void LoadShownImages();
  // Moves the keyboard focus along the wizard's keyboard order.
  void MoveFocus(bool backwards);
  // The control a child window mirrors, or nullptr.
  Control* ControlOf(HWND hwnd);

  // What the window's own surface draws: its children's colours and its
  // background. False when `msg` is none of them.
  bool OnWindowMessage(HWND window, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

 private:
  struct Child {
    Control* control = nullptr;
    HWND hwnd = nullptr;
    WNDPROC original = nullptr;  // for subclassed standard controls
    Image image;
    bool imagePending = false;  // loaded when it is first about to show
    bool drawnArrow = false;  // the symbol face is missing: the arrow is drawn
  };

  static LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  LRESULT OnPanelMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Child& self);
  LRESULT OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Child& self);
  // The children's colours and the background, alike on every surface.
  bool OnSurfaceBackground(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
  LRESULT OnCtlColor(HDC dc, HWND child);
  void OnPaintWindow(HWND window);
  void OnPaintPanel(HWND hwnd, Child& self);
  bool OnSetCursor(const Child& self);

  static bool FaceInstalled(const Font& font);
  void PaintArrow(HWND hwnd, const Child& child);
  void CreateChild(Control& control);
  void LoadPendingImage(Child& child);
  void ApplyStacking();
  void Mirror(Control& control, Property property);
  void FitToText(Child& child);
  void RedrawUnder(HWND hwnd);
  void KeepFocus();

  Child* FindChild(HWND hwnd);
  Child* FindChild(const Control* control);
  HWND ParentWindow(const Control& control);
  HFONT FontFor(const Font& font);
  COLORREF Resolve(const Colour& colour, COLORREF fallback) const;
  HBRUSH BrushFor(COLORREF colour);

  HINSTANCE instance_;
  Wizard& wizard_;
  HWND window_ = nullptr;
  InputRouter* input_ = nullptr;
  HCURSOR linkCursor_ = nullptr;
  std::vector<Child> children_;
  std::map<std::string, HFONT> fonts_;
  std::map<COLORREF, HBRUSH> brushes_;
};

}  // namespace wizard::win32
