/*
 * Makes the product's shortcuts, each pointing to a file in SetupPath, and decides when the
 * install is complete. The single-shortcut steps share one routine: it asks the shell for the
 * named special folder, or takes Quick Launch's folder from the window's text. The programs group
 * makes its two directories and then three shortcuts. Each shortcut step turns its own timer off
 * first and, once it has a shell object, starts the refresh command at its end. The completion
 * step waits until none of the four shortcut timers is still on.
 */
#include "wizard/engine/shortcuts.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "wizard/model/cancel_flag.h"
#include "wizard/model/setup_paths.h"

namespace wizard {
namespace {

std::string InSetupPath(const Platform& p, const char* file) { return SetupPath(p.env) + "\\" + file; }

void SaveShortcut(platform::ShellObject& shell, const std::string& file, const std::string& target) {
  auto shortcut = shell.CreateShortcut(file);
  // Without a shortcut object nothing is written for this file, and the caller goes on as before.
  if (!shortcut) return;
  shortcut->SetIconLocation(target);
  shortcut->SetTargetPath(target);
  shortcut->Save();
}

// Desktop, Start menu and Quick Launch: one "Quillon.lnk" to the product.
void CreateSingle(const TimerStep& step, const char* folderName) {
  const Platform& p = step.platform;
  step.Stop();
  // A cancel confirmed since the dispatch step: the target is gone.
  if (CancelFlagSet(step.window)) return;
  auto shell = p.shell.CreateShellObject();
  if (!shell) return;
  const std::string target = InSetupPath(p, "quilbox.exe");
  // A null folder name means Quick Launch, whose folder comes from the window's QuickLaunchFolder
  // text rather than from the shell.
  const auto folder = folderName ? shell->SpecialFolder(std::string(folderName))
                                 : std::optional<std::string>(step.window.QuickLaunchFolder.text());
  if (folder) SaveShortcut(*shell, *folder + "\\Quillon.lnk", target);
  p.processes.StartCommandLine(kRefreshCommand);
}

}  // namespace

void CreateDesktopShortcut(const TimerStep& step) { CreateSingle(step, "Desktop"); }
void CreateStartMenuShortcut(const TimerStep& step) { CreateSingle(step, "StartMenu"); }
void CreateQuickLaunchShortcut(const TimerStep& step) { CreateSingle(step, nullptr); }

void CreateProgramsGroup(const TimerStep& step) {
  const Platform& p = step.platform;
  step.Stop();
  if (CancelFlagSet(step.window)) return;
  auto first = p.shell.CreateShellObject();
  if (!first) return;
  // The Programs folder is asked for afresh for every directory and shortcut.
  auto programs = [](platform::ShellObject& shell) { return shell.SpecialFolder(std::string("Programs")); };
  if (auto folder = programs(*first)) platform::MakeDirectory(p.files, *folder + "\\Velmora");
  if (auto folder = programs(*first)) platform::MakeDirectory(p.files, *folder + "\\Velmora\\Quillon");

  struct Link {
    const char* file;
    const char* target;
  };
  const Link links[] = {{"Quillon.lnk", "quilbox.exe"},
                        {"Velmora Homepage.lnk", "Velmora.url"},
                        {"Uninstall Quillon.lnk", "uninstall.exe"}};
  std::unique_ptr<platform::ShellObject> shell = std::move(first);
  for (const Link& link : links) {
    // The first link reuses the shell object made for the directories. Each later link gets a
    // fresh object, because the object is reset after every use.
    if (!shell) shell = p.shell.CreateShellObject();
    if (!shell) continue;
    if (auto folder = programs(*shell))
      SaveShortcut(*shell, *folder + "\\Velmora\\Quillon\\" + link.file, InSetupPath(p, link.target));
    shell.reset();
  }
  p.processes.StartCommandLine(kRefreshCommand);
}

void CheckCompletion(const TimerStep& step) {
  WizardWindow& w = step.window;
  // A shortcut timer that is still on means its step has not run yet, so this tick ends and the
  // next tick checks again.
  for (Timer* pending : {&w.Timer11, &w.Timer12, &w.Timer13, &w.Timer14})
    if (pending->enabled()) return;
  step.Stop();
  w.CompletionTitle.SetVisible(true);
  w.CompletionImage.SetVisible(true);
  w.CompletionPanel.SetVisible(true);
  w.CancelButton.SetEnabled(true);
  w.CancelButton.SetText("Finish");
  w.CancelButton.SetVisible(true);
  w.SetDefaultButton(w.CancelButton);
}

}  // namespace wizard
