#include "wizard/engine/install_steps.h"

#include "platform/environment.h"
#include "platform/file_system.h"
#include "wizard/engine/file_copy.h"
#include "wizard/engine/install_manifest.h"
#include "wizard/engine/install_start.h"
#include "wizard/engine/product_registry.h"
#include "wizard/model/cancel_flag.h"
#include "wizard/model/marker_file.h"
#include "wizard/model/setup_paths.h"

namespace wizard {
namespace {

void PerformManifest(WizardWindow& w, const Platform& p) {
  const std::string folder = p.env.ProgramFolder();
  for (const ManifestEntry& entry : InstallManifest()) {
    // Once the user has cancelled, nothing more is placed on the machine.
    if (CancelFlagSet(w)) return;
    const std::string destination = ManifestDestination(entry, p.env);
    if (destination.empty()) continue;
    const std::string source = folder + "\\" + entry.source;
    switch (entry.kind) {
      case ManifestKind::kProgress:
        CopyFileWithProgress(w, p.files, p.host, source, destination, w.FileProgressBar);
        break;
      case ManifestKind::kPlain:
        p.files.CopyWholeFile(source, destination);
        break;
      case ManifestKind::kMarker:
        p.files.WriteAll(destination, kMarkerFileText);
        break;
    }
  }
}

}  // namespace

void WaitForMarker(const ChainStep& step) {
  const Platform& p = step.platform;
  const std::string marker = MarkerPath(p.env);
  // While another program holds the old SetupPath open, its removal only
  // marks it for deletion, and nothing can be made in it or under its name
  // until that program lets go: Install Now's attempt is repeated at every
  // tick, so that the install goes on once it does. Not after a cancel,
  // whose removal this would undo.
  if (!p.files.FileExists(marker) && !CancelFlagSet(step.window)) MakeSetupPathWithMarker(p.env, p.files);
  // Without the marker SetupPath could not be made or written: keep looking,
  // the user can still cancel.
  if (!p.files.FileExists(marker)) return;
  p.files.EraseFile(marker);
  step.HandOn();
}

void PassOn(const ChainStep& step) {
  step.Stop();
  step.ShowStatus();
  step.HandOn();
}

void CopyFiles(const ChainStep& step) {
  WizardWindow& w = step.window;
  w.FinishingPage.SetVisible(false);
  // Off before the first copy: the copy lets events run, and the step must
  // not start again inside itself.
  step.Stop();
  CleanUpEarlierInstall(step.platform.registry);
  PerformManifest(w, step.platform);
  // Full, whatever the byte count reached.
  w.FileProgressBar.SetValue(w.FileProgressBar.max());
  w.OverallProgressBar.SetValue(w.OverallProgressBar.max());
  w.CancelButton.SetEnabled(false);
  step.ShowStatus();
  w.Timer3.SetEnabled(true);
  w.NextButton.SetVisible(false);
  w.CancelButton.SetVisible(false);
  w.BackButton.SetVisible(false);
  w.InstallingTitle.SetVisible(false);
  w.OverallProgressBar.SetVisible(false);
  w.CopyStatusLabel.SetVisible(false);
  step.HandOn();
}

void ShowFinishingPage(const ChainStep& step) {
  step.Stop();
  step.window.CopyProgressPage.SetVisible(false);
  step.window.FinishingPage.SetVisible(true);
}

void HandOnToRegistry(const ChainStep& step) {
  step.Stop();
  step.window.CopyProgressPage.SetVisible(false);
  step.HandOn();
}

void RegisterHandler(const ChainStep& step) {
  step.Stop();
  step.ShowStatus();
  // A cancel confirmed after the copy step has removed the files; the chain
  // runs on until the program ends but records nothing of them.
  if (!CancelFlagSet(step.window)) WriteContextMenuHandler(step.platform.registry);
  step.HandOn();
}

void SaveUninstallRecord(const ChainStep& step) {
  step.Stop();
  step.ShowStatus();
  // An uninstall record of removed files would list a product whose
  // uninstaller is gone.
  if (!CancelFlagSet(step.window)) WriteUninstallRecord(step.platform.registry, step.platform.env);
  step.HandOn();
}

void StartShortcutSteps(const ChainStep& step) {
  WizardWindow& w = step.window;
  step.Stop();
  step.ShowStatus();
  // No shortcuts to files a cancel has removed.
  if (!CancelFlagSet(w)) {
    // A grey programs-group box counts as wanted.
    if (w.ProgramsGroupOption.check() == 2) w.Timer13.SetEnabled(true);
    if (w.DesktopOption.check() == 1) w.Timer11.SetEnabled(true);
    if (w.StartMenuOption.check() == 1) w.Timer12.SetEnabled(true);
    if (w.ProgramsGroupOption.check() == 1) w.Timer13.SetEnabled(true);
    if (w.QuickLaunchOption.check() == 1) w.Timer14.SetEnabled(true);
  }
  step.HandOn();
}

}  // namespace wizard
