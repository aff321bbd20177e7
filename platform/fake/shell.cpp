/*
 * Fakes the shell. A Shell holds a table from special-folder names to paths, preset for a fixed
 * test profile, and hands out objects that answer from that table only while `available` is set.
 * Each object holds a reference to its Shell, which must outlive it. Shortcuts are stored through
 * the shared FileSystem as ordinary files holding the target, a '|' and the icon, and ReadShortcut
 * splits that text back.
 */
#include "platform/fake/shell.h"

#include "platform/text.h"

namespace platform::fake {
namespace {

class FakeShortcut : public platform::Shortcut {
 public:
  FakeShortcut(platform::FileSystem* files, std::string path) : files_(files), path_(std::move(path)) {}
  void SetIconLocation(const std::string& file) override { icon_ = file; }
  void SetTargetPath(const std::string& file) override { target_ = file; }
  bool Save() override {
    // Without a file system, Save fails. Each Save rewrites the whole file, because WriteAll
    // creates it anew.
    return files_ && platform::WriteAll(*files_, path_, target_ + "|" + icon_) == FsResult::kOk;
  }

 private:
  platform::FileSystem* files_;
  std::string path_, target_, icon_;
};

class Object : public platform::ShellObject {
 public:
  explicit Object(Shell& shell) : shell_(shell) {}

  std::optional<std::string> SpecialFolder(const std::string& name) override {
    // Names compare without regard to case, and the first matching entry in `folders` wins.
    for (const auto& [key, path] : shell_.folders)
      if (EqualsNoCase(key, name)) return path;
    return std::nullopt;
  }

  std::optional<std::string> SpecialFolder(int index) override {
    // An index outside the name table yields nothing. Inside it, the name at that index is looked
    // up like a name given by the caller.
    if (index < 0 || index >= kSpecialFolderCount) return std::nullopt;
    return SpecialFolder(std::string(kSpecialFolderNames[index]));
  }

  std::unique_ptr<platform::Shortcut> CreateShortcut(const std::string& path) override {
    return std::make_unique<FakeShortcut>(shell_.files, path);
  }

 private:
  Shell& shell_;
};

}  // namespace

Shell::Shell(platform::FileSystem* fileSystem) : files(fileSystem) {
  const std::string profile = "C:\\Users\\tester";
  folders = {
      {"Desktop", profile + "\\Desktop"},
      {"AppData", profile + "\\AppData\\Roaming"},
      {"StartMenu", profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
      {"Programs", profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
      {"AllUsersDesktop", "C:\\Users\\Public\\Desktop"},
  };
}

std::unique_ptr<platform::ShellObject> Shell::CreateShellObject() {
  if (!available) return nullptr;
  // Only objects actually handed out are counted; with `available` false, nothing is.
  ++objectsCreated;
  return std::make_unique<Object>(*this);
}

}  // namespace platform::fake

namespace platform::fake {

std::optional<Shell::ShortcutFile> Shell::ReadShortcut(const std::string& path) const {
  std::string content;
  if (!files || platform::ReadAll(*files, path, &content) != FsResult::kOk) return std::nullopt;
  // The text is split at the first '|': "T|I" gives "T" before it and "I" after it. A file without
  // one is not taken as a shortcut.
  const auto bar = content.find('|');
  if (bar == std::string::npos) return std::nullopt;
  return ShortcutFile{content.substr(0, bar), content.substr(bar + 1)};
}

}  // namespace platform::fake
