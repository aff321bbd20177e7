#pragma once

#include <windows.h>

namespace wizard::win32 {

// The object a window of our own classes was created for (its creation
// parameter), kept with the window from its first message on; nullptr for the
// messages before that.
template <typename T>
T* WindowInstance(HWND hwnd, UINT msg, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lp);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

}  // namespace wizard::win32
