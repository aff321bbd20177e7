#pragma once

#include "wizard/model/control_model.h"
#include "wizard/model/window_host.h"

namespace wizard {

// What the wizard asks of the windowing system: the window services the steps
// below use, and what only the user interface needs. All calls come from,
// and return on, the window's single user-interface thread.
class UiHost : public WindowHost {
 public:
  // The common-controls initialisation; called once, before anything is shown.
  virtual void InitCommonControls() = 0;

  // Hands a left-button press over to the platform's own window-move loop, as
  // for a press on a title bar; returns when the user lets go.
  virtual void BeginWindowMove() = 0;

  // Runs `timer` every interval (its interval as it is at this call), counted
  // from now: starting a running timer starts a fresh interval. Each tick
  // calls its onTick, on this thread, until StopTimer; a tick already queued
  // when the timer stops is dropped. The timer outlives the host's use of it.
  virtual void StartTimer(Timer& timer) = 0;
  virtual void StopTimer(Timer& timer) = 0;
};

}  // namespace wizard
