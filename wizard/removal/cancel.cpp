#include "wizard/removal/cancel.h"


#include "platform/environment.h"
#include "platform/processes.h"
#include "wizard/model/window_host.h"
#include "wizard/model/cancel_flag.h"
#include "wizard/model/setup_paths.h"
#include "wizard/removal/del_tree.h"
#include "wizard/removal/removal_script.h"

namespace wizard {

void CancelAndExit::OnCancelButton() {
  const std::string& mode = w_.CancelButton.text();
  if (mode == "Exit" || mode == "Finish") {
    p_.host.EndProgram();
    return;
  }
  // Written on every press, before the question. A "ProgramFiles" value the
  // script cannot walk to, or a file of that name that cannot be replaced,
  // leaves no script; the press goes on regardless and the timer then starts
  // nothing.
  WriteRemovalScript(w_, p_.env, p_.files, p_.processes, &heldScript_);

  if (!AskAboveTheWindow(p_.host, Question::kYesNo, "Are you sure you want to exit the installation?")) return;
  CancelConfirmed();
}

// "Install Now" is the only way to 2, and nothing goes back from there.
bool CancelAndExit::InstallStarted() const { return PagesPassed(w_) >= 2; }

void CancelAndExit::CancelConfirmed() {
  if (!heldScript_) WriteRemovalScript(w_, p_.env, p_.files, p_.processes, &heldScript_);
  w_.CancelMarker.SetText(kCancelSentinel);
  // Before "Install Now" the maker's directory and the library are an earlier
  // install's, or the user's: nothing of them is this run's to remove.
  removing_ = InstallStarted();
  if (removing_) {
    DelTree(p_.files, p_.env, MakerDirectory(p_.env));
    if (const auto first = FirstSearchPathDirectory(p_.env)) platform::Erase(p_.files, *first + "\\quilbox.dll");
  }
  p_.host.HideWindow();
  w_.Timer16.SetEnabled(true);
}

void CancelAndExit::RunRemovalScript() {
  w_.Timer16.SetEnabled(false);
  // The hold ends with the program, after the interpreter has had its chance
  // to open the script.
  if (heldScript_ && removing_) p_.processes.StartHiddenBatch(RemovalScriptPath(p_.env));
  p_.host.EndProgram();
}

}  // namespace wizard
