#include "wizard/removal/cancel.h"

#include "platform/environment.h"
#include "platform/processes.h"
#include "wizard/model/window_host.h"
#include "wizard/model/cancel_flag.h"
#include "wizard/model/setup_paths.h"
#include "wizard/removal/del_tree.h"
#include "wizard/removal/removal_script.h"

namespace wizard {

void CancelAndExit::Bind() { w_.Timer16.onTick = [this] { RunRemovalScript(); }; }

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

  // The question must not hide behind a topmost window.
  p_.host.MakeNormal();
  const bool yes = p_.host.AskYesNo("Are you sure you want to exit the installation?", "Quillon");
  p_.host.MakeTopMost();
  if (!yes) return;

  w_.CancelMarker.SetText(kCancelSentinel);
  DelTree(p_.files, p_.env, MakerDirectory(p_.env));
  if (const auto first = FirstSearchPathDirectory(p_.env)) p_.files.EraseFile(*first + "\\quilbox.dll");
  p_.host.HideWindow();
  w_.Timer16.SetEnabled(true);
}

void CancelAndExit::RunRemovalScript() {
  w_.Timer16.SetEnabled(false);
  // The hold ends with the program, after the interpreter has had its chance
  // to open the script.
  if (heldScript_) p_.processes.StartHiddenBatch(RemovalScriptPath(p_.env));
  p_.host.EndProgram();
}

}  // namespace wizard
