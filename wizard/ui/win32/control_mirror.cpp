/*
 * Mirrors the wizard's control model into Win32 child windows and paints what those windows cannot
 * draw themselves. Create registers the panel class and makes one child per control that is
 * neither marked never-shown nor a shape, then orders them; each child observes its control, so
 * every property change reaches Mirror and becomes a window call. Panels run PanelProc, while
 * labels and progress bars are subclassed through SubclassProc, which finds the mirror from a
 * window property. Both look up their Child by handle, give the InputRouter the first look at each
 * message, then paint, colour or set the cursor. Fonts and brushes are cached per key and colour
 * until destruction, and Create must run before any other call because it sets window_ and input_.
 */
#include "wizard/ui/win32/control_mirror.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "wizard/ui/win32/input_router.h"
#include "wizard/ui/win32/resource_ids.h"
#include "wizard/ui/win32/window_instance.h"

namespace wizard::win32 {
namespace {

const char kPanelClass[] = "QuillonPanel";
const char kMirrorProperty[] = "QuillonMirror";
// The progress control counts in steps this fine, whatever the model's range.
const int kProgressSteps = 10000;

// Rounds to the nearest pixel, halves away from zero, so a control's edges snap to whole pixels.
int Px(int twips) { return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel))); }

// 1 is checked and 2 is indeterminate; any other value, including negative ones, shows unchecked.
WPARAM CheckState(int check) {
  return check == 1 ? BST_CHECKED : check == 2 ? BST_INDETERMINATE : BST_UNCHECKED;
}

// Maps the value's place in [min, max] onto 0..kProgressSteps; for example min 0, max 200, value
// 50 gives 0.25 * 10000 = 2500. An empty or inverted range gives 0, and values outside the range
// are not clamped here.
int ProgressPosition(const Control& c) {
  const double span = c.max() - c.min();
  if (span <= 0) return 0;
  return static_cast<int>(std::lround((c.value() - c.min()) / span * kProgressSteps));
}

}  // namespace

ControlMirror::ControlMirror(HINSTANCE instance, Wizard& wizard) : instance_(instance), wizard_(wizard) {}

// Only GDI objects are freed here; the child windows go with the host's window, which must already
// be destroyed.
ControlMirror::~ControlMirror() {
  for (auto& c : children_)
    if (c.image.bitmap) DeleteObject(c.image.bitmap);
  for (auto& [key, font] : fonts_) DeleteObject(font);
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
}

bool ControlMirror::Create(HWND window, InputRouter& input) {
  window_ = window;
  input_ = &input;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PanelProc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
  wc.lpszClassName = kPanelClass;
  // RegisterClassExA fails if the class is already registered, so a second Create in one process
  // returns false.
  if (!RegisterClassExA(&wc)) return false;
  // If the resource is missing, linkCursor_ stays null and OnSetCursor leaves the cursor to the
  // control.
  linkCursor_ = LoadCursorA(instance_, MAKEINTRESOURCEA(IDC_LINK_HAND));

  const WizardWindow& w = wizard_.window();
  // Reserving up front means appending in this loop never moves earlier Child entries.
  children_.reserve(w.controls().size());
  // Shapes get no window; their parent panel draws them. ParentWindow finds a parent only once its
  // window exists, so controls() must list a parent before its children, or the child lands on the
  // top-level window.
  for (Control* c : w.controls())
    if (!c->spec().neverShown && c->kind() != ControlKind::kShape) CreateChild(*c);
  ApplyStacking();
  return true;
}

// A control with no parent, or whose parent has no window, lies directly on the top-level window.
HWND ControlMirror::ParentWindow(const Control& control) {
  Child* parent = FindChild(control.parent());
  return parent ? parent->hwnd : window_;
}

