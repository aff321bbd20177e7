#pragma once

#include <array>
#include <string>

#include "platform/file_system.h"
#include "wizard/engine/install_manifest.h"

namespace wizard {

// The framework's installer, shipped in the wizard's folder.
inline constexpr const char* kFrameworkInstallerName = "install.exe";

// The files of the wizard's folder that the wizard copies or starts: every
// source the manifest names and the framework's installer. That folder is
// normally TEMP, which every program the user runs may write, while the
// wizard runs with the installer's rights; so each file is held (read
// sharing only) from the start-up until the program ends. Others may still
// read and start it, but nobody may write, replace, rename or delete it:
// what is installed or started is what lay there at the start. A file that
// could not be held then is not taken from whatever lies at its path later,
// unless the user, asked, says it has been put back.
// One hold per distinct name, in a table of fixed size.
class SourceHolds {
 public:
  explicit SourceHolds(platform::FileSystem& files) : files_(files) {}
  ~SourceHolds();
  SourceHolds(const SourceHolds&) = delete;
  SourceHolds& operator=(const SourceHolds&) = delete;

  // Holds each of the files in `folder` that can be held, and notes for the
  // others why not. Once, at the start-up.
  void TakeAll(const std::string& folder);

  // kOk when the file of that name is held; otherwise why its hold could
  // not be taken (kNotFound for a name that is not one of the files).
  platform::FsResult Held(const char* name) const;
  // As Held, but a file not held is tried again first: for when the user
  // has put it back and asks to go on.
  platform::FsResult HoldAgain(const char* name);

  // Where the file of that name lies (the folder the holds were taken in).
  std::string PathOf(const char* name) const { return folder_ + "\\" + name; }

 private:
  struct Hold {
    const char* name = nullptr;  // as spelled in the manifest
    platform::FileHandle file = platform::kNoFile;
    platform::FsResult why = platform::FsResult::kNotFound;  // while file is kNoFile
  };
  // The hold of that name's index, or count_ when there is none.
  std::size_t Find(const char* name) const;
  void Take(Hold& hold);

  platform::FileSystem& files_;
  std::string folder_;
  std::array<Hold, kManifestSize + 1> holds_{};  // at most every entry's source, and the installer
  std::size_t count_ = 0;
};

}  // namespace wizard
