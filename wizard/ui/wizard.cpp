#include "wizard/ui/wizard.h"

#include "platform/environment.h"
#include "platform/processes.h"
#include "wizard/engine/file_copy.h"
#include "wizard/ui/timer_table.h"

namespace wizard {

void BindTimers(WizardWindow& window, UiHost& host) {
  for (Timer* t : window.timers())
    t->Observe([&host](Timer& timer) {
      if (timer.enabled())
        host.StartTimer(timer);
      else
        host.StopTimer(timer);
    });
}

Wizard::Wizard(const platform::Environment& env, platform::FileSystem& files, platform::Shell& shell, UiHost& host,
               platform::Registry& registry, platform::Processes& processes)
    : sources_(files),
      p_{env, files, shell, host, registry, processes, sources_},
      host_(host),
      navigation_(window_, p_.env, p_.files),
      cancel_(window_, p_) {
  BindTimers(window_, host_);
  BindProgressDisplay(window_);
  BindTimerTable(window_, p_, cancel_);
}

void Wizard::InitCommonControls() {
  if (commonControlsReady_) return;
  commonControlsReady_ = true;
  host_.InitCommonControls();
}

void Wizard::Start() {
  InitCommonControls();
  host_.MakeTopMost();
  // Whatever page comes first: from here on no other program changes what
  // this one installs or starts.
  sources_.TakeAll(p_.env.ProgramFolder());
  startState_ = RunLoadSteps(window_, p_.env, p_.files, p_.shell);
}

bool Wizard::IsDragSurface(const Control* control) {
  if (!control) return true;
  switch (control->kind()) {
    case ControlKind::kButton:
    case ControlKind::kCheckBox:
      return false;
    default:
      return !control->spec().linkCursor;
  }
}

void Wizard::OnClick(Control& control) {
  if (!control.enabled() || !control.ShownOnScreen()) return;
  if (control.kind() == ControlKind::kCheckBox) {
    // Grey leaves to clear, as the platform's own three-state box does; from
    // then on the box toggles between clear and set.
    control.SetCheck(control.check() == 0 ? 1 : 0);
    return;
  }
  if (&control == &window_.NextButton) navigation_.OnNextButton();
  if (&control == &window_.BackButton) navigation_.OnBackButton();
  if (&control == &window_.CancelButton) cancel_.OnCancelButton();
  if (&control == &window_.FrameworkInstallButton) OnFrameworkInstallButton();
}

void Wizard::OnFrameworkInstallButton() {
  window_.FrameworkInstallButton.SetEnabled(false);
  // From here on nothing is reported: a missing installer still ends the
  // wizard when Timer17 ticks.
  host_.HideWindow();
  // Only the installer held since the start-up: one put there later may be
  // anyone's, and would run with the installer's rights.
  if (sources_.Held(kFrameworkInstallerName) == platform::FsResult::kOk)
    p_.processes.StartProgram(sources_.PathOf(kFrameworkInstallerName));
  window_.Timer17.SetEnabled(true);
}

void Wizard::OpenLink(const Control& link) {
  const char* page = &link == &window_.MakerLink ? kMakerHost : kFrameworkInfoAddress;
  p_.processes.StartCommandLine(std::string("explorer.exe http://") + page);
}

void Wizard::OnMousePress(Control* control, MouseButton button) {
  // Links open their page whatever the button; they never move the window.
  if (control && (control == &window_.MakerLink || control == &window_.FrameworkLink)) {
    if (control->ShownOnScreen()) OpenLink(*control);
    return;
  }
  if (IsDragSurface(control) && button == MouseButton::kLeft) host_.BeginWindowMove();
}

void Wizard::OnCloseRequest() { cancel_.OnCancelButton(); }

}  // namespace wizard
