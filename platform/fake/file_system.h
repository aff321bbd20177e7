#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text.h"

namespace platform::fake {

// An in-memory tree with Windows rules: case-insensitive names, drives, a
// parent that must exist, read-only files that refuse deletion, read-only and
// non-empty directories that refuse removal. Faults are injected per path.
class FileSystem : public platform::FileSystem {
 public:
  FileSystem();  // drive C: exists

  // The ANSI code page that paths are read in: 1252 unless the test says
  // otherwise. Set it before the first path goes in.
  void SetCodePage(unsigned codePage) { lead_ = LeadBytes::OfCodePage(codePage); }

  void AddDrive(const std::string& drive);  // "D:"
  // Test set-up shortcuts: create every missing directory on the way.
  void MakeDirectories(const std::string& path);
  void PutFile(const std::string& path, const std::string& data, std::uint32_t attributes = kAttrArchive);

  // A directory link (junction) at `link` to the existing directory `target`:
  // paths through it reach the target's entries.
  void MakeLink(const std::string& link, const std::string& target);

  // Faults: no new files or directories inside `directory`; `file` is open
  // elsewhere without sharing; every write of data fails as on a full disk.
  void DenyWrites(const std::string& directory);
  void Lock(const std::string& file);
  void Unlock(const std::string& file);
  bool diskFull = false;
  // Another program's handle on `directory` opened with delete sharing (an
  // Explorer window on it, the search indexer, a scanner). Removing the
  // directory then succeeds but only marks it for deletion, as Windows does
  // where deletion is not immediate; until ReleaseDirectory it reads as
  // absent, still stands in its parent's listing (so the parent cannot be
  // removed), and refuses every create inside it and every create of its
  // name with kAccessDenied. The release completes a pending removal.
  void HoldDirectory(const std::string& directory);
  void ReleaseDirectory(const std::string& directory);
  // Reads of `file` that reach past its first `bytes` bytes fail, as at a bad
  // sector (whole-file reads and copies of it too).
  void FailReadsAfter(const std::string& file, std::uint64_t bytes);
  // Writes of `file` report success but keep nothing past its first `bytes`
  // bytes, as a failing device or a filter that lies may (whole-file writes
  // and copies onto it too).
  void LoseWritesAfter(const std::string& file, std::uint64_t bytes) { writeLimits_[Key(file)] = bytes; }
  // From now on only `bytes` more bytes fit on the disk: growing a file
  // beyond that fails as on a full disk; deleting or shrinking gives room back.
  void FillDiskAfter(std::uint64_t bytes) { freeBytes_ = bytes; }
  // Another program's brief holds of the existing `file` (a scanner's): the
  // next `times` opens of it for reading, sharing reads only (OpenSharingReads
  // in either form), fail as sharing violations.
  void RefuseReads(const std::string& file, int times) { refusedReads_[Key(file)] = times; }
  int ReadRefusalsLeft(const std::string& file) { return refusedReads_[Key(file)]; }
  // Another name for the existing directory `directory`, as a short (8.3)
  // name or a drive letter mapped onto it (subst, a network drive) gives:
  // every path through `alias` reaches `directory`. Unlike a link it is no
  // entry of any directory.
  void AddAlias(const std::string& alias, const std::string& directory);

  // How many files are open.
  int OpenFiles() const;
  bool IsOpen(const std::string& path) { return AnyOpen(Key(path)); }
  // The times a file was given by SetTimes (zeros until then).
  FileTimes TimesOf(const std::string& path);
  const LeadBytes& leadBytes() const { return lead_; }

  // Every path that a write, an open for writing, an attribute change, a
  // creation or a deletion changed, in order, links resolved; the set-up
  // shortcuts above are not recorded.
  const std::vector<std::string>& changedPaths() const { return changed_; }

  // What the file at `path` holds, as another look at the disk (no open, no
  // sharing asked); std::nullopt when there is no file.
  std::optional<std::string> Content(const std::string& path);