void ControlMirror::CreateChild(Control& control) {
  const ControlSpec& s = control.spec();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (control.visible()) style |= WS_VISIBLE;
  if (!control.enabled()) style |= WS_DISABLED;
  const char* windowClass = kPanelClass;
  switch (control.kind()) {
    case ControlKind::kPanel:
    case ControlKind::kImagePanel:
      break;
    case ControlKind::kLabel:
      windowClass = "STATIC";
      style |= SS_NOPREFIX;
      // A wrapping left-aligned label keeps the plain left style, which word-wraps.
      if (s.align == Align::kRight)
        style |= SS_RIGHT;
      else if (s.align == Align::kCentre)
        style |= SS_CENTER;
      else if (!s.wraps)
        style |= SS_LEFTNOWORDWRAP;
      break;
    case ControlKind::kButton:
      windowClass = "BUTTON";
      style |= BS_PUSHBUTTON | WS_TABSTOP;
      break;
    case ControlKind::kCheckBox:
      windowClass = "BUTTON";
      style |= BS_3STATE | WS_TABSTOP;
      break;
    case ControlKind::kProgressBar:
      windowClass = PROGRESS_CLASSA;
      break;
    case ControlKind::kShape:
    case ControlKind::kTextBox:
      return;
  }
  const Box& b = s.box;
  // Each child gets a distinct id from 1000 upward. Passing this as the creation parameter is how
  // PanelProc finds the mirror through WindowInstance.
  HWND hwnd = CreateWindowExA(0, windowClass, control.text().c_str(), style, Px(b.left), Px(b.top),
                              Px(b.width), Px(b.height), ParentWindow(control),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(children_.size() + 1000)),
                              instance_, this);
  // A failed creation records no Child and registers no observer, so later changes to that control
  // go nowhere.
  if (!hwnd) return;
  // Among siblings a later control lies on top (a link over the paragraph it
  // ends); the window's own children are ordered afterwards by ApplyStacking.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  children_.push_back({&control, hwnd, nullptr, {}});
  Child& child = children_.back();
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(s.font)), FALSE);

  // The property is set before the procedure is swapped, so SubclassProc finds the mirror from the
  // very first message it sees; the old procedure is kept for CallWindowProcA.
  if (control.kind() == ControlKind::kLabel || control.kind() == ControlKind::kProgressBar) {
    SetPropA(hwnd, kMirrorProperty, this);
    child.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  }
  if (control.kind() == ControlKind::kCheckBox)
    SendMessageA(hwnd, BM_SETCHECK, CheckState(control.check()), 0);
  if (control.kind() == ControlKind::kProgressBar) {
    SendMessageA(hwnd, PBM_SETRANGE32, 0, kProgressSteps);
    SendMessageA(hwnd, PBM_SETPOS, static_cast<WPARAM>(ProgressPosition(control)), 0);
  }
  // The pages not shown first (framework, error, completion) hold most of
  // the image bytes; theirs are decoded when they are first about to show.
  child.imagePending = s.image != Asset::kNone;
  if (control.ShownOnScreen()) LoadPendingImage(child);
  // Without its symbol face the character would show as a digit; the arrow
  // it stands for is drawn instead, in the box the glyph fills.
  child.drawnArrow = &control == &wizard_.window().StepArrow && !FaceInstalled(s.font);
  // A drawn arrow keeps its designed box, because its shape is scaled to that box and not to any
  // text.
  if (s.autoSize && !child.drawnArrow) FitToText(child);

  // The observer looks the child up again on each change rather than holding a Child reference.
  control.Observe([this](Control& c, Property p) { Mirror(c, p); });
}

// Runs at most once per child; clearing the flag first means a failed load is not retried on every
// paint.
void ControlMirror::LoadPendingImage(Child& child) {
  if (!child.imagePending) return;
  child.imagePending = false;
  child.image = LoadAsset(instance_, child.control->spec().image);
}

// What the start-up made visible is drawn complete in the first frame.
void ControlMirror::LoadShownImages() {
  for (auto& c : children_)
    if (c.imagePending && c.control->ShownOnScreen()) LoadPendingImage(c);
}

