#include "wizard/engine/install_steps.h"

#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "wizard/engine/file_copy.h"
#include "wizard/engine/install_manifest.h"
#include "wizard/engine/install_start.h"
#include "wizard/engine/product_registry.h"
#include "wizard/engine/source_holds.h"
#include "wizard/model/cancel_flag.h"
#include "wizard/model/marker_file.h"
#include "wizard/model/setup_paths.h"

namespace wizard {
namespace {

using platform::FsResult;
using platform::RegResult;

constexpr const char* kRetryOrCancel = "then click Retry. Click Cancel to stop the installation.";

std::string CannotWriteFileText(const std::string& path, const std::string& reason) {
  return "Setup cannot write the file\n" + path + "\n\n" + reason +
         "\n\nClose any program that uses it, or free some disk space, " + kRetryOrCancel;
}

std::string CannotReadFileText(const std::string& path, const std::string& reason) {
  return "Setup cannot read the file\n" + path + "\n\n" + reason +
         "\n\nThe installation files are incomplete. Copy the whole installation package again, " + kRetryOrCancel;
}

std::string CannotWriteKeyText(platform::RegistryRoot root, const char* key, const std::string& reason) {
  const char* rootName = root == platform::RegistryRoot::kClassesRoot   ? "HKEY_CLASSES_ROOT"
                         : root == platform::RegistryRoot::kCurrentUser ? "HKEY_CURRENT_USER"
                                                                        : "HKEY_LOCAL_MACHINE";
  return std::string("Setup cannot write the registry key\n") + rootName + "\\" + key + "\n\n" + reason +
         "\n\nRun the installation as an administrator, " + kRetryOrCancel;
}

std::string CannotMakeFolderText(const std::string& path, const std::string& reason) {
  return "Setup cannot create the folder\n" + path + "\n\n" + reason +
         "\n\nClose any window that shows the folder, or run the installation as an administrator, " +
         kRetryOrCancel;
}

// How long Timer6 looks for the marker before it asks.
constexpr int kMarkerPatienceMs = 10000;

CopyOutcome PerformEntry(const ManifestEntry& entry, const std::string& source, const std::string& destination,
                         WizardWindow& w, const Platform& p) {
  switch (entry.kind) {
    case ManifestKind::kProgress:
      return CopyFileWithProgress(w, p.files, p.host, source, destination, w.FileProgressBar);
    case ManifestKind::kPlain:
      return CopyWholeFileChecked(p.files, source, destination);
    case ManifestKind::kMarker:
      break;
  }
  const FsResult r = platform::WriteAll(p.files, destination, kMarkerFileText);
  if (r != FsResult::kOk) return CopyOutcome::Destination(platform::ErrorText(p.files, r));
  return CheckLength(p.files, destination, std::string_view(kMarkerFileText).size());
}

// Every entry ends with its destination holding its source's bytes, or with
// the user's Cancel; a Retry runs the entry again from its start, with the
// byte counter as it was before it, so that no file counts twice.
void PerformManifest(const TimerStep& step) {
  WizardWindow& w = step.window;
  const Platform& p = step.platform;
  for (const ManifestEntry& entry : InstallManifest()) {
    const std::string destination = ManifestDestination(entry, p.env);
    if (destination.empty()) continue;
    const std::string source = p.sources.PathOf(entry.source);
    const std::string countedBefore = w.BytesCopied.text();
    for (bool retry = false;; retry = true) {
      // Once the user has cancelled, nothing more is placed on the machine.
      if (CancelFlagSet(w)) return;
      // Only a source held since the start-up is copied: what came to its
      // path later may be any program's. The user's Retry says it has been
      // put back; it is held then.
      const FsResult held = entry.kind == ManifestKind::kMarker ? FsResult::kOk
                            : retry                             ? p.sources.HoldAgain(entry.source)
                                                                : p.sources.Held(entry.source);
      const CopyOutcome outcome = held == FsResult::kOk ? PerformEntry(entry, source, destination, w, p)
                                                        : CopyOutcome::Source(platform::ErrorText(p.files, held));
      if (outcome.ok() || CancelFlagSet(w)) break;
      const bool sourceFailed = outcome.failed == CopyOutcome::Failed::kSource;
      if (!step.AskToRetry(sourceFailed ? CannotReadFileText(source, outcome.reason)
                                        : CannotWriteFileText(destination, outcome.reason)))
        return;
      w.BytesCopied.SetText(countedBefore);
    }
  }
}

// Runs `write` until it succeeds or the user cancels.
template <typename Write>
void WriteKeyOrAsk(const TimerStep& step, platform::RegistryRoot root, const char* key, Write write) {
  for (RegResult r = write(); r != RegResult::kOk; r = write())
    if (!step.AskToRetry(CannotWriteKeyText(root, key, step.platform.registry.ErrorText(r)))) return;
}

}  // namespace

void WaitForMarker(const TimerStep& step) {
  const Platform& p = step.platform;
  WizardWindow& w = step.window;
  const std::string marker = MarkerPath(p.env);
  // While another program holds the old SetupPath open, its removal only
  // marks it for deletion, and nothing can be made in it or under its name
  // until that program lets go: Install Now's attempt is repeated at every
  // tick, so that the install goes on once it does. Not after a cancel,
  // whose removal this would undo.
  FsResult attempt = FsResult::kOk;
  if (!platform::FileExists(p.files, marker) && !CancelFlagSet(w)) attempt = MakeSetupPathWithMarker(p.env, p.files);
  if (platform::FileExists(p.files, marker)) {
    w.markerWaitTicks = 0;
    platform::Erase(p.files, marker);
    step.HandOn();
    return;
  }
  if (CancelFlagSet(w) || ++w.markerWaitTicks < kMarkerPatienceMs / (w.*step.row.timer).interval()) return;
  // Long enough for a folder on its way out to have gone: say why, rather
  // than wait without a word. Stopped while the box shows, so that its
  // message loop runs no further tick.
  step.Stop();
  if (!step.AskToRetry(CannotMakeFolderText(SetupPath(p.env), platform::ErrorText(p.files, attempt)))) return;
  w.markerWaitTicks = 0;
  (w.*step.row.timer).SetEnabled(true);
}

void PassOn(const TimerStep& step) {
  step.Stop();
  step.ShowStatus();
  step.HandOn();
}

void CopyFiles(const TimerStep& step) {
  WizardWindow& w = step.window;
  w.FinishingPage.SetVisible(false);
  // Off before the first copy: the copy lets events run, and the step must
  // not start again inside itself.
  step.Stop();
  CleanUpEarlierInstall(step.platform.registry);
  PerformManifest(step);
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

void ShowFinishingPage(const TimerStep& step) {
  step.Stop();
  step.window.CopyProgressPage.SetVisible(false);
  step.window.FinishingPage.SetVisible(true);
}

void HandOnToRegistry(const TimerStep& step) {
  step.Stop();
  step.window.CopyProgressPage.SetVisible(false);
  step.HandOn();
}

void RegisterHandler(const TimerStep& step) {
  step.Stop();
  step.ShowStatus();
  // A cancel confirmed after the copy step has removed the files; the chain
  // runs on until the program ends but records nothing of them.
  if (!CancelFlagSet(step.window))
    WriteKeyOrAsk(step, platform::RegistryRoot::kClassesRoot, kHandlerKey,
                  [&] { return WriteContextMenuHandler(step.platform.registry); });
  step.HandOn();
}

void SaveUninstallRecord(const TimerStep& step) {
  step.Stop();
  step.ShowStatus();
  // An uninstall record of removed files would list a product whose
  // uninstaller is gone.
  if (!CancelFlagSet(step.window))
    WriteKeyOrAsk(step, platform::RegistryRoot::kLocalMachine, kUninstallKey,
                  [&] { return WriteUninstallRecord(step.platform.registry, step.platform.env); });
  step.HandOn();
}

void StartShortcutSteps(const TimerStep& step) {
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
