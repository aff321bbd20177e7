#include "platform/file_system.h"

namespace platform {

std::optional<std::uint32_t> Attributes(FileSystem& files, const std::string& path) {
  std::uint32_t attributes = 0;
  if (!files.Attributes(path.c_str(), &attributes)) return std::nullopt;
  return attributes;
}

bool FileExists(FileSystem& files, const std::string& path) {
  const auto a = Attributes(files, path);
  return a && !(*a & kAttrDirectory);
}

bool DirectoryExists(FileSystem& files, const std::string& path) {
  const auto a = Attributes(files, path);
  return a && (*a & kAttrDirectory);
}

FsResult SetAttributes(FileSystem& files, const std::string& path, std::uint32_t attributes) {
  return files.SetAttributes(path.c_str(), attributes);
}

namespace {

// Creates `path` anew with `data`, open for writing and reading, sharing reads only.
FsResult CreateWith(FileSystem& files, const std::string& path, std::string_view data, OpenFile* file) {
  *file = OpenFile(files);
  const FsResult r = files.CreateHeld(path.c_str(), file->out());
  return r == FsResult::kOk ? files.WriteOn(file->get(), data.data(), data.size()) : r;
}

}  // namespace

FsResult WriteAll(FileSystem& files, const std::string& path, std::string_view data) {
  OpenFile file;
  return CreateWith(files, path, data, &file);
}

// The hold has no write access: a program that opens the file to run it (the
// command interpreter with a batch file) then gets in whatever sharing it
// asks for, as long as it lets others read; sharing reading only still shuts
// out every writer and deleter. Between the writing handle's close and the
// hold's open a writer could get in: the hold's open fails while one holds
// it, and what the hold sees must be what was written.
FsResult WriteAllAndHold(FileSystem& files, const std::string& path, std::string_view data, OpenFile* held) {
  {
    OpenFile written;
    if (const FsResult r = CreateWith(files, path, data, &written); r != FsResult::kOk) return r;
  }
  OpenFile hold(files);
  if (const FsResult r = files.OpenSharingReads(path.c_str(), hold.out()); r != FsResult::kOk) return r;
  std::string seen(data.size() + 1, '\0');
  std::size_t got = 0;
  if (const FsResult r = files.ReadOn(hold.get(), seen.data(), seen.size(), &got); r != FsResult::kOk) return r;
  if (std::string_view(seen.data(), got) != data) return FsResult::kSharingViolation;
  *held = std::move(hold);
  return FsResult::kOk;
}

FsResult ReadAll(FileSystem& files, const std::string& path, std::string* data) {
  OpenFile file(files);
  FsResult r = files.Open(path.c_str(), kReadAccess, kShareReads | kShareWrites, OpenHow::kExisting, file.out());
  if (r != FsResult::kOk) return r;
  data->clear();
  char buffer[65536];
  for (;;) {
    std::size_t got = 0;
    r = files.ReadOn(file.get(), buffer, sizeof buffer, &got);
    if (r != FsResult::kOk || got == 0) return r;
    data->append(buffer, got);
  }
}

FsResult CopyOnto(FileSystem& files, const std::string& from, const std::string& to) {
  return files.CopyOnto(from.c_str(), to.c_str());
}

FsResult Erase(FileSystem& files, const std::string& path) { return files.Erase(path.c_str()); }

FsResult MakeDirectory(FileSystem& files, const std::string& path) { return files.MakeDirectory(path.c_str()); }

FsResult EraseDirectory(FileSystem& files, const std::string& path) { return files.EraseDirectory(path.c_str()); }

FsResult List(FileSystem& files, const std::string& directory, std::vector<DirectoryEntry>* entries) {
  struct Collect : EntrySink {
    explicit Collect(std::vector<DirectoryEntry>* e) : entries(e) {}
    void Found(const FoundEntry& entry) override { entries->push_back({entry.name, entry.attributes, entry.size}); }
    std::vector<DirectoryEntry>* entries;
  } collect(entries);
  entries->clear();
  return files.List(directory.c_str(), collect);
}

std::optional<std::string> ShortName(FileSystem& files, const std::string& path) {
  char name[512];
  if (!files.ShortName(path.c_str(), name, sizeof name)) return std::nullopt;
  return std::string(name);
}

std::string ErrorText(FileSystem& files, FsResult result) {
  char text[512];
  return std::string(text, files.ErrorText(result, text, sizeof text));
}

}  // namespace platform