  // The display form of every path that exists, sorted case-insensitively.
  std::set<std::string> AllPaths() const;
  // The same for the files alone.
  std::set<std::string> AllFiles() const;

  FsResult Open(const char* path, unsigned access, unsigned sharing, OpenHow how, FileHandle* file) override;
  FsResult Seek(FileHandle file, std::uint64_t position) override;
  FsResult SizeOf(FileHandle file, std::uint64_t* size) override;
  FsResult ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) override;
  FsResult WriteOn(FileHandle file, const void* data, std::size_t size) override;
  FsResult Truncate(FileHandle file, std::uint64_t length) override;
  FsResult SetTimes(FileHandle file, const FileTimes& times) override;
  void Close(FileHandle file) override;
  FsResult Erase(const char* path) override;
  FsResult CopyOnto(const char* from, const char* to) override;
  bool SameDirectory(const char* first, const char* second) override;
  bool Attributes(const char* path, std::uint32_t* attributes) override;
  FsResult SetAttributes(const char* path, std::uint32_t attributes) override;
  FsResult MakeDirectory(const char* path) override;
  FsResult EraseDirectory(const char* path) override;
  FsResult List(const char* directory, EntrySink& sink) override;
  bool ShortName(const char* path, char* name, std::size_t size) override;
  // Windows' English words for each result.
  std::size_t ErrorText(FsResult result, char* text, std::size_t size) override;

  // Short names the test gives to paths (none by default, as for a name that
  // already fits 8.3).
  void SetShortName(const std::string& path, const std::string& shortName);

 private:
  class File;
  struct Node {
    std::string path;  // as first written
    bool directory = false;
    std::uint32_t attributes = 0;
    std::string data;
    std::string linkTarget;  // for a directory link
    bool deletePending = false;  // removed while held: gone once released
    FileTimes times{};
  };
  // Whether an open for `access`, sharing `share` (as Win32 combines them),
  // gets past every open file of `key`.
  bool MayOpen(const std::string& key, unsigned access, unsigned share) const;
  // Whether anything holds `key` open.
  bool AnyOpen(const std::string& key) const;
  // Absolute, "\"-separated, without a trailing "\" (a root is "C:").
  std::string Normalize(const std::string& path) const;
  // Normalized, with every link on the way replaced by its target (the last
  // level too when `followLast`).
  std::string Canonical(const std::string& path, bool followLast = false);
  std::string Key(const std::string& path) { return UpperKey(Canonical(path)); }
  std::string UpperKey(const std::string& canonical) const;
  std::string Parent(const std::string& normalized) const;
  Node* Find(const std::string& path);
  // Why nothing is at `canonical`: the file is missing, or a directory on the way.
  FsResult Missing(const std::string& canonical);
  // Why a new entry cannot go into the parent of `normalized`, or kOk.
  FsResult CheckParent(const std::string& normalized);

  LeadBytes lead_;
  std::map<std::string, Node> nodes_;  // by upper-cased normalized path
  std::set<std::string> denyWrites_;
  std::set<std::string> locked_;
  std::set<std::string> heldDirectories_;
  std::map<std::string, std::string> shortNames_;
  std::map<std::string, std::uint64_t> readLimits_;  // by key
  std::map<std::string, std::uint64_t> writeLimits_;  // by key
  std::map<std::string, int> refusedReads_;          // by key
  std::vector<const File*> opens_;                   // every open file
  std::map<std::string, std::string> aliases_;       // upper-cased alias to canonical directory
  std::optional<std::uint64_t> freeBytes_;
  std::vector<std::string> changed_;
  // Whether a file may go from `from` to `to` bytes; books the difference
  // against the free space.
  bool Resize(std::size_t from, std::size_t to);
  bool ReadFails(const std::string& key, std::uint64_t position, std::size_t size) const;
  // Drops what a write put past the file's write limit, if it has one.
  void LoseWrites(const std::string& key, Node& n);
};

}  // namespace platform::fake
