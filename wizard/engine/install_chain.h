#pragma once

#include <string>

#include "wizard/model/platform.h"
#include "wizard/model/wizard_window.h"
#include "wizard/removal/cancel.h"

namespace wizard {

struct ChainRow;

// A step of the install at work: the window, the machine, and the step's own
// row of the chain, through which it moves the chain on.
struct ChainStep {
  WizardWindow& window;
  const Platform& platform;
  const ChainRow& row;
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

// One row of the install chain (the table is in install_chain.cpp).
struct ChainRow {
  Timer WizardWindow::*timer;
  int intervalMs;  // the timer's own, as the window sets it; stated here for the reader
  void (*step)(const ChainStep&);
  Timer WizardWindow::*next;          // nullptr: nothing follows through this row
  Control WizardWindow::*statusLine;  // nullptr: the step shows no status
  const char* status;
};

// The table, top to bottom, for those who check it against the window.
const ChainRow* InstallChainBegin();
const ChainRow* InstallChainEnd();

// Sets each chain timer's step. Call once per window.
void BindInstallChain(WizardWindow& window, const Platform& platform, CancelAndExit& cancel);

// Enables the chain's first step.
void StartInstallChain(WizardWindow& window);

}  // namespace wizard
