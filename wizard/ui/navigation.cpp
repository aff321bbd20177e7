#include "wizard/ui/navigation.h"

#include <string>

#include "wizard/engine/install_start.h"

namespace wizard {

int Navigation::AddToPageCounter(int delta) {
  const int value = PagesPassed(w_) + delta;
  w_.PageCounter.SetText(std::to_string(value));
  return value;
}

void Navigation::OnNextButton() {
  // The options page is already on its way: a second press (a double click
  // queued ahead of the timer) must not start the install from the welcome
  // page.
  if (w_.Timer10.enabled()) return;
  switch (AddToPageCounter(+1)) {
    case 1:
      w_.Timer10.SetEnabled(true);
      break;
    case 2:
      StartInstall(w_, env_, files_);
      break;
    default:
      break;
  }
}

namespace {

// The welcome page and the shortcut options page in each other's place, with
// what belongs to each.
void ShowWelcomeOrOptions(WizardWindow& w, bool options) {
  w.NextButton.SetText(options ? "Install Now" : "Next >");
  w.BackButton.SetEnabled(options);
  w.WelcomeBand.SetVisible(!options);
  w.WelcomePage.SetVisible(!options);
  w.ShortcutOptionsPage.SetVisible(options);
  w.StepArrow.SetVisible(!options);
}

}  // namespace

void ShowShortcutOptions(WizardWindow& w) {
  w.Timer10.SetEnabled(false);
  ShowWelcomeOrOptions(w, true);
}

void Navigation::OnBackButton() {
  if (AddToPageCounter(-1) != 0) return;
  ShowWelcomeOrOptions(w_, false);
}

}  // namespace wizard
