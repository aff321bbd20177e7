#include "wizard/ui/timer_table.h"

#include "wizard/engine/install_steps.h"
#include "wizard/engine/shortcuts.h"
#include "wizard/model/window_host.h"
#include "wizard/ui/navigation.h"

namespace wizard {
namespace {

using W = WizardWindow;

void ShowOptionsPage(const TimerStep& step) { ShowShortcutOptions(step.window); }
void RunRemovalScript(const TimerStep& step) { step.cancel.RunRemovalScript(); }
// The framework installer has had its time to come up; nothing is reported.
void EndAfterFrameworkInstaller(const TimerStep& step) {
  step.Stop();
  step.platform.host.EndProgram();
}

// Every timer of the window and what its tick runs. First the install, from
// "Install Now" to the Finish button, one row per timer in the order they
// first run: a step hands on only once done, so the window keeps running
// between steps; Timer2 also starts Timer3 on its way, Timer9 starts the
// shortcut steps the options ask for, and Timer15 waits for them. Then the
// three that are no part of it. The intervals are the timers' own, set in
// WizardWindow's constructor (wizard/model/wizard_window.cpp) with the rest
// of the window's design values.
constexpr TimerRow kTimerTable[] = {
    // timer      step                        next          status line          status text
    {&W::Timer6,  WaitForMarker,              &W::Timer7,   nullptr,             nullptr},
    {&W::Timer7,  PassOn,                     &W::Timer1,   nullptr,             nullptr},
    {&W::Timer1,  PassOn,                     &W::Timer2,   &W::CopyStatusLabel, "Creating program directory..."},
    {&W::Timer2,  CopyFiles,                  &W::Timer4,   &W::StatusLabel,
     "Registering dynamic link library: quilbox.dll"},
    {&W::Timer3,  ShowFinishingPage,          nullptr,      nullptr,             nullptr},
    {&W::Timer4,  HandOnToRegistry,           &W::Timer5,   nullptr,             nullptr},
    {&W::Timer5,  RegisterHandler,            &W::Timer8,   &W::StatusLabel,     "Updating the registry..."},
    {&W::Timer8,  SaveUninstallRecord,        &W::Timer9,   &W::StatusLabel,     "Saving uninstall configuration..."},
    {&W::Timer9,  StartShortcutSteps,         &W::Timer15,  &W::StatusLabel,     "Creating shortcuts..."},
    {&W::Timer11, CreateDesktopShortcut,      nullptr,      nullptr,             nullptr},
    {&W::Timer12, CreateStartMenuShortcut,    nullptr,      nullptr,             nullptr},
    {&W::Timer13, CreateProgramsGroup,        nullptr,      nullptr,             nullptr},
    {&W::Timer14, CreateQuickLaunchShortcut,  nullptr,      nullptr,             nullptr},
    {&W::Timer15, CheckCompletion,            nullptr,      nullptr,             nullptr},
    // Started by the first "Next >": the shortcut options page.
    {&W::Timer10, ShowOptionsPage,            nullptr,      nullptr,             nullptr},
    // Started by a confirmed cancel.
    {&W::Timer16, RunRemovalScript,           nullptr,      nullptr,             nullptr},
    // Started by the framework installer's button.
    {&W::Timer17, EndAfterFrameworkInstaller, nullptr,      nullptr,             nullptr},
};

}  // namespace

void BindTimerTable(WizardWindow& window, const Platform& platform, CancelAndExit& cancel) {
  for (const TimerRow& row : kTimerTable)
    (window.*row.timer).onTick = [&window, platform, &row, &cancel] {
      row.step(TimerStep{window, platform, row, cancel});
    };
}

}  // namespace wizard