// With stacking order A, B, C: A goes to the bottom, then B beneath it, then C beneath both, so A
// ends on top. The heading and the arrow then go under all of them, with the arrow lowest.
void ControlMirror::ApplyStacking() {
  WizardWindow& w = wizard_.window();
  // Each goes to the bottom in turn, so the first listed ends up on top; the
  // labels drawn on the window's own surface go beneath them all.
  for (Control* c : w.stackingOrder())
    if (Child* child = FindChild(c))
      SetWindowPos(child->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (Control* c : {&w.WelcomeHeading, &w.StepArrow})
    if (Child* child = FindChild(c))
      SetWindowPos(child->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Changes to controls without a window (text boxes, shapes, failed creations) are dropped here.
void ControlMirror::Mirror(Control& control, Property property) {
  Child* child = FindChild(&control);
  if (!child) return;
  HWND hwnd = child->hwnd;
  switch (property) {
    case Property::kText:
      SetWindowTextA(hwnd, control.text().c_str());
      if (control.spec().autoSize) FitToText(*child);
      if (control.spec().transparent) RedrawUnder(hwnd);
      break;
    case Property::kVisible:
      // SW_SHOWNA shows the control without activating it; a newly shown panel decodes its image
      // on its first paint.
      ShowWindow(hwnd, control.visible() ? SW_SHOWNA : SW_HIDE);
      KeepFocus();
      break;
    case Property::kEnabled:
      EnableWindow(hwnd, control.enabled());
      KeepFocus();
      break;
    case Property::kCheck:
      SendMessageA(hwnd, BM_SETCHECK, CheckState(control.check()), 0);
      break;
    case Property::kDefault:
      SendMessageA(hwnd, BM_SETSTYLE, control.isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      break;
    case Property::kProgress:
      SendMessageA(hwnd, PBM_SETPOS, static_cast<WPARAM>(ProgressPosition(control)), 0);
      break;
  }
}

namespace {

// Returning 0 stops the enumeration at the first match; one face is enough.
int CALLBACK NoteFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

}  // namespace

// Asks the screen DC for families with this face and character set; any callback means it is
// installed.
bool ControlMirror::FaceInstalled(const Font& font) {
  LOGFONTA wanted = {};
  wanted.lfCharSet = static_cast<BYTE>(font.charset);
  lstrcpynA(wanted.lfFaceName, font.face.c_str(), LF_FACESIZE);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExA(dc, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// The glyph: a downward arrow with a triangular head, pointing at the button
// below it, in the label's colour on whatever lies beneath.
void ControlMirror::PaintArrow(HWND hwnd, const Child& child) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const int w = r.right, h = r.bottom;
  const int shaft = std::max(2, w / 4), left = (w - shaft) / 2, neck = h * 11 / 20;
  const POINT outline[] = {{left, h / 6},        {left + shaft, h / 6}, {left + shaft, neck}, {w, neck},
                           {w / 2, h - h / 8},   {0, neck},             {left, neck}};
  const COLORREF colour = Resolve(child.control->spec().foreground, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ oldBrush = SelectObject(dc, BrushFor(colour));
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, outline, static_cast<int>(std::size(outline)));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  // The pen is made per paint and deleted after being deselected; the brush belongs to the cache
  // and stays.
  DeleteObject(pen);
  EndPaint(hwnd, &ps);
}

void ControlMirror::FitToText(Child& child) {
  HDC dc = GetDC(child.hwnd);
  HGDIOBJ old = SelectObject(dc, FontFor(child.control->spec().font));
  RECT r = {0, 0, 0, 0};
  const std::string& text = child.control->text();
  // An empty text is measured as one space, so the label keeps a one-line height instead of
  // collapsing to zero.
  DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(child.hwnd, dc);
  // Invalidating the old area before resizing clears text that a shrinking label would otherwise
  // leave behind.
  RedrawUnder(child.hwnd);
  // A right-aligned label keeps its right edge and grows to the left.
  const Box& b = child.control->spec().box;
  // A little slack: the static control's own text layout can come out a
  // pixel or two wider than the measured one.
  const int width = r.right - r.left + 3;
  // For example, a right edge at 200 px and a measured width of 57 gives width 60 and left 140.
  const int left = child.control->spec().align == Align::kRight ? Px(b.left + b.width) - width : Px(b.left);
  SetWindowPos(child.hwnd, nullptr, left, Px(b.top), width, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Disabling or hiding the focused button leaves no focus at all, and then no
// key reaches the wizard (Escape on the finishing steps); the window itself
// takes it over.
void ControlMirror::KeepFocus() {
  // Only while the wizard window is active, so focus is never pulled from another application.
  if (!GetFocus() && GetActiveWindow() == window_) SetFocus(window_);
}

// A transparent label shows whatever its parent drew beneath it, so a change
// of its text or size needs the parent to paint that area again.
void ControlMirror::RedrawUnder(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  RECT r;
  GetWindowRect(hwnd, &r);
  // The screen rectangle is mapped into the parent's client coordinates; RDW_ALLCHILDREN also
  // repaints siblings over that area.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

ControlMirror::Child* ControlMirror::FindChild(HWND hwnd) {
  for (auto& c : children_)
    if (c.hwnd == hwnd) return &c;
  return nullptr;
}

ControlMirror::Child* ControlMirror::FindChild(const Control* control) {
  if (!control) return nullptr;
  for (auto& c : children_)
    if (c.control == control) return &c;
  return nullptr;
}

// Every font field is part of the key, so equal fonts share one HFONT, which the cache owns until
// destruction.
HFONT ControlMirror::FontFor(const Font& font) {
  const std::string key = font.face + "|" + std::to_string(font.points) + "|" +
                          std::to_string(font.weight) + "|" + std::to_string(font.italic) +
                          std::to_string(font.underline) + "|" + std::to_string(font.charset);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // Points at the 96 dots per inch the layout is drawn for.
  const int height = -static_cast<int>(std::lround(font.points * 96.0 / 72.0));
  HFONT f = CreateFontA(height, 0, 0, 0, font.weight, font.italic, font.underline, FALSE,
                        static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.face.c_str());
  fonts_[key] = f;
  return f;
}

// System colours are read at each call, so a theme change shows on the next paint. An unset colour
// or an unknown kind gives the fallback.
COLORREF ControlMirror::Resolve(const Colour& colour, COLORREF fallback) const {
  if (!colour.set) return fallback;
  switch (colour.system) {
    case SystemColour::kNone: return RGB(colour.r, colour.g, colour.b);
    case SystemColour::kHighlight: return GetSysColor(COLOR_HIGHLIGHT);
    case SystemColour::kWindowBackground: return GetSysColor(COLOR_WINDOW);
    case SystemColour::kWindowText: return GetSysColor(COLOR_WINDOWTEXT);
    case SystemColour::kInfoBackground: return GetSysColor(COLOR_INFOBK);
  }
  return fallback;
}

HBRUSH ControlMirror::BrushFor(COLORREF colour) {
  auto it = brushes_.find(colour);
  if (it != brushes_.end()) return it->second;
  // One brush per colour, created on first use and freed in the destructor.
  return brushes_[colour] = CreateSolidBrush(colour);
}

LRESULT ControlMirror::OnCtlColor(HDC dc, HWND hwnd) {
  Child* child = FindChild(hwnd);
  const COLORREF white = RGB(255, 255, 255);
  // Windows that are not mirrored get a white background.
  if (!child) return reinterpret_cast<LRESULT>(BrushFor(white));
  const ControlSpec& s = child->control->spec();
  SetTextColor(dc, Resolve(s.foreground, GetSysColor(COLOR_WINDOWTEXT)));
  // A null brush and transparent text background let the parent's drawing show through.
  if (s.transparent) {
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  const COLORREF back = Resolve(s.background, white);
  SetBkColor(dc, back);
  return reinterpret_cast<LRESULT>(BrushFor(back));
}

void ControlMirror::OnPaintWindow(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, BrushFor(RGB(255, 255, 255)));
  EndPaint(window, &ps);
}

void ControlMirror::OnPaintPanel(HWND hwnd, Child& self) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // The image is decoded on the panel's first paint if nothing decoded it earlier.
  LoadPendingImage(self);
  FillRect(dc, &client, BrushFor(Resolve(self.control->spec().background, RGB(255, 255, 255))));
  if (self.image.bitmap) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, self.image.bitmap);
    // Drawn at the top-left at natural size and clipped to the client area, never stretched.
    BitBlt(dc, 0, 0, std::min<int>(self.image.width, client.right), std::min<int>(self.image.height, client.bottom),
           source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  // Outline shapes belong to the panel's own surface.
  for (Control* c : wizard_.window().controls()) {
    if (c->parent() != self.control || c->kind() != ControlKind::kShape || !c->visible()) continue;
    HPEN pen = CreatePen(PS_SOLID, 1, Resolve(c->spec().foreground, GetSysColor(COLOR_HIGHLIGHT)));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush makes Rectangle draw the outline only.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const Box& b = c->spec().box;
    Rectangle(dc, Px(b.left), Px(b.top), Px(b.left + b.width), Px(b.top + b.height));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  EndPaint(hwnd, &ps);
}

bool ControlMirror::OnSetCursor(const Child& self) {
  if (!self.control->spec().linkCursor || !linkCursor_) return false;
  SetCursor(linkCursor_);
  return true;
}

bool ControlMirror::OnSurfaceBackground(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      *result = OnCtlColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
      return true;
    case WM_ERASEBKGND:
      // The paint covers every pixel.
      *result = 1;
      return true;
    default:
      return false;
  }
}

bool ControlMirror::OnWindowMessage(HWND window, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg != WM_PAINT) return OnSurfaceBackground(msg, wp, lp, result);
  OnPaintWindow(window);
  *result = 0;
  return true;
}

LRESULT ControlMirror::OnPanelMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Child& self) {
  // Input is offered first; a message the router takes never reaches painting or the default
  // procedure.
  if (input_->OnPanelMessage(*self.control, msg, wp, lp)) return 0;
  if (msg == WM_PAINT) {
    OnPaintPanel(hwnd, self);
    return 0;
  }
  LRESULT result;
  if (OnSurfaceBackground(msg, wp, lp, &result)) return result;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK ControlMirror::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ControlMirror* mirror = WindowInstance<ControlMirror>(hwnd, msg, lp);
  // Messages sent during creation, before the Child is recorded, find no Child and go to the
  // default procedure.
  Child* self = mirror && msg != WM_NCCREATE ? mirror->FindChild(hwnd) : nullptr;
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  return mirror->OnPanelMessage(hwnd, msg, wp, lp, *self);
}

LRESULT ControlMirror::OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Child& self) {
  switch (msg) {
    case WM_NCHITTEST:
      // Labels let presses through to what lies beneath by default; here
      // every surface answers for itself (a drag, or a link).
      return HTCLIENT;
    case WM_SETCURSOR:
      if (OnSetCursor(self)) return TRUE;
      break;
    case WM_NCDESTROY:
      // The property goes before the original procedure runs its last message; no message follows
      // WM_NCDESTROY.
      RemovePropA(hwnd, kMirrorProperty);
      break;
    case WM_ERASEBKGND:
      if (self.drawnArrow) return 1;
      break;
    case WM_PAINT:
      if (self.drawnArrow) {
        PaintArrow(hwnd, self);
        return 0;
      }
      break;
    default:
      // Mouse presses go to the router; everything else falls through to the control's own
      // procedure.
      if (input_->OnLabelMessage(*self.control, msg)) return 0;
  }
  return CallWindowProcA(self.original, hwnd, msg, wp, lp);
}

LRESULT CALLBACK ControlMirror::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* mirror = static_cast<ControlMirror*>(GetPropA(hwnd, kMirrorProperty));
  Child* self = mirror ? mirror->FindChild(hwnd) : nullptr;
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  return mirror->OnSubclassMessage(hwnd, msg, wp, lp, *self);
}

Control* ControlMirror::ControlOf(HWND hwnd) {
  Child* child = FindChild(hwnd);
  return child ? child->control : nullptr;
}

void ControlMirror::MoveFocus(bool backwards) {
  std::vector<HWND> order;
  for (Control* c : wizard_.window().keyboardOrder())
    if (Child* child = FindChild(c))
      if (IsWindowVisible(child->hwnd) && IsWindowEnabled(child->hwnd)) order.push_back(child->hwnd);
  if (order.empty()) return;
  // With three focusable controls and focus on the last, forward wraps to index 0 and backwards
  // from index 0 goes to 2. If focus is on none of them, forward starts at the first and backwards
  // at the last.
  auto it = std::find(order.begin(), order.end(), GetFocus());
  std::size_t next = 0;
  if (it != order.end()) {
    const std::size_t at = static_cast<std::size_t>(it - order.begin());
    next = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
  } else if (backwards) {
    next = order.size() - 1;
  }
  SetFocus(order[next]);
}

}  // namespace wizard::win32
