#include "wizard/engine/install_chain.h"

#include "wizard/engine/install_steps.h"
#include "wizard/engine/shortcuts.h"
#include "wizard/model/window_host.h"

#include <iterator>

namespace wizard {
namespace {

using W = WizardWindow;

// The install from "Install Now" to the Finish button, one row per timer in
// the order they first run. A step hands on only once done, so the window
// keeps running between steps; Timer2 also starts Timer3 on its way, Timer9
// starts the shortcut steps the options ask for, and Timer15 waits for them.
// The intervals are the timers' own, set in WizardWindow's constructor
// (wizard/model/wizard_window.cpp); the "ms" column repeats them so that the
// chain reads in one place, and a test holds the two together. Timer10 (the
// options page), Timer16 (the removal after a cancel) and Timer17 (the
// framework installer) are no part of the install.
constexpr ChainRow kInstallChain[] = {
    // timer      ms    step                        next          status line          status text
    {&W::Timer6,  500,  WaitForMarker,              &W::Timer7,   nullptr,             nullptr},
    {&W::Timer7,  500,  PassOn,                     &W::Timer1,   nullptr,             nullptr},
    {&W::Timer1,  2500, PassOn,                     &W::Timer2,   &W::CopyStatusLabel, "Creating program directory..."},
    {&W::Timer2,  1000, CopyFiles,                  &W::Timer4,   &W::StatusLabel,
     "Registering dynamic link library: quilbox.dll"},
    {&W::Timer3,  125,  ShowFinishingPage,          nullptr,      nullptr,             nullptr},
    {&W::Timer4,  1500, HandOnToRegistry,           &W::Timer5,   nullptr,             nullptr},
    {&W::Timer5,  1500, RegisterHandler,            &W::Timer8,   &W::StatusLabel,     "Updating the registry..."},
    {&W::Timer8,  2500, SaveUninstallRecord,        &W::Timer9,   &W::StatusLabel,     "Saving uninstall configuration..."},
    {&W::Timer9,  2500, StartShortcutSteps,         &W::Timer15,  &W::StatusLabel,     "Creating shortcuts..."},
    {&W::Timer11, 1250, CreateDesktopShortcut,      nullptr,      nullptr,             nullptr},
    {&W::Timer12, 1250, CreateStartMenuShortcut,    nullptr,      nullptr,             nullptr},
    {&W::Timer13, 1250, CreateProgramsGroup,        nullptr,      nullptr,             nullptr},
    {&W::Timer14, 1250, CreateQuickLaunchShortcut,  nullptr,      nullptr,             nullptr},
    {&W::Timer15, 2500, CheckCompletion,            nullptr,      nullptr,             nullptr},
};

}  // namespace

const ChainRow* InstallChainBegin() { return std::begin(kInstallChain); }
const ChainRow* InstallChainEnd() { return std::end(kInstallChain); }

void ChainStep::Stop() const { (window.*row.timer).SetEnabled(false); }

void ChainStep::ShowStatus() const {
  if (row.statusLine) (window.*row.statusLine).SetText(row.status);
}

void ChainStep::HandOn() const {
  Stop();
  if (row.next) (window.*row.next).SetEnabled(true);
}

bool ChainStep::AskToRetry(const std::string& text) const {
  if (AskAboveTheWindow(platform.host, Question::kRetryCancel, text)) return true;
  cancel.CancelConfirmed();
  return false;
}

void BindInstallChain(WizardWindow& window, const Platform& platform, CancelAndExit& cancel) {
  for (const ChainRow& row : kInstallChain)
    (window.*row.timer).onTick = [&window, platform, &row, &cancel] {
      row.step(ChainStep{window, platform, row, cancel});
    };
}

void StartInstallChain(WizardWindow& window) { (window.*kInstallChain[0].timer).SetEnabled(true); }

}  // namespace wizard
