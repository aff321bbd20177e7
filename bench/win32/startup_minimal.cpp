// The floor for a program's start-up under Wine: a Win32 program that
// creates one window, shows it and runs its message loop, nothing else.
// startup_bench measures the time to its visible window beside the program
// under test. "--children N V" gives the window N child controls, the first
// V of them visible, created before it shows, as a program whose window is
// made of controls creates them at start.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

LRESULT CALLBACK MinimalWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  long children = 0, visible = 0;
  if (std::strncmp(commandLine, "--children ", 11) == 0) {
    char* end = nullptr;
    children = std::strtol(commandLine + 11, &end, 10);
    visible = std::strtol(end, nullptr, 10);
  }
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = MinimalWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = "StartupMinimal";
  if (!RegisterClassA(&windowClass)) return 1;
  HWND window = CreateWindowExA(0, "StartupMinimal", "Please wait...", WS_POPUP | WS_BORDER, CW_USEDEFAULT, CW_USEDEFAULT,
                                246, 42, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  // Buttons and texts alike are windows of the system's control classes.
  for (long i = 0; i < children; ++i) {
    const DWORD style = WS_CHILD | (i < visible ? WS_VISIBLE : 0) | (i % 2 ? BS_PUSHBUTTON : 0);
    if (CreateWindowExA(0, i % 2 ? "BUTTON" : "STATIC", "Control", style, static_cast<int>(i % 10) * 24, 0, 24, 12,
                        window, nullptr, instance, nullptr) == nullptr)
      return 1;
  }
  ShowWindow(window, showCommand);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
