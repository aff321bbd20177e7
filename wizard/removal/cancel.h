#pragma once

#include <memory>

#include "platform/file_system.h"
#include "wizard/model/platform.h"
#include "wizard/model/wizard_window.h"

namespace wizard {

// CancelButton in its three modes (its caption: "Cancel", "Exit", "Finish")
// and the hand-over to the removal script after a confirmed cancel. It works
// on the window, the environment, the files, the processes and the host.
class CancelAndExit {
 public:
  CancelAndExit(WizardWindow& window, const Platform& platform) : w_(window), p_(platform) {}

  void Bind();  // Timer16

  // A press of CancelButton, and every close request, whatever the button's
  // state: "Exit" and "Finish" end at once; "Cancel" writes the removal
  // script, asks, and on Yes removes what it can and hides the window.
  void OnCancelButton();

  // Timer16: starts the removal script, hidden, and ends the program.
  void RunRemovalScript();

 private:
  WizardWindow& w_;
  Platform p_;
  std::unique_ptr<platform::OpenFile> heldScript_;  // the written script, until it has been started
};

}  // namespace wizard
