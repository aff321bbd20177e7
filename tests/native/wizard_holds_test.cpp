// The wizard's folder is normally TEMP, which any program the user runs can
// write, while the wizard runs with the installer's rights. From its start
// the wizard holds every file there that it copies or starts: another
// program can no longer change them, and a file that was not there (or not
// to be held) at the start is not taken from whatever appears at its path
// later without the user's word.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/native/install_fixture.h"
#include "wizard/engine/install_manifest.h"

namespace {

using platform::FsResult;
using Kind = platform::fake::Processes::Kind;

const char* const kInstaller = "C:\\Setup\\install.exe";
const char* const kInstallerData = "MZ the framework's installer";
const char* const kReadAdvice =
    "The installation files are incomplete. Copy the whole installation package again, then click Retry. Click "
    "Cancel to stop the installation.";

struct HoldsFixture : InstallFixture {
  explicit HoldsFixture(bool installer = true) {
    PutWizardFolder();
    if (installer) files.PutFile(kInstaller, kInstallerData);
    files.PutFile("C:\\Temp\\theirs.exe", "theirs");
  }

  // Every way another program could change or take away the file at `path`;
  // each that got through is named in `through`.
  void TryToChange(const std::string& path) {
    const char* const theirs = "C:\\Temp\\theirs.exe";
    const auto note = [&](const char* how, FsResult r) {
      if (r == FsResult::kOk) through.insert(path + ": " + how);
    };
    note("rewritten", platform::WriteAll(files, path, "rewritten"));
    platform::FileHandle open = platform::kNoFile;
    note("opened for writing", files.Open(path.c_str(), platform::kReadAccess | platform::kWriteAccess,
                                          platform::kShareReads, platform::OpenHow::kExistingOrNew, &open));
    if (open != platform::kNoFile) files.Close(open);
    platform::FileHandle created = platform::kNoFile;
    note("created anew", files.CreateSharingWrites(path.c_str(), &created));
    if (created != platform::kNoFile) files.Close(created);
    note("replaced by a copy", platform::CopyOnto(files, theirs, path));
    note("deleted", platform::Erase(files, path));
  }
  // The destinations whose content is not their source's as the package has
  // it, or (for the source named `recopied`) as copied again.
  std::set<std::string> WronglyInstalled(const std::string& name = "", const std::string& recopied = "") {
    std::set<std::string> wrong;
    for (const auto& e : wizard::InstallManifest()) {
      if (e.kind == wizard::ManifestKind::kMarker) continue;
      const std::string path = wizard::ManifestDestination(e, env);
      std::string data;
      if (platform::ReadAll(files, path, &data) != FsResult::kOk || data != (name == e.source ? recopied : sources[e.source]))
        wrong.insert(path);
    }
    return wrong;
  }
  // Every file the wizard copies or starts.
  std::vector<std::string> Held() {
    std::vector<std::string> paths;
    for (const auto& [name, data] : sources) paths.push_back("C:\\Setup\\" + name);
    paths.push_back(kInstaller);
    return paths;
  }
  void TryToChangeAll() {
    for (const std::string& path : Held()) TryToChange(path);
  }

