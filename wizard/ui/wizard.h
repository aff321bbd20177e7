#pragma once

#include "wizard/engine/source_holds.h"
#include "wizard/model/platform.h"
#include "wizard/model/wizard_window.h"
#include "wizard/removal/cancel.h"
#include "wizard/ui/navigation.h"
#include "wizard/ui/startup.h"
#include "wizard/ui/ui_host.h"

namespace wizard {

// Tells the host of every start and stop of the window's timers, so that it
// runs exactly the enabled ones. Call once per window and host, before any
// timer is enabled; the Wizard does it for its own window.
void BindTimers(WizardWindow& window, UiHost& host);

enum class MouseButton { kLeft, kRight, kMiddle, kOther };

// The wizard's behaviour over its window model: the start-up and the handlers
// that the host calls for presses, clicks and close requests. Timer steps are
// bound to the timers' onTick, and the timers to the host.
class Wizard {
 public:
  // The steps below see only the host's window services.
  Wizard(const platform::Environment& env, platform::FileSystem& files, platform::Shell& shell, UiHost& host,
         platform::Registry& registry, platform::Processes& processes);
  Wizard(const Wizard&) = delete;
  Wizard& operator=(const Wizard&) = delete;

  WizardWindow& window() { return window_; }
  StartState startState() const { return startState_; }

  // The platform's common-controls set-up, once. Start runs it unless it has
  // run already; a view that creates real progress bars runs it before them.
  void InitCommonControls();
  // Runs what creating the window runs, before it is first shown, and holds
  // the files of the wizard's folder that it copies or starts.
  void Start();

  // A click on a button or check box (Enter presses the default button).
  void OnClick(Control& control);
  // A mouse-button press on a control's surface (nullptr: the window's own).
  void OnMousePress(Control* control, MouseButton button);
  // Any request to close the window (the system's close command, Escape): it
  // is refused and acts as a press of CancelButton, enabled or not.
  void OnCloseRequest();

  static bool IsDragSurface(const Control* control);

 private:
  void OnFrameworkInstallButton();
  void OpenLink(const Control& link);

  SourceHolds sources_;  // before p_, which refers to it
  Platform p_;
  UiHost& host_;
  WizardWindow window_;
  StartState startState_ = StartState::kPresent;
  bool commonControlsReady_ = false;
  Navigation navigation_;
  CancelAndExit cancel_;
};

}  // namespace wizard
