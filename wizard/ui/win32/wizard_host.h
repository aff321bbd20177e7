#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/package_instance.h"
#include "wizard/ui/ui_host.h"
#include "wizard/ui/win32/control_mirror.h"
#include "wizard/ui/win32/input_router.h"
#include "wizard/ui/wizard.h"

namespace wizard::win32 {

// The wizard's UiHost on Windows: its one top-level window, the message loop
// and the event pass, the window timers, the question box. The controls on
// the window are the mirror's.
class WizardHost : public UiHost {
 public:
  // A later start of the package finds the running wizard by it.
  static constexpr const char* kWindowClass = platform::win32::kWizardWindowClass;

  explicit WizardHost(HINSTANCE instance);
  ~WizardHost() override;
  WizardHost(const WizardHost&) = delete;
  WizardHost& operator=(const WizardHost&) = delete;

  // Creates the window (hidden) and every child for the wizard's model.
  bool Create(Wizard& wizard);
  // Shows the window as the start-up left it and gives the keyboard focus.
  void Show();
  // The program's message loop; returns the exit code.
  int Run();

  // UiHost
  void InitCommonControls() override;
  void MakeTopMost() override;
  void MakeNormal() override;
  void ProcessPendingEvents() override;
  void BeginWindowMove() override;
  bool Ask(Question kind, const std::string& text, const std::string& title) override;
  void HideWindow() override;
  void EndProgram() override;
  void StartTimer(Timer& timer) override;
  void StopTimer(Timer& timer) override;

 private:
  // Each timer the wizard started; its window timer id is one more than its place.
  struct WindowTimer {
    Timer* timer;
    bool running;
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void OnTimer(UINT_PTR id);
  bool Pump(bool wait);
  WindowTimer& TimerEntry(Timer& timer, UINT_PTR* id);

  HINSTANCE instance_;
  // Destroyed after the window (and its children) in the destructor's body.
  std::unique_ptr<ControlMirror> mirror_;
  std::unique_ptr<InputRouter> input_;
  HWND window_ = nullptr;
  std::vector<WindowTimer> timers_;
  bool quitting_ = false;
  int exitCode_ = 0;
};

}  // namespace wizard::win32
