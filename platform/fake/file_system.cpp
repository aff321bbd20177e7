/*
 * An in-memory file tree with Windows rules, kept as one map of nodes keyed by the upper-cased
 * canonical path. Each call first resolves its path through Normalize and then Canonical, which
 * replaces aliases and directory links by their targets, and then looks the node up. Open hands
 * out a heap File that registers itself in opens_ and finds its node again by key on every use, so
 * MayOpen and AnyOpen can check sharing against all the handles still open; Close deletes the
 * File. Resize books growth and shrinkage against the optional free space, and the injected faults
 * are checked inside the operations that they affect.
 */
#include "platform/fake/file_system.h"

#include <algorithm>

#include "platform/text.h"

namespace platform::fake {

// Paths that start with a single "\" are taken as being on C:, so that drive is always made.
FileSystem::FileSystem() { AddDrive("C:"); }

std::string FileSystem::Normalize(const std::string& path) const {
  std::string p = path;
  // This steps by whole characters of the code page, so a trail byte of a double-byte character is
  // never taken for '/'.
  for (std::size_t i = 0; i < p.size(); i = NextCharacter(p, i, lead_))
    if (p[i] == '/') p[i] = '\\';
  // A path from the root of the current drive.
  if (!p.empty() && p[0] == '\\') p = "C:" + p;
  // "." and ".." segments and doubled separators go, as Windows takes them
  // out of every path; ".." never leads above the drive.
  std::vector<std::string> parts;
  // The path is split at each "\". For example, "C:\a\.\b\..\c" becomes the parts C:, a and c.
  for (std::size_t start = 0;;) {
    const std::size_t slash = FindCharacter(p, '\\', lead_, start);
    std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      // Keeping the first part means that ".." never removes the drive, so "C:\.." stays "C:".
      if (parts.size() > 1) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string normalized;
  // Empty parts were dropped, so doubled separators and a trailing "\" vanish, and the parts are
  // joined with one "\" each.
  for (const std::string& part : parts) normalized += (normalized.empty() ? "" : "\\") + part;
  return normalized;
}

std::string FileSystem::UpperKey(const std::string& canonical) const { return UpperSingleByte(canonical, lead_); }

std::string FileSystem::Canonical(const std::string& path, bool followLast) {
  std::string p = Normalize(path);
  // Links may lead to further links; a loop ends after a fixed depth.
  for (int hops = 0; hops < 32; ++hops) {
    bool replaced = false;
    for (std::size_t end = FindCharacter(p, '\\', lead_); ; end = FindCharacter(p, '\\', lead_, end + 1)) {
      const bool last = end == std::string::npos;
      const std::string key = UpperKey(last ? p : p.substr(0, end));
      // An alias is the directory's own name: followed at the last level too.
      const std::string* target = nullptr;
      if (auto alias = aliases_.find(key); alias != aliases_.end()) {
        target = &alias->second;
      } else if (!last || followLast) {
        auto it = nodes_.find(key);
        if (it != nodes_.end() && !it->second.linkTarget.empty()) target = &it->second.linkTarget;
      }
      if (target) {
        // Targets are stored already resolved. The rest of the path keeps its leading "\".
        p = *target + (last ? "" : p.substr(end));
        replaced = true;
        break;
      }
      if (last) break;
    }
    if (!replaced) break;
  }
  return p;
}

// "C:\a\b" gives "C:\a". A drive root such as "C:" has no separator and gives "", which callers
// take to mean there is no parent.
std::string FileSystem::Parent(const std::string& normalized) const {
  auto slash = LastSeparator(normalized, lead_);
  if (slash == std::string::npos) return {};
  return normalized.substr(0, slash);
}

FileSystem::Node* FileSystem::Find(const std::string& path) {
  auto it = nodes_.find(Key(path));
  return it == nodes_.end() ? nullptr : &it->second;
}

// This tells the cases apart as Windows does: kNotFound when the parent exists, and kPathNotFound
// when a directory on the way is missing.
FsResult FileSystem::Missing(const std::string& canonical) {
  return Find(Parent(canonical)) ? FsResult::kNotFound : FsResult::kPathNotFound;
}

void FileSystem::AddDrive(const std::string& drive) {
  // Adding a drive again resets its node, but the entries under it stay, because each entry has
  // its own key.
  nodes_[Key(drive)] = Node{Normalize(drive), true, kAttrDirectory, {}, {}};
}

// The missing ancestors are made first, by recursion. An existing node of any kind, or an empty
// path, ends the recursion. Nothing is recorded in changed_, and no fault is checked.
void FileSystem::MakeDirectories(const std::string& path) {
  const std::string p = Canonical(path);
  if (p.empty() || Find(p)) return;
  MakeDirectories(Parent(p));
  nodes_[UpperKey(p)] = Node{p, true, kAttrDirectory, {}, {}};
}

// Any node already at the path is replaced, even a directory. The data is not booked against the
// free space.
void FileSystem::PutFile(const std::string& path, const std::string& data, std::uint32_t attributes) {
  const std::string p = Canonical(path);
  MakeDirectories(Parent(p));
  nodes_[UpperKey(p)] = Node{p, false, attributes, data, {}};
}

void FileSystem::MakeLink(const std::string& link, const std::string& target) {
  const std::string p = Canonical(link);
  MakeDirectories(Parent(p));
  // The target is resolved at its last level too, so a link to a link points straight at the final
  // directory.
  nodes_[UpperKey(p)] = Node{p, true, kAttrDirectory | kAttrReparsePoint, {}, Canonical(target, true)};
}

void FileSystem::AddAlias(const std::string& alias, const std::string& directory) {
  // The alias is only normalized and not resolved, so it matches the literal leading text of later
  // paths.
  aliases_[UpperKey(Normalize(alias))] = Canonical(directory, true);
}

// Each of these fault sets is keyed by the canonical key, so every spelling of the path matches.
void FileSystem::DenyWrites(const std::string& directory) { denyWrites_.insert(Key(directory)); }
void FileSystem::Lock(const std::string& file) { locked_.insert(Key(file)); }
void FileSystem::Unlock(const std::string& file) { locked_.erase(Key(file)); }
void FileSystem::HoldDirectory(const std::string& directory) { heldDirectories_.insert(Key(directory)); }

void FileSystem::ReleaseDirectory(const std::string& directory) {
  const std::string key = Key(directory);
  heldDirectories_.erase(key);
  auto it = nodes_.find(key);
  // Releasing a directory whose removal was pending completes that removal.
  if (it != nodes_.end() && it->second.deletePending) nodes_.erase(it);
}

void FileSystem::FailReadsAfter(const std::string& file, std::uint64_t bytes) { readLimits_[Key(file)] = bytes; }

void FileSystem::LoseWrites(const std::string& key, Node& n) {
  const auto limit = writeLimits_.find(key);
  if (limit == writeLimits_.end() || n.data.size() <= limit->second) return;
  // Shrinking always succeeds in Resize, and the bytes that were dropped go back to the free
  // space.
  Resize(n.data.size(), static_cast<std::size_t>(limit->second));
  n.data.resize(static_cast<std::size_t>(limit->second));
}

// Growth is refused when diskFull is set. Without a free-space limit, any size passes. With a
// limit, for example 10 bytes free and a file going from 4 to 12 bytes, the growth of 8 fits and 2
// bytes stay free; shrinking from 12 to 4 gives 8 back.
bool FileSystem::Resize(std::size_t from, std::size_t to) {
  if (to > from && diskFull) return false;
  if (!freeBytes_) return true;
  if (to > from && to - from > *freeBytes_) return false;
  *freeBytes_ = *freeBytes_ + from - to;
  return true;
}

bool FileSystem::ReadFails(const std::string& key, std::uint64_t position, std::size_t size) const {
  auto limit = readLimits_.find(key);
  // A read of zero bytes never fails. With a limit of 100, a read of 10 bytes at position 95
  // reaches 105 and fails, while the same read at 90 ends at 100 and succeeds.
  return limit != readLimits_.end() && size && position + size > limit->second;
}

std::set<std::string> FileSystem::AllPaths() const {
  std::set<std::string> paths;
  for (const auto& [key, node] : nodes_) paths.insert(node.path);
  return paths;
}

std::set<std::string> FileSystem::AllFiles() const {
  std::set<std::string> files;
  for (const auto& [key, node] : nodes_)
    if (!node.directory) files.insert(node.path);
  return files;
}

// The parent is resolved at its last level too, so a new entry under a link goes into the link's
// target. The checks run in this order: missing parent, removal pending, then denied writes.
FsResult FileSystem::CheckParent(const std::string& normalized) {
  const std::string parent = Parent(normalized);
  Node* dir = parent.empty() ? nullptr : Find(Canonical(parent, true));
  if (!dir || !dir->directory) return FsResult::kPathNotFound;
  if (dir->deletePending) return FsResult::kAccessDenied;
  if (denyWrites_.count(Key(Canonical(parent, true)))) return FsResult::kAccessDenied;
  return FsResult::kOk;
}

bool FileSystem::Attributes(const char* path, std::uint32_t* attributes) {
  Node* n = Find(path);
  // A directory pending deletion can no longer be opened to ask.
  if (!n || n->deletePending) return false;
  *attributes = n->attributes;
  return true;
}

FsResult FileSystem::SetAttributes(const char* path, std::uint32_t attributes) {
  Node* n = Find(path);
  if (!n) return Missing(Canonical(path));
  if (n->deletePending) return FsResult::kAccessDenied;
  // Only these four bits change; the directory and reparse-point bits stay. For example, a request
  // for directory plus read-only on a file sets only read-only.
  const std::uint32_t settable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
  n->attributes = (n->attributes & ~settable) | (attributes & settable);
  changed_.push_back(n->path);
  return FsResult::kOk;
}

std::optional<std::string> FileSystem::Content(const std::string& path) {
  Node* n = Find(path);
  if (!n || n->directory) return std::nullopt;
  return n->data;
}

// An open file reaches its node by key, so that it sees every later change
// and fails cleanly should the node go.
class FileSystem::File {
 public:
  // `access` and `share` as Win32 takes them.
  File(FileSystem& fs, std::string key, unsigned access, unsigned share)
      : fs_(fs), key_(std::move(key)), access_(access), share_(share) {
    // Registering here lets MayOpen and AnyOpen see this handle until the destructor removes it
    // again.
    fs_.opens_.push_back(this);
  }
  ~File() { fs_.opens_.erase(std::find(fs_.opens_.begin(), fs_.opens_.end(), this)); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const std::string& key() const { return key_; }
  unsigned access() const { return access_; }
  unsigned share() const { return share_; }
  // Where the next read or write goes.
  std::uint64_t cursor = 0;

  Node* node() {
    auto it = fs_.nodes_.find(key_);
    // If the node has been erased or replaced by a directory, this gives null, and the callers
    // report that as a failure.
    return it == fs_.nodes_.end() || it->second.directory ? nullptr : &it->second;
  }

 private:
  FileSystem& fs_;
  std::string key_;
  unsigned access_;
  unsigned share_;
};

FsResult FileSystem::Open(const char* path, unsigned access, unsigned sharing, OpenHow how, FileHandle* file) {
  const std::string p = Canonical(path);
  const std::string key = UpperKey(p);
  if (Node* n = Find(p)) {
    // The checks run in this order: directory, replacing a protected file, writing to a read-only
    // one, refused reads, then sharing.
    if (n->directory) return FsResult::kAccessDenied;
    // Windows will not replace a read-only, hidden or system file with a
    // plain one, nor open a read-only one for writing.
    if (how == OpenHow::kAnew && (n->attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem)))
      return FsResult::kAccessDenied;
    if ((access & kWriteAccess) && (n->attributes & kAttrReadOnly)) return FsResult::kAccessDenied;
    // A refusal is used up only by an open of an existing file for reading that shares exactly
    // reads, and it is used up before the sharing check runs.
    if (how == OpenHow::kExisting && (access & kReadAccess) && sharing == kShareReads) {
      auto refused = refusedReads_.find(key);
      if (refused != refusedReads_.end() && refused->second > 0) {
        --refused->second;
        return FsResult::kSharingViolation;
      }
    }
    if (!MayOpen(key, access, sharing)) return FsResult::kSharingViolation;
    if (how == OpenHow::kAnew) {
      // Replacing a file gives its bytes back to the free space and resets it to an empty archive
      // file with zero times.
      Resize(n->data.size(), 0);
      *n = Node{n->path, false, kAttrArchive, {}, {}};
    }
  } else {
    if (how == OpenHow::kExisting) return Missing(p);
    if (FsResult r = CheckParent(p); r != FsResult::kOk) return r;
    // A new file starts empty, so there is nothing to book against the free space.
    nodes_[key] = Node{p, false, kAttrArchive, {}, {}};
  }
  // An open of an existing file without write access changes nothing, so it is not recorded.
  if (how != OpenHow::kExisting || (access & kWriteAccess)) changed_.push_back(p);
  *file = new File(*this, key, access, sharing);
  return FsResult::kOk;
}

FsResult FileSystem::Seek(FileHandle file, std::uint64_t position) {
  // Any position is accepted, even one past the end. A read there then gets 0 bytes, and a write
  // fills the gap with NUL bytes.
  static_cast<File*>(file)->cursor = position;
  return FsResult::kOk;
}

FsResult FileSystem::SizeOf(FileHandle file, std::uint64_t* size) {
  Node* n = static_cast<File*>(file)->node();
  if (!n) return FsResult::kFailed;
  *size = n->data.size();
  return FsResult::kOk;
}

FsResult FileSystem::ReadOn(FileHandle file, void* buffer, std::size_t size, std::size_t* read) {
  File& f = *static_cast<File*>(file);
  *read = 0;
  if (!(f.access() & kReadAccess)) return FsResult::kAccessDenied;
  Node* n = f.node();
  if (!n) return FsResult::kFailed;
  if (f.cursor < n->data.size()) {
    const std::size_t available = std::min<std::size_t>(size, n->data.size() - static_cast<std::size_t>(f.cursor));
    if (ReadFails(f.key(), f.cursor, available)) return FsResult::kFailed;
    std::copy_n(n->data.data() + f.cursor, available, static_cast<char*>(buffer));
    *read = available;
    f.cursor += available;
  }
  return FsResult::kOk;
}

FsResult FileSystem::WriteOn(FileHandle file, const void* data, std::size_t size) {
  File& f = *static_cast<File*>(file);
  if (!(f.access() & kWriteAccess)) return FsResult::kAccessDenied;
  Node* n = f.node();
  if (!n) return FsResult::kFailed;
  // What fits goes to the disk, as the platform's pieces would.
  const std::uint64_t end = f.cursor + size;
  // Only bytes past the current end need room, so an overwrite inside the file succeeds even on a
  // full disk. For example, with a 10-byte file, the cursor at 8, 6 bytes to write and 1 byte
  // free, the growth is 4 and 3 bytes are missing, so 3 bytes are written and kDiskFull is
  // returned.
  const std::uint64_t growth = end > n->data.size() ? end - n->data.size() : 0;
  const std::uint64_t room = diskFull ? 0 : freeBytes_ ? *freeBytes_ : growth;
  const std::size_t fits = growth > room ? size - static_cast<std::size_t>(std::min<std::uint64_t>(growth - room, size))
                                         : size;
  if (fits != 0) {
    const std::size_t fitEnd = static_cast<std::size_t>(f.cursor) + fits;
    if (fitEnd > n->data.size()) {
      Resize(n->data.size(), fitEnd);
      n->data.resize(fitEnd, '\0');
    }
    std::copy_n(static_cast<const char*>(data), fits, n->data.begin() + static_cast<std::ptrdiff_t>(f.cursor));
    f.cursor += fits;
    // Bytes lost past the write limit are dropped after the cursor has advanced, and the write
    // still reports kOk.
    LoseWrites(f.key(), *n);
  }
  return fits == size ? FsResult::kOk : FsResult::kDiskFull;
}

FsResult FileSystem::Truncate(FileHandle file, std::uint64_t length) {
  File& f = *static_cast<File*>(file);
  Node* n = f.node();
  // A missing node is checked before the access, so it gives kFailed even on a handle without
  // write access.
  if (!n) return FsResult::kFailed;
  if (!(f.access() & kWriteAccess)) return FsResult::kAccessDenied;
  // Growing the file fills it with NUL bytes and must fit in the free space. The cursor then moves
  // to the new length.
  if (!Resize(n->data.size(), static_cast<std::size_t>(length))) return FsResult::kDiskFull;
  n->data.resize(static_cast<std::size_t>(length), '\0');
  f.cursor = length;
  return FsResult::kOk;
}

FsResult FileSystem::SetTimes(FileHandle file, const FileTimes& times) {
  File& f = *static_cast<File*>(file);
  Node* n = f.node();
  // Unlike the other handle calls, a node that has gone gives kAccessDenied here.
  if (!n || !(f.access() & (kWriteAccess | kTimesAccess))) return FsResult::kAccessDenied;
  n->times = times;
  return FsResult::kOk;
}

// Deleting the File also removes it from opens_.
void FileSystem::Close(FileHandle file) { delete static_cast<File*>(file); }

FsResult FileSystem::Erase(const char* path) {
  const std::string p = Canonical(path);
  Node* n = Find(p);
  if (!n) return Missing(p);
  // A link path is not followed at its last level, so it finds a directory node and is refused.
  // Any open handle blocks the deletion, whatever its sharing.
  if (n->directory || (n->attributes & kAttrReadOnly)) return FsResult::kAccessDenied;
  if (locked_.count(Key(p)) || AnyOpen(Key(p))) return FsResult::kSharingViolation;
  Resize(n->data.size(), 0);
  changed_.push_back(p);
  nodes_.erase(Key(p));
  return FsResult::kOk;
}

// The platform's copy reads the source sharing both, and replaces the target
// as a create does.
FsResult FileSystem::CopyOnto(const char* from, const char* to) {
  const std::string source = Canonical(from);
  Node* s = Find(source);
  if (!s) return Missing(source);
  if (s->directory) return FsResult::kAccessDenied;
  // Reading with both sharing modes fails only when the file is locked, or when another handle
  // does not share reads.
  if (!MayOpen(UpperKey(source), kReadAccess, kShareReads | kShareWrites)) return FsResult::kSharingViolation;
  if (ReadFails(Key(source), 0, s->data.size())) return FsResult::kFailed;
  const std::string target = Canonical(to);
  // A copy onto itself, by any spelling, alias or link, is refused.
  if (UpperKey(source) == UpperKey(target)) return FsResult::kSharingViolation;
  const Node copy = *s;
  if (Node* t = Find(target)) {
    if (t->directory || (t->attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem))) return FsResult::kAccessDenied;
    if (locked_.count(Key(target)) || AnyOpen(Key(target))) return FsResult::kSharingViolation;
  } else if (FsResult r = CheckParent(target); r != FsResult::kOk) {
    return r;
  }
  // A full disk refuses any copy with data, even one that would shrink the target.
  if (diskFull && !copy.data.empty()) return FsResult::kDiskFull;
  const Node* old = Find(target);
  // The change is booked against the old size of the target, so replacing a larger file frees
  // space.
  if (!Resize(old ? old->data.size() : 0, copy.data.size())) return FsResult::kDiskFull;
  changed_.push_back(target);
  Node& t = nodes_[UpperKey(target)];
  // An existing target keeps its display spelling and its times; the copy takes the source's
  // attributes plus the archive bit.
  if (t.path.empty()) t.path = target;
  t.directory = false;
  t.attributes = copy.attributes | kAttrArchive;
  t.data = copy.data;
  LoseWrites(Key(target), t);
  return FsResult::kOk;
}

bool FileSystem::SameDirectory(const char* first, const char* second) {
  // Both paths are resolved at their last level, so an alias "D:" mapped onto C:\data counts as
  // the same directory as "C:\data".
  const std::string a = UpperKey(Canonical(first, true));
  Node* n = Find(a);
  return n && n->directory && !n->deletePending && a == UpperKey(Canonical(second, true));
}

FsResult FileSystem::MakeDirectory(const char* path) {
  const std::string p = Canonical(path);
  // A node of any kind at the path gives kAlreadyExists, except one whose removal is pending,
  // which gives kAccessDenied.
  if (Node* n = Find(p)) return n->deletePending ? FsResult::kAccessDenied : FsResult::kAlreadyExists;
  if (FsResult r = CheckParent(p); r != FsResult::kOk) return r;
  nodes_[UpperKey(p)] = Node{p, true, kAttrDirectory, {}, {}};
  changed_.push_back(p);
  return FsResult::kOk;
}

FsResult FileSystem::EraseDirectory(const char* path) {
  const std::string p = Canonical(path);
  Node* n = Find(p);
  if (!n) return Missing(p);
  // Files and drive roots give kFailed.
  if (!n->directory || Parent(p).empty()) return FsResult::kFailed;
  // Read-only is looked at before emptiness, as Windows does.
  if (n->deletePending || (n->attributes & kAttrReadOnly)) return FsResult::kAccessDenied;
  // A link holds no entries of its own: its target's stay where they are.
  const std::string prefix = UpperKey(p) + "\\";
  // Map order puts every descendant right after "KEY\". For example, "C:\A\B" follows "C:\A\",
  // while "C:\AB" does not share that prefix. A child whose removal is pending still counts,
  // because it stays in the map.
  auto child = nodes_.lower_bound(prefix);
  if (child != nodes_.end() && child->first.compare(0, prefix.size(), prefix) == 0)
    return FsResult::kDirectoryNotEmpty;
  changed_.push_back(p);
  // A held directory is only marked. Attributes, List and ShortName then treat it as gone, but it
  // still blocks the removal of its parent.
  if (heldDirectories_.count(UpperKey(p))) {
    n->deletePending = true;
    return FsResult::kOk;
  }
  nodes_.erase(UpperKey(p));
  return FsResult::kOk;
}

FsResult FileSystem::List(const char* directory, EntrySink& sink) {
  // The last level is followed, so listing a link lists the entries of its target.
  const std::string p = Canonical(directory, true);
  Node* dir = Find(p);
  if (!dir || !dir->directory) return FsResult::kPathNotFound;
  if (dir->deletePending) return FsResult::kAccessDenied;
  const std::string prefix = UpperKey(p) + "\\";
  for (auto it = nodes_.lower_bound(prefix);
       it != nodes_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    // A further "\" after the prefix means a deeper entry, so only direct children are reported,
    // including those whose removal is pending. Directories report a size of 0.
    if (FindCharacter(it->first, '\\', lead_, prefix.size()) != std::string::npos) continue;
    const Node& n = it->second;
    const std::string name = n.path.substr(LastSeparator(n.path, lead_) + 1);
    sink.Found({name.c_str(), n.attributes, n.data.size()});
  }
  return FsResult::kOk;
}

void FileSystem::SetShortName(const std::string& path, const std::string& shortName) {
  shortNames_[Key(path)] = shortName;
}

bool FileSystem::ShortName(const char* path, char* name, std::size_t size) {
  Node* n = Find(path);
  if (!n || n->deletePending) return false;
  auto it = shortNames_.find(Key(path));
  // Without a short name set by the test, the answer is the last part of the display path. It must
  // fit with its NUL, or else the call fails.
  const std::string found = it != shortNames_.end() ? it->second : n->path.substr(LastSeparator(n->path, lead_) + 1);
  if (found.size() >= size) return false;
  found.copy(name, found.size());
  name[found.size()] = '\0';
  return true;
}

// Windows' share check: each side must share what the other one does.
bool FileSystem::MayOpen(const std::string& key, unsigned access, unsigned share) const {
  if (locked_.count(key)) return false;
  for (const File* other : opens_) {
    if (other->key() != key) continue;
    if ((access & kReadAccess) && !(other->share() & kShareReads)) return false;
    if ((access & kWriteAccess) && !(other->share() & kShareWrites)) return false;
    if ((other->access() & kReadAccess) && !(share & kShareReads)) return false;
    if ((other->access() & kWriteAccess) && !(share & kShareWrites)) return false;
  }
  return true;
}

bool FileSystem::AnyOpen(const std::string& key) const {
  return std::any_of(opens_.begin(), opens_.end(), [&](const File* f) { return f->key() == key; });
}

// This counts the handles on all files, not on one path.
int FileSystem::OpenFiles() const { return static_cast<int>(opens_.size()); }

FileTimes FileSystem::TimesOf(const std::string& path) {
  Node* n = Find(path);
  // A path with no node gets zeroed times.
  return n ? n->times : FileTimes{};
}

std::size_t FileSystem::ErrorText(FsResult result, char* text, std::size_t size) {
  if (size == 0) return 0;
  const std::string words = EnglishText(result);
  // The text is cut to fit and always ends with a NUL. For example, a size of 10 keeps at most 9
  // characters, and a size of 0 writes nothing.
  const std::size_t length = std::min(words.size(), size - 1);
  words.copy(text, length);
  text[length] = '\0';
  return length;
}

}  // namespace platform::fake
