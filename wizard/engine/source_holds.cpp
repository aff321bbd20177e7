/*
 * Opens a read-sharing handle on each source file named by the install manifest, plus the
 * framework installer, inside one folder, and keeps it open until this object is destroyed.
 * TakeAll fills a fixed table with one slot per distinct name. For each slot, Take stores either
 * the open handle or the result that explains why it could not be opened. Held reports a slot by
 * name, and HoldAgain retries only the slots that have no handle.
 */
#include "wizard/engine/source_holds.h"

#include <cstring>

namespace wizard {

using platform::FsResult;

SourceHolds::~SourceHolds() {
  for (std::size_t i = 0; i < count_; ++i)
    if (holds_[i].file != platform::kNoFile) files_.Close(holds_[i].file);
}

std::size_t SourceHolds::Find(const char* name) const {
  std::size_t i = 0;
  while (i < count_ && std::strcmp(holds_[i].name, name) != 0) ++i;
  // Returns count_ when no name matches, so callers test the index against count_.
  return i;
}

void SourceHolds::Take(Hold& hold) {
  hold.why = files_.OpenSharingReads(PathOf(hold.name).c_str(), &hold.file);
}

void SourceHolds::TakeAll(const std::string& folder) {
  // A second call does nothing once any slot exists, so folder_ never changes under open handles.
  if (count_) return;
  folder_ = folder;
  auto add = [this](const char* name) {
    // Empty names and names already in the table are skipped, so a source shared by several
    // entries takes one slot.
    if (!*name || Find(name) < count_) return;
    Hold& hold = holds_[count_++];
    hold.name = name;
    Take(hold);
  };
  for (const ManifestEntry& entry : InstallManifest()) add(entry.source);
  add(kFrameworkInstallerName);
}

FsResult SourceHolds::Held(const char* name) const {
  const std::size_t i = Find(name);
  if (i == count_) return FsResult::kNotFound;
  return holds_[i].file != platform::kNoFile ? FsResult::kOk : holds_[i].why;
}

FsResult SourceHolds::HoldAgain(const char* name) {
  const std::size_t i = Find(name);
  if (i < count_ && holds_[i].file == platform::kNoFile) Take(holds_[i]);
  return Held(name);
}

}  // namespace wizard