  std::set<std::string> through;
};

// Tried after the start-up, on each page and after each press, at every tick
// of every timer up to the copy step's and after every block the copy step
// copies (each file in turn), nothing gets through; what is installed is the
// package's bytes, and the folder is as it was.
TEST(SourceHolds, NothingChangesTheFilesFromTheStartUpToTheCopy) {
  HoldsFixture f;
  auto& w = f.StartWelcome();
  f.TryToChangeAll();
  f.Click(w.NextButton);
  f.TryToChangeAll();
  f.host.RunNextTimer();  // the options page
  ASSERT_TRUE(w.ShortcutOptionsPage.visible());
  f.TryToChangeAll();
  f.Click(w.NextButton);
  f.TryToChangeAll();
  const std::vector<std::string> names = f.Held();
  f.host.onPendingEvents = [&](int pass) { f.TryToChange(names[static_cast<std::size_t>(pass) % names.size()]); };
  const std::uint64_t installedAt = f.host.now();
  int ticks = 0;
  while (f.host.now() < installedAt + kTimer2) {
    ASSERT_TRUE(f.host.RunNextTimer());
    ++ticks;
    f.TryToChangeAll();
  }
  f.host.onPendingEvents = nullptr;
  EXPECT_GE(ticks, 4);
  EXPECT_GT(f.host.pendingEventPasses, 2 * static_cast<int>(names.size()));
  EXPECT_TRUE(f.through.empty()) << testing::PrintToString(f.through);

  f.host.RunFor(kTimer9 + 2500);
  EXPECT_EQ(w.CompletionTitle.text(), "Installation Completed");
  EXPECT_TRUE(w.CompletionPanel.visible());
  EXPECT_TRUE(f.host.questions.empty());
  EXPECT_TRUE(f.WronglyInstalled().empty()) << testing::PrintToString(f.WronglyInstalled());
  for (const auto& [name, data] : f.sources) EXPECT_TRUE(f.Read("C:\\Setup\\" + name) == data) << name;
  EXPECT_EQ(f.Read(kInstaller), kInstallerData);
}

// A source that was absent at the start, or that another program had open
// for writing then, is not installed from what lies at its path later: the
// copy asks, as for a file that cannot be read, with the reason the hold
// failed. Retry, once the user has copied the package again, holds and
// installs that copy (a Retry while the file still cannot be held asks
// again); Cancel cancels.
TEST(SourceHolds, ASourceNotHeldAtTheStartIsAskedForNotTakenFromItsPath) {
  struct Case {
    const char* name;
    bool writtenAtStart;  // and on until the package is copied again; else absent at the start
    const char* reason;
    std::size_t retriesBeforeTheCopy;  // the user's Retries before copying the package again
  };
  const char* const kNotFound = "The system cannot find the file specified.";
  const char* const kInUse = "The process cannot access the file because it is being used by another process.";
  const Case cases[] = {
      {"quilbox.exe", false, kNotFound, 0},
      {"SETUP32.EXE", false, kNotFound, 0},       // the source of three entries
      {"SETUP32_.NET.EXE", false, kNotFound, 0},  // the plain copies'
      {"wshom.ocx", true, kInUse, 1},
  };
  for (const Case& c : cases) {
    for (const bool retry : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (retry ? ", Retry" : ", Cancel"));
      HoldsFixture f;
      const std::string path = std::string("C:\\Setup\\") + c.name;
      if (c.writtenAtStart)
        f.files.Lock(path);
      else
        ASSERT_EQ(platform::Erase(f.files, path), FsResult::kOk);
      auto& w = f.StartWelcome();
      // Another program's own file comes to that path after the start.
      f.files.PutFile(path, "planted");
      f.InstallNow();
      const std::string recopied = "copied again: " + f.sources[c.name];
      f.host.onQuestion = [&](const wizard::HeadlessHost::Asked&) {
        if (f.host.questions.size() <= c.retriesBeforeTheCopy) return;
        f.files.Unlock(path);
        f.files.PutFile(path, recopied);
      };
      f.host.answers.assign(c.retriesBeforeTheCopy + 1, retry);
      f.host.RunFor(kTimer2);

      const std::string question = "Setup cannot read the file\n" + path + "\n\n" + c.reason + "\n\n" + kReadAdvice;
      ASSERT_FALSE(f.host.questions.empty());
      EXPECT_EQ(f.host.questions[0].text, question);
      if (!retry) {
        EXPECT_EQ(f.host.questions.size(), 1u);
        EXPECT_EQ(w.CancelMarker.text(), "zorp");
        EXPECT_TRUE(f.Listing(kSetupPath).empty());
        f.host.RunFor(2500);
        EXPECT_TRUE(f.host.ended);
        continue;
      }
      EXPECT_EQ(f.host.questions.size(), c.retriesBeforeTheCopy + 1);
      for (const auto& q : f.host.questions) EXPECT_EQ(q.text, f.host.questions[0].text);
      // Held from the Retry on.
      f.TryToChange(path);
      EXPECT_TRUE(f.through.empty()) << testing::PrintToString(f.through);
      f.host.RunFor(kTimer9 + 2500 - kTimer2);
      EXPECT_EQ(w.CompletionTitle.text(), "Installation Completed");
      EXPECT_TRUE(f.WronglyInstalled(c.name, recopied).empty())
          << testing::PrintToString(f.WronglyInstalled(c.name, recopied));
    }
  }
}

// On every page the framework button shows: the installer held from the
// start is the one started, and nobody can change it meanwhile; one put
// there after the start is not started, as if there were none: the window
// hides and the wizard ends 1250 ms later without a word.
TEST(SourceHolds, TheFrameworkButtonStartsOnlyTheInstallerHeldFromTheStart) {
  for (const char* args : {"-0", "-1:2.0.40607", "-10"}) {  // missing, outdated, the error page
    for (const bool atStart : {true, false}) {
      SCOPED_TRACE(testing::Message() << args << (atStart ? ", installer there at the start" : ", planted later"));
      HoldsFixture f(atStart);
      f.processes.programs.insert("C:\\SETUP\\INSTALL.EXE");
      auto& w = f.Start(args);
      ASSERT_TRUE(w.FrameworkInstallButton.ShownOnScreen());
      // The product's files are held on these pages too; an installer that
      // was not there is not.
      f.TryToChangeAll();
      std::set<std::string> unheld;
      for (const std::string& change : f.through)
        if (atStart || change.rfind(std::string(kInstaller) + ": ", 0) != 0) unheld.insert(change);
      EXPECT_TRUE(unheld.empty()) << testing::PrintToString(unheld);
      if (!atStart) {
        EXPECT_FALSE(f.through.empty());
        f.files.PutFile(kInstaller, "MZ planted");
      }
      f.wizard->OnClick(w.FrameworkInstallButton);
      EXPECT_TRUE(f.host.windowHidden);
      if (atStart) {
        EXPECT_EQ(f.Read(kInstaller), kInstallerData);
        EXPECT_EQ(f.processes.Of(Kind::kProgram), std::vector<std::string>{kInstaller});
      } else {
        EXPECT_TRUE(f.processes.Of(Kind::kProgram).empty());
      }
      f.host.RunFor(1249);
      EXPECT_FALSE(f.host.ended);
      f.host.RunFor(1);
      EXPECT_TRUE(f.host.ended);
      EXPECT_TRUE(f.host.questions.empty());
    }
  }
}

}  // namespace
