/*
 * Moves a step along its row of the timer table: its own timer off, its status shown, the next
 * timer on, or a Retry-or-Cancel question.
 */
#include "wizard/engine/install_chain.h"

#include "wizard/model/window_host.h"


namespace wizard {

void TimerStep::Stop() const { (window.*row.timer).SetEnabled(false); }

void TimerStep::ShowStatus() const {
  if (row.statusLine) (window.*row.statusLine).SetText(row.status);
}

void TimerStep::HandOn() const {
  Stop();
  // A null next means the row hands on to nothing, but the row's own timer is still stopped.
  if (row.next) (window.*row.next).SetEnabled(true);
}

bool TimerStep::AskToRetry(const std::string& text) const {
  if (AskAboveTheWindow(platform.host, Question::kRetryCancel, text)) return true;
  cancel.CancelConfirmed();
  return false;
}

void StartInstallChain(WizardWindow& window) { window.Timer6.SetEnabled(true); }

}  // namespace wizard
