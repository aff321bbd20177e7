#include "wizard/engine/install_start.h"

#include "wizard/engine/install_chain.h"
#include "wizard/model/marker_file.h"
#include "wizard/model/setup_paths.h"
#include "wizard/removal/del_tree.h"

namespace wizard {

namespace {

constexpr int kDirectoryCreationPasses = 1000;

platform::FsResult MakeSetupPath(const platform::Environment& env, platform::FileSystem& files) {
  using platform::FsResult;
  FsResult first = FsResult::kOk;
  for (const std::string& dir : {env.Variable("ProgramFiles").value_or(""), MakerDirectory(env), SetupPath(env)}) {
    const FsResult r = platform::MakeDirectory(files, dir);
    if (first == FsResult::kOk && r != FsResult::kOk && r != FsResult::kAlreadyExists) first = r;
  }
  return first;
}

}  // namespace

std::string MarkerPath(const platform::Environment& env) { return SetupPath(env) + "\\" + kMarkerFileName; }

platform::FsResult MakeSetupPathWithMarker(const platform::Environment& env, platform::FileSystem& files) {
  const platform::FsResult directories = MakeSetupPath(env, files);
  const platform::FsResult marker = platform::WriteAll(files, MarkerPath(env), kMarkerFileText);
  if (marker == platform::FsResult::kOk) return marker;
  return directories != platform::FsResult::kOk ? directories : marker;
}

void StartInstall(WizardWindow& w, const platform::Environment& env, platform::FileSystem& files) {
  // Every failure here passes silently: the chain's first step learns from
  // the marker file whether SetupPath could be made and written.
  DelTree(files, env, MakerDirectory(env));
  w.BackButton.SetEnabled(false);
  // Repeated so that a directory still being released by the removal just
  // done gets its chance to appear; the last pass writes the marker.
  for (int pass = 0; pass < kDirectoryCreationPasses - 1; ++pass) MakeSetupPath(env, files);
  MakeSetupPathWithMarker(env, files);
  StartInstallChain(w);
  // The options page stays visible underneath; the copy page covers it.
  w.CopyProgressPage.SetVisible(true);
  w.NextButton.SetEnabled(false);
}

}  // namespace wizard
