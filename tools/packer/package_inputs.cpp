/*
 * Gathers the files to pack and checks that each can be carried. CollectInputs walks the given
 * paths, expands a folder into its direct entries in sorted order, and passes each plain file to
 * AddFile. AddFile checks the name, reads the three file times and the size, and then loads the
 * whole content into a launcher::ArchiveFile. The first hard problem stops the walk and leaves its
 * message in error. Softer problems go to warnings: an empty folder, a repeated name, or a name
 * that is not ASCII. ClampTimes is a separate later pass that caps every stored time.
 */
#include "package_inputs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "file_times.h"
#include "platform/text.h"

namespace packer {

namespace fs = std::filesystem;

// The length test runs before the name is copied into the fixed-size field. The NUL test matters
// because the field is zero-filled, so an inner NUL would silently cut the name short.
bool CheckInputName(const std::string& name, std::string* reason) {
  if (name.size() > launcher::kMaxPath) {
    *reason = "its name is longer than 259 characters";
    return false;
  }
  unsigned char field[launcher::kNameSize] = {};
  if (name.find('\0') != std::string::npos) {
    *reason = "its name contains a NUL";
    return false;
  }
  std::memcpy(field, name.data(), name.size());
  // The package may meet any code page: what passes here passes in each.
  launcher::NameCheck check = launcher::CheckEntryName(field, launcher::NameCharacters::AnyCodePage());
  if (check != launcher::NameCheck::Ok) {
    *reason = launcher::DescribeNameCheck(check);
    return false;
  }
  return true;
}

namespace {

// Only the last path component becomes the archive name, so folder structure is never carried.
bool AddFile(const fs::path& path, const std::string& shown, std::vector<launcher::ArchiveFile>* files,
             std::string* error) {
  launcher::ArchiveFile file;
  file.name = path.filename().string();
  std::string reason;
  if (!CheckInputName(file.name, &reason)) {
    *error = shown + ": cannot be carried: " + reason;
    return false;
  }
  // Taken before the read, which may itself move the last access time.
  FileTimes times;
  if (!ReadFileTimes(path.string(), &times, &reason)) {
    *error = shown + ": " + reason;
    return false;
  }
  file.creationTime = times.creation;
  file.lastAccessTime = times.lastAccess;
  file.lastWriteTime = times.lastWrite;
  std::error_code ec;
  // The size limit is enforced only when file_size succeeds. If it fails, the open or read below
  // reports the problem instead. 0xFFFFFFFF is 4294967295 bytes, one short of 4 GiB.
  uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > 0xFFFFFFFFu) {
    *error = shown + ": cannot be carried: the file is 4 GiB or larger";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = shown + ": cannot be opened";
    return false;
  }
  // The whole file is held in memory in file.data.
  file.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Only badbit counts as a read failure here.
  if (in.bad()) {
    *error = shown + ": cannot be read";
    return false;
  }
  if (file.data.empty()) {
    *error = shown + ": cannot be carried: the file is empty (the launcher refuses empty files)";
    return false;
  }
  files->push_back(file);
  return true;
}

}  // namespace

bool CollectInputs(const std::vector<std::string>& paths, std::vector<launcher::ArchiveFile>* files,
                   std::vector<std::string>* warnings, std::string* error) {
  // files starts empty, but warnings is only appended to and keeps whatever the caller put in it.
  files->clear();
  for (const std::string& p : paths) {
    fs::path path(p);
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
      *error = p + ": no such file or folder";
      return false;
    }
    if (fs::is_directory(status)) {
      std::vector<fs::path> entries;
      // Only direct entries are listed, with no recursion. increment(ec) reports errors through ec
      // instead of throwing.
      for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
      if (ec) {
        *error = p + ": cannot list the folder: " + ec.message();
        return false;
      }
      // Sorting makes the pack order depend on the paths alone, not on the order the file system
      // lists them in.
      std::sort(entries.begin(), entries.end());
      for (const fs::path& entry : entries) {
        std::string shown = entry.string();
        // A subfolder stops the whole collection. If is_directory itself fails, the entry falls
        // through to AddFile, which reports why it cannot be read.
        if (fs::is_directory(entry, ec)) {
          *error = shown + ": cannot be carried: the archive holds plain files only, no folders";
          return false;
        }
        if (!AddFile(entry, shown, files, error)) return false;
      }
      // An empty folder is only a warning, but if every input is an empty folder, the check below
      // still fails with "no files to pack".
      if (entries.empty()) warnings->push_back(p + ": the folder is empty");
    } else if (!AddFile(path, p, files, error)) {
      return false;
    }
  }
  if (files->empty()) {
    *error = "no files to pack";
    return false;
  }
  // Names are compared after upper-casing ASCII letters. For example, "a.txt" followed by "A.TXT"
  // warns on the second.
  std::set<std::string> seen;
  for (const launcher::ArchiveFile& f : *files) {
    if (!seen.insert(platform::UpperAscii(f.name)).second) {
      warnings->push_back(f.name + ": the name is repeated; on disk the later file replaces the earlier one");
    }
    for (char c : f.name) {
      // At most one warning per name, thanks to the break.
      if (static_cast<unsigned char>(c) >= 0x80) {
        warnings->push_back(f.name + ": the name is not plain ASCII; Windows reads it in its ANSI code page");
        break;
      }
    }
  }
  return true;
}

// The cap converts Unix seconds to 100-nanosecond ticks since 1601: 11644473600 is the gap in
// seconds between the two epochs. epochSeconds 0 gives a limit of 116444736000000000, so later
// times are lowered to it and earlier ones stay.
void ClampTimes(std::vector<launcher::ArchiveFile>* files, uint64_t epochSeconds) {
  uint64_t limit = (epochSeconds + 11644473600ull) * 10000000ull;
  for (launcher::ArchiveFile& f : *files) {
    for (uint64_t* t : {&f.creationTime, &f.lastAccessTime, &f.lastWriteTime}) {
      if (*t > limit) *t = limit;
    }
  }
}

}  // namespace packer
