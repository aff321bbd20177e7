#pragma once

#include <string>

#include "wizard/model/platform.h"
#include "wizard/model/wizard_window.h"
#include "wizard/removal/cancel.h"

namespace wizard {

struct TimerRow;

// A timer's step at work: the window, the machine, and the step's own row of
// the timer table, through which the install's steps move it on.
struct TimerStep {
  WizardWindow& window;
  const Platform& platform;
  const TimerRow& row;
  CancelAndExit& cancel;

  // The row's timer off. Steps begin with it, so that nothing they do can run
  // them again; only the two that wait (Timer6, Timer15) stop once done.
  void Stop() const;
  // The row's status text on its status line.
  void ShowStatus() const;
  // The row's timer off and the next one on.
  void HandOn() const;
  // A failure the user can act on: asks Retry or Cancel, naming what failed
  // in `text`. True for Retry; Cancel cancels the install as a confirmed
  // cancel does, without asking again. Nothing else of the chain runs while
  // the box shows, as long as the step has stopped its own timer.
  bool AskToRetry(const std::string& text) const;
};

// One row of the window's timer table (wizard/ui/timer_table.cpp): what a
// timer's tick runs and what it hands on to. The intervals are the window's
// own (wizard/model/wizard_window.cpp).
struct TimerRow {
  Timer WizardWindow::*timer;
  void (*step)(const TimerStep&);
  Timer WizardWindow::*next;          // nullptr: nothing follows through this row
  Control WizardWindow::*statusLine;  // nullptr: the step shows no status
  const char* status;
};

// Enables the install's first step (Timer6).
void StartInstallChain(WizardWindow& window);

}  // namespace wizard
