/*
 * Drive the wizard through navigation and the timed install chain against the fixture's fake
 * files, registry and headless host. Each test builds a fresh InstallFixture, starts on the
 * welcome page and advances simulated time with host.RunFor; the kTimer constants give when each
 * chain step fires, counted from Install Now, so checks one millisecond before and at each mark
 * pin the intervals. host.answers supplies replies to the questions the wizard asks, and
 * host.questions records them. The manifest tests compare the engine's InstallManifest with
 * ExpectedManifest and with the packaged sample product files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "sample_product_files.h"
#include "tests/native/install_fixture.h"
#include "wizard/engine/install_chain.h"
#include "wizard/engine/file_copy.h"
#include "wizard/engine/install_manifest.h"
#include "wizard/engine/product_registry.h"

namespace {

using platform::RegistryRoot;

TEST(Navigation, NextAndBackBetweenWelcomeAndOptions) {
  InstallFixture f;
  auto& w = f.StartWelcome();
  // The first press raises the counter at once but only arms Timer10; the page itself waits for
  // its tick.
  f.Click(w.NextButton);
  // Nothing shows until Timer10 ticks.
  EXPECT_EQ(w.PageCounter.text(), "1");
  EXPECT_TRUE(w.Timer10.enabled());
  EXPECT_TRUE(w.WelcomePage.visible());
  EXPECT_EQ(w.NextButton.text(), "Next >");
  // A second press before the tick (a double click) is not a second step.
  f.Click(w.NextButton);
  EXPECT_EQ(w.PageCounter.text(), "1");
  // Timer6 is what Install Now arms, so its staying off shows the second press was not taken as
  // Install Now.
  EXPECT_FALSE(w.Timer6.enabled());

  // One simulated millisecond is enough for Timer10 to fire and switch to the options page.
  f.host.RunFor(1);
  EXPECT_FALSE(w.Timer10.enabled());
  EXPECT_TRUE(w.ShortcutOptionsPage.visible());
  EXPECT_FALSE(w.WelcomePage.visible());
  EXPECT_FALSE(w.WelcomeBand.visible());
  EXPECT_FALSE(w.StepArrow.visible());
  EXPECT_EQ(w.NextButton.text(), "Install Now");
  EXPECT_TRUE(w.BackButton.enabled());

  f.Click(w.DesktopOption);
  f.Click(w.ProgramsGroupOption);
  f.Click(w.BackButton);
  EXPECT_EQ(w.PageCounter.text(), "0");
  EXPECT_TRUE(w.WelcomePage.visible());
  EXPECT_TRUE(w.WelcomeBand.visible());
  EXPECT_TRUE(w.StepArrow.visible());
  EXPECT_FALSE(w.ShortcutOptionsPage.visible());
  EXPECT_EQ(w.NextButton.text(), "Next >");
  EXPECT_FALSE(w.BackButton.enabled());

  f.GoToOptions();
  EXPECT_TRUE(w.ShortcutOptionsPage.visible());
  // The choices made before Back survive the round trip: Desktop stays checked and Programs group
  // unchecked.
  EXPECT_EQ(w.DesktopOption.check(), 1);
  EXPECT_EQ(w.ProgramsGroupOption.check(), 0);
  EXPECT_EQ(w.CancelButton.text(), "Cancel");
}

TEST(Navigation, InstallNowClearsTheEarlierInstallAndHandsOver) {
  InstallFixture f;
  f.files.PutFile(std::string(kSetupPath) + "\\quilbox.exe", "old");
  f.files.PutFile(std::string(kSetupPath) + "\\Plugins\\p.dll", "old");
  f.files.PutFile(std::string(kMaker) + "\\notes.txt", "old");
  auto& w = f.StartWelcome();
  f.InstallNow();
  EXPECT_EQ(w.PageCounter.text(), "2");
  // Install Now empties the maker folder, taking the old SetupPath with its subfolder and the
  // sibling notes.txt, then recreates SetupPath and writes the marker before any timer ticks.
  EXPECT_EQ(f.Listing(kMaker), std::set<std::string>{"Quillon"});
  EXPECT_EQ(f.Listing(kSetupPath), std::set<std::string>{"temp.dat"});
  EXPECT_EQ(f.Read(std::string(kSetupPath) + "\\temp.dat"), kMarkerText);
  EXPECT_TRUE(w.Timer6.enabled());
  EXPECT_TRUE(w.CopyProgressPage.ShownOnScreen());
  EXPECT_TRUE(w.ShortcutOptionsPage.visible());  // covered, not hidden
  // While the copy page shows, only Cancel stays usable.
  EXPECT_FALSE(w.NextButton.enabled());
  EXPECT_FALSE(w.BackButton.enabled());
  EXPECT_TRUE(w.CancelButton.enabled());
  EXPECT_EQ(w.CancelButton.text(), "Cancel");
}

// No right to make SetupPath: the chain waits 10 s for the marker, then
// asks, naming the folder and the reason of the last attempt. Retry waits
// another 10 s; Cancel ends as a confirmed cancel.
TEST(InstallChain, WithoutTheMarkerItAsksAfterTenSeconds) {
  InstallFixture f;
  // Denying writes under Program Files keeps even the maker folder from being created, as the next
  // check shows.
  f.files.DenyWrites("C:\\Program Files");
  auto& w = f.StartWelcome();
  f.InstallNow();
  EXPECT_FALSE(platform::Attributes(f.files, kMaker));
  EXPECT_TRUE(w.CopyProgressPage.ShownOnScreen());
  // One reply, taken as Retry for the first question; the second question finds none and counts as
  // Cancel.
  f.host.answers = {true};
  bool timerOffWhileAsked = false;
  // Records whether Timer6 was off at the moment of asking, which must hold: the timer is paused
  // while the question is open.
  f.host.onQuestion = [&](const wizard::HeadlessHost::Asked&) { timerOffWhileAsked = !w.Timer6.enabled(); };
  // 9999 ms pass silently and the next millisecond brings the question, so it comes exactly 10 s
  // after Install Now.
  f.host.RunFor(9999);
  EXPECT_TRUE(f.host.questions.empty());
  EXPECT_TRUE(w.Timer6.enabled());
  EXPECT_EQ(w.CopyStatusLabel.text(), "Checking previous versions...");
  f.host.RunFor(1);
  ASSERT_EQ(f.host.questions.size(), 1u);
  EXPECT_TRUE(timerOffWhileAsked);
  EXPECT_EQ(f.host.questions[0].kind, wizard::Question::kRetryCancel);
  EXPECT_EQ(f.host.questions[0].text,
            "Setup cannot create the folder\nC:\\Program Files\\Velmora\\Quillon\n\nAccess is denied.\n\n"
            "Close any window that shows the folder, or run the installation as an administrator, then click "
            "Retry. Click Cancel to stop the installation.");
  // Retry: another 10 s.
  EXPECT_TRUE(w.Timer6.enabled());
  f.host.RunFor(9999);
  EXPECT_EQ(f.host.questions.size(), 1u);
  f.host.RunFor(1);
  ASSERT_EQ(f.host.questions.size(), 2u);
  // Cancel (no answer left).
  EXPECT_FALSE(w.Timer6.enabled());
  // Cancel hides the window at once; the end comes within 2500 ms, without reaching Timer7 or
  // asking again.
  EXPECT_TRUE(f.host.windowHidden);
  f.host.RunFor(2500);
  EXPECT_TRUE(f.host.ended);
  EXPECT_FALSE(w.Timer7.enabled());
  EXPECT_EQ(f.host.questions.size(), 2u);
}

// Another program holds the old SetupPath open (an Explorer window on it):
// the removal only marks it for deletion, and until that program lets go
// nothing can be created in it or under its name. The chain waits, and goes
// on at the first tick after the release, without a word if that comes
// within 10 s, after a Retry if later; a cancel meanwhile is not undone.
TEST(InstallChain, AHeldSetupPathHoldsTheChainOnlyUntilReleased) {
  const std::string setup = kSetupPath;
  const std::string marker = setup + "\\temp.dat";
  // 9000 releases before the 10 s question and 12000 after it, when the single true answer serves
  // as Retry.
  for (const std::uint64_t releasedAt : {9000, 12000}) {
    SCOPED_TRACE(releasedAt);
    InstallFixture f;
    f.PutWizardFolder();
    f.files.PutFile(setup + "\\quilbox.exe", "old");
    // Holding SetupPath leaves its removal pending: it no longer exists, yet its name still
    // appears in the maker folder.
    f.files.HoldDirectory(setup);
    auto& w = f.StartWelcome();
    f.InstallNow();
    EXPECT_FALSE(platform::DirectoryExists(f.files, setup));
    EXPECT_EQ(f.Listing(kMaker), std::set<std::string>{"Quillon"});  // pending, it keeps its parent
    f.host.answers = {true};
    f.host.RunFor(releasedAt);
    EXPECT_FALSE(platform::FileExists(f.files, marker));
    EXPECT_TRUE(w.Timer6.enabled());
    EXPECT_FALSE(w.Timer7.enabled());
    EXPECT_EQ(w.CopyStatusLabel.text(), "Checking previous versions...");
    // Before the release the chain keeps ticking Timer6 without making the marker, asking once
    // only if 10 s have passed.
    EXPECT_EQ(f.host.questions.size(), releasedAt < 10000 ? 0u : 1u);

    f.files.ReleaseDirectory(setup);
    // One Timer6 interval after the release is enough for SetupPath to exist again and for the
    // chain to move on to Timer7, with the marker already found and removed.
    f.host.RunFor(kTimer6);
    EXPECT_FALSE(w.Timer6.enabled());
    EXPECT_TRUE(w.Timer7.enabled());
    EXPECT_TRUE(platform::DirectoryExists(f.files, setup));
    EXPECT_FALSE(platform::FileExists(f.files, marker));  // found and taken away
    // The rest of the chain keeps its schedule, counted from the release tick: 12500 - 500 = 12000
    // ms more.
    f.host.RunFor(kTimer9 - kTimer6);
    EXPECT_EQ(w.StatusLabel.text(), "Creating shortcuts...");
    // 31 names: the 32 manifest entries less quilbox.dll, which goes to the search-path folder
    // instead.
    EXPECT_EQ(f.Listing(setup).size(), 31u);
    EXPECT_EQ(f.Read(setup + "\\quilbox.exe"), f.sources["quilbox.exe"]);
  }
  {
    InstallFixture f;
    f.files.PutFile(setup + "\\quilbox.exe", "old");
    f.files.HoldDirectory(setup);
    auto& w = f.StartWelcome();
    f.InstallNow();
    // Cancel comes at 1500 ms while the directory is still held, and the release only follows it.
    f.host.RunFor(kTimer6 * 3);
    // Any question the Cancel click raises is answered yes.
    f.host.answers = {true};
    f.Click(w.CancelButton);
    f.files.ReleaseDirectory(setup);
    f.host.RunFor(2500);
    EXPECT_TRUE(f.host.ended);
    // The cancelled chain does not recreate SetupPath after the release.
    EXPECT_FALSE(platform::DirectoryExists(f.files, setup));
    EXPECT_FALSE(w.Timer7.enabled());
  }
}

// One table says what every timer runs: none is left without a step.
TEST(TimerTable, EveryTimerOfTheWindowRunsAStep) {
  InstallFixture f;
  f.PutWizardFolder();
  auto& w = f.StartWelcome();
  // Each timer of the window must have a tick handler bound; the failure message names the timer.
  for (const wizard::Timer* t : w.timers()) EXPECT_TRUE(static_cast<bool>(t->onTick)) << t->name();
}

TEST(InstallChain, StepsComeAtTheirIntervals) {
  InstallFixture f;
  f.PutWizardFolder();
  auto& w = f.StartWelcome();
  f.InstallNow();
  const std::string marker = std::string(kSetupPath) + "\\temp.dat";
  std::uint64_t at = 0;
  // Turns absolute times since Install Now into RunFor steps through at, so targets must be given
  // in rising order.
  auto runTo = [&](std::uint64_t ms) {
    f.host.RunFor(ms - at);
    at = ms;
  };

  // Just before 500 ms the marker from Install Now is still there; Timer6's first tick removes it
  // and hands over to Timer7.
  runTo(kTimer6 - 1);
  EXPECT_TRUE(platform::FileExists(f.files, marker));
  runTo(kTimer6);
  EXPECT_FALSE(platform::FileExists(f.files, marker));
  EXPECT_FALSE(w.Timer6.enabled());
  EXPECT_TRUE(w.Timer7.enabled());
  runTo(kTimer7 - 1);
  EXPECT_FALSE(w.Timer1.enabled());
  // At 1000 ms Timer7 arms Timer1, which shows the directory status at 3500 ms and arms Timer2.
  runTo(kTimer7);
  EXPECT_TRUE(w.Timer1.enabled());
  EXPECT_FALSE(w.Timer7.enabled());
  runTo(kTimer1 - 1);
  EXPECT_EQ(w.CopyStatusLabel.text(), "Checking previous versions...");
  runTo(kTimer1);
  EXPECT_EQ(w.CopyStatusLabel.text(), "Creating program directory...");
  EXPECT_TRUE(w.Timer2.enabled());
  runTo(kTimer2 - 1);
  EXPECT_EQ(w.BytesCopied.text(), "0");
  // The whole copy happens in Timer2's single tick at 4500 ms, which then arms Timer3 and Timer4,
  // hides the navigation and status controls and fills both progress bars.
  runTo(kTimer2);
  EXPECT_NE(w.BytesCopied.text(), "0");
  EXPECT_FALSE(w.Timer2.enabled());
  EXPECT_TRUE(w.Timer3.enabled());
  EXPECT_TRUE(w.Timer4.enabled());
  EXPECT_EQ(w.StatusLabel.text(), "Registering dynamic link library: quilbox.dll");
  for (auto* hidden : {&w.NextButton, &w.CancelButton, &w.BackButton, &w.InstallingTitle,
                       &w.OverallProgressBar, &w.CopyStatusLabel})
    EXPECT_FALSE(hidden->visible()) << hidden->name();
  EXPECT_FALSE(w.CancelButton.enabled());
  EXPECT_EQ(w.OverallProgressBar.value(), 100);
  EXPECT_EQ(w.FileProgressBar.value(), w.FileProgressBar.max());
  EXPECT_TRUE(w.CopyProgressPage.visible());
  EXPECT_FALSE(w.FinishingPage.visible());

  // Timer3 fires 125 ms after the copy and swaps the copy page for the finishing page.
  runTo(kTimer3);
  EXPECT_FALSE(w.Timer3.enabled());
  EXPECT_FALSE(w.CopyProgressPage.visible());
  EXPECT_TRUE(w.FinishingPage.ShownOnScreen());
  runTo(kTimer4);
  EXPECT_TRUE(w.Timer5.enabled());
  runTo(kTimer5 - 1);
  EXPECT_FALSE(f.registry.HasKey(RegistryRoot::kClassesRoot, kHandlerKey));
  // Timer4 at 6000 ms arms Timer5, whose tick at 7500 ms writes the handler key; the uninstall key
  // waits for the 10000 ms step.
  runTo(kTimer5);
  EXPECT_EQ(w.StatusLabel.text(), "Updating the registry...");
  EXPECT_TRUE(f.registry.GetValue(RegistryRoot::kClassesRoot, kHandlerKey, ""));
  EXPECT_FALSE(f.registry.HasKey(RegistryRoot::kLocalMachine, kUninstallKey));
  // The 10000 ms step writes seven uninstall values, and Timer9 is armed by then to create
  // shortcuts at 12500 ms.
  runTo(kTimer8);
  EXPECT_EQ(w.StatusLabel.text(), "Saving uninstall configuration...");
  EXPECT_EQ(f.registry.ValueNames(RegistryRoot::kLocalMachine, kUninstallKey).size(), 7u);
  EXPECT_TRUE(w.Timer9.enabled());
  runTo(kTimer9);
  EXPECT_EQ(w.StatusLabel.text(), "Creating shortcuts...");
  EXPECT_FALSE(w.Timer9.enabled());
  // By the end no timer of the chain is left running.
  for (auto* t : {&w.Timer1, &w.Timer2, &w.Timer3, &w.Timer4, &w.Timer5, &w.Timer6, &w.Timer7, &w.Timer8})
    EXPECT_FALSE(t->enabled()) << t->name();
}

TEST(InstallChain, CompleteInstallPlacesEveryFile) {
  InstallFixture f;
  f.PutWizardFolder();
  // Leftovers of an earlier install in the registry.
  f.registry.PutValue(RegistryRoot::kCurrentUser, kSettingsKey, "AUTORUN", platform::kRegSz, "1");
  f.registry.PutValue(RegistryRoot::kLocalMachine, kRunOnceKey, "Quillen", platform::kRegSz, "x");
  f.registry.PutValue(RegistryRoot::kLocalMachine, kUninstallKey, "EstimatedSize", platform::kRegSz, "9");
  auto& w = f.StartWelcome();
  f.InstallNow();
  // Running to kTimer9 completes every step, shortcuts included.
  f.host.RunFor(kTimer9);

  const std::string setup = kSetupPath;
  const std::set<std::string> expected{
      "SETUP32_.NET.EXE", "quilbox.exe", "quilbox.exe.manifest", "quilbox.xml", "quilbox.vshost.exe",
      "asycfilt.dll", "Velmora.url", "AxInterop.ComCtl2.dll", "AxInterop.ComctlLib.dll", "COMCAT.DLL",
      "COMCT232.OCX", "comctl32.ocx", "comdlg32.ocx", "DLLUNREG.exe", "Interop.ComCtl2.dll",
      "Interop.ComctlLib.dll", "Interop.IWshRuntimeLibrary.dll", "Microsoft.VisualBasic.Compatibility.dll",
      "MSCOMCTL.OCX", "MSVBVM60.DLL", "temp.dat", "SETUP32.EXE", "SETUP1.EXE", "SETUP.EXE", "SETUP1_.NET.EXE",
      "SETUP_.NET.EXE", "START.EXE", "stdole2.tlb", "uninstall.dll", "uninstall.exe", "wshom.ocx"};
  // The bytes the copy counter should reach: the size of each progress entry's source, so
  // SETUP32.EXE counts once for each of its three progress copies.
  std::int64_t progressBytes = 0;
  for (const auto& e : ExpectedManifest())
    if (e.kind == wizard::ManifestKind::kProgress) progressBytes += static_cast<std::int64_t>(f.sources[e.source].size());
  EXPECT_EQ(expected.size(), 31u);
  EXPECT_EQ(f.Listing(setup), expected);
  EXPECT_EQ(f.Read("C:\\Windows\\System32\\quilbox.dll"), f.sources["quilbox.dll"]);
  // quilbox.dll goes to C:\Windows\System32, the search-path folder, and not to SetupPath.
  EXPECT_FALSE(platform::FileExists(f.files, setup + "\\quilbox.dll"));
  EXPECT_EQ(f.Read(setup + "\\SETUP32_.NET.EXE"), f.sources["quilbox_.NET.EXE"]);
  // The plain copies take the wizard folder's own SETUP32_.NET.EXE, not the installed file of that
  // name, which holds quilbox_.NET.EXE.
  EXPECT_EQ(f.Read(setup + "\\SETUP1_.NET.EXE"), f.sources["SETUP32_.NET.EXE"]);
  EXPECT_EQ(f.Read(setup + "\\SETUP_.NET.EXE"), f.sources["SETUP32_.NET.EXE"]);
  for (const char* name : {"SETUP32.EXE", "SETUP1.EXE", "SETUP.EXE"})
    EXPECT_EQ(f.Read(setup + "\\" + name), f.sources["SETUP32.EXE"]) << name;
  EXPECT_EQ(f.Read(setup + "\\uninstall.exe"), f.sources["uninstall.exe"]);
  EXPECT_EQ(f.Read(setup + "\\temp.dat"), kMarkerText);
  // Only the progress copies count; the two plain copies do not.
  EXPECT_EQ(w.BytesCopied.text(), std::to_string(progressBytes));
  // The status label keeps the name of the last copied file.
  EXPECT_EQ(w.CopyStatusLabel.text(), "Copying new file: wshom.ocx");

  // The earlier install's entries are gone; the new record is exactly seven values.
  EXPECT_FALSE(f.registry.HasKey(RegistryRoot::kCurrentUser, kSettingsKey));
  EXPECT_FALSE(f.registry.GetValue(RegistryRoot::kLocalMachine, kRunOnceKey, "Quillen"));
  EXPECT_FALSE(f.registry.GetValue(RegistryRoot::kLocalMachine, kUninstallKey, "EstimatedSize"));
  // The stored string includes its terminating NUL.
  EXPECT_EQ(f.registry.GetValue(RegistryRoot::kLocalMachine, kUninstallKey, "UninstallString")->text(),
            setup + "\\uninstall.exe" + '\0');
}

TEST(InstallManifest, KindsOrderAndNamesAsShipped) {
  platform::fake::Environment env;
  // The environment's ProgramFiles and first PATH entry decide where ManifestDestination places
  // each folder kind.
  env.Set("ProgramFiles", "C:\\Program Files");
  env.Set("PATH", "C:\\Windows\\System32;C:\\Windows");
  const auto& manifest = wizard::InstallManifest();
  const auto& expected = ExpectedManifest();
  ASSERT_EQ(manifest.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Entries are numbered from 1 in failure messages.
    SCOPED_TRACE(testing::Message() << "entry " << i + 1);
    const auto& e = expected[i];
    EXPECT_EQ(manifest[i].kind, e.kind);
    EXPECT_EQ(std::string(manifest[i].source), e.source);
    EXPECT_EQ(manifest[i].folder, e.folder);
    // The engine stores the resolved name, so an empty expected destination compares as the source
    // name.
    EXPECT_EQ(std::string(manifest[i].destination), e.DestinationName());
    const std::string folder =
        e.folder == wizard::ManifestFolder::kSetupPath ? kSetupPath : "C:\\Windows\\System32";
    EXPECT_EQ(wizard::ManifestDestination(manifest[i], env), folder + "\\" + e.DestinationName());
  }
}

// The sample product the package carries is exactly what the manifest takes,
// and its progress copies add up to the wizard's byte total, so the overall
// bar of a packaged install ends at 100%.
TEST(InstallManifest, SampleProductIsWhatItTakes) {
  std::vector<std::string> taken;
  // The distinct non-marker sources in order of first use, the same 28 the fixture writes.
  for (const auto& e : wizard::InstallManifest())
    if (e.kind != wizard::ManifestKind::kMarker && std::find(taken.begin(), taken.end(), e.source) == taken.end())
      taken.push_back(e.source);
  std::vector<std::string> product;
  std::map<std::string, std::int64_t> sizes;
  for (const SampleProductFile& file : kSampleProductFiles) {
    product.push_back(file.name);
    sizes[file.name] = file.size;
  }
  // The names must match in order as well as in content.
  EXPECT_EQ(product, taken);
  std::int64_t progress = 0;
  for (const auto& e : wizard::InstallManifest())
    if (e.kind == wizard::ManifestKind::kProgress) progress += sizes[e.source];
  // Repeated progress sources count each time they appear, just as in the copy counter.
  EXPECT_EQ(progress, wizard::kInstallByteTotal);
}

TEST(InstallChain, CancelDuringACopyStartsNoFurtherCopy) {
  InstallFixture f;
  f.PutWizardFolder();
  auto& w = f.StartWelcome();
  f.InstallNow();
  // Stops one millisecond short of Timer2 so the pass hook is in place before the copy tick.
  f.host.RunFor(kTimer2 - 1);
  // The first file spans two blocks; the cancel comes during the second file.
  const int passesInFirstFile = static_cast<int>(f.sources["quilbox_.NET.EXE"].size() / 256);
  f.host.onPendingEvents = [&](int pass) {
    // 316 / 256 = 1 in integer division, so the text lands on pass 2, during quilbox.exe, and
    // serves as the cancel.
    if (pass == passesInFirstFile + 1) w.CancelMarker.SetText("zorp");
  };
  f.host.RunFor(1);
  const std::string setup = kSetupPath;
  EXPECT_EQ(f.Listing(setup), (std::set<std::string>{"quilbox.exe", "SETUP32_.NET.EXE"}));
  // The interrupted file keeps the 512 bytes written before the cancel, out of its 828.
  EXPECT_EQ(f.Read(setup + "\\quilbox.exe"), f.sources["quilbox.exe"].substr(0, 512));
  EXPECT_FALSE(platform::FileExists(f.files, "C:\\Windows\\System32\\quilbox.dll"));
  // The rest of the step still runs.
  EXPECT_TRUE(w.Timer3.enabled());
  EXPECT_TRUE(w.Timer4.enabled());
  // The cancel skips the remaining copies, not the rest of Timer2's step.
  EXPECT_EQ(w.OverallProgressBar.value(), 100);
  EXPECT_FALSE(w.CancelButton.visible());
}

TEST(InstallChain, ShortcutDispatchFollowsTheOptions) {
  struct Case {
    int programs, desktop, startMenu, quickLaunch;
    std::vector<int> timers;  // enabled among Timer11..Timer15
  };
  // Mapping read off the cases: Desktop arms Timer11, Start menu Timer12, Programs group Timer13,
  // Quick Launch Timer14, and Timer15 runs in every case.
  const Case cases[] = {
      {2, 0, 0, 0, {13, 15}},  // untouched page: the grey box counts as wanted
      {0, 0, 0, 0, {15}},
      {1, 1, 1, 1, {11, 12, 13, 14, 15}},
      {0, 1, 0, 1, {11, 14, 15}},
  };
  for (const auto& c : cases) {
    InstallFixture f;
    auto& w = f.StartWelcome();
    w.ProgramsGroupOption.SetCheck(c.programs);
    w.DesktopOption.SetCheck(c.desktop);
    w.StartMenuOption.SetCheck(c.startMenu);
    w.QuickLaunchOption.SetCheck(c.quickLaunch);
    // Timer9 is armed straight from the welcome page, with no install before it, and 2500 ms lets
    // it tick and turn itself off.
    w.Timer9.SetEnabled(true);
    f.host.RunFor(2500);
    std::vector<int> enabled;
    for (int n = 11; n <= 15; ++n)
      if (w.FindTimer("Timer" + std::to_string(n))->enabled()) enabled.push_back(n);
    EXPECT_EQ(enabled, c.timers) << c.programs << c.desktop << c.startMenu << c.quickLaunch;
    EXPECT_FALSE(w.Timer9.enabled());
  }
}

}  // namespace
