#pragma once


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

  // A press of CancelButton, and every close request, whatever the button's
  // state: "Exit" and "Finish" end at once; "Cancel" writes the removal
  // script, asks, and on Yes cancels (CancelConfirmed).
  void OnCancelButton();

  // What Yes to the cancel question does, also where the user chose Cancel
  // in another question (the script is then written first): sets the cancel
  // flag, hides the window and ends the program 2.5 s later. Once "Install
  // Now" has been pressed it also removes what it can of the install at
  // once and hands the rest to the removal script; before that this run has
  // installed nothing, and whatever an earlier install left stays.
  void CancelConfirmed();

  // Timer16: starts the removal script, hidden, if the cancel removes an
  // install, and ends the program.
  void RunRemovalScript();

 private:
  bool InstallStarted() const;

  WizardWindow& w_;
  Platform p_;
  platform::OpenFile heldScript_;  // the written script, until it has been started
  bool removing_ = false;                           // the confirmed cancel removes this run's install
};

}  // namespace wizard
