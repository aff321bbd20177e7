#include "wizard/removal/del_tree.h"

#include <vector>

#include "platform/text.h"
#include "wizard/model/setup_paths.h"

namespace wizard {

using platform::FsResult;

namespace {

// A blank after a lead byte is that character's trail byte, not a blank.
std::string TrimBlanks(const std::string& text, const platform::LeadBytes& lead) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return platform::TrimTrailing(text.substr(first), " ", lead);
}

}  // namespace

DelTreeResult DelTree(platform::FileSystem& files, const platform::Environment& env, const std::string& path) {
  DelTreeResult result = kDelTreeNothingDone;
  // A trail byte 0x5C ("ソ" is 0x83 0x5C in code page 932) is no "\".
  const platform::LeadBytes lead = env.AnsiLeadBytes();
  std::string dir = TrimBlanks(path, lead);
  if (dir.empty()) return result;
  if (platform::EndsWithCharacter(dir, '\\', lead)) dir.pop_back();
  if (platform::FindCharacter(dir, '\\', lead) == std::string::npos) return result;
  const auto attributes = platform::Attributes(files, dir);
  if (!attributes || !(*attributes & platform::kAttrDirectory)) return result;

  result = FsResult::kOk;
  auto record = [&](FsResult r) {
    if (r != FsResult::kOk) result = r;
  };

  // Called on a link itself: take the link away, leave what it points at.
  if (*attributes & platform::kAttrReparsePoint) return platform::EraseDirectory(files, dir);

  std::vector<platform::DirectoryEntry> entries;
  record(platform::List(files, dir, &entries));
  std::vector<std::string> subdirectories;
  for (const auto& e : entries) {
    const std::string entryPath = dir + "\\" + e.name;
    if (e.attributes & platform::kAttrDirectory) {
      if (e.attributes & platform::kAttrReparsePoint) {
        if (FsResult r = platform::EraseDirectory(files, entryPath); r != FsResult::kOk) return r;
      } else {
        subdirectories.push_back(e.name);
      }
      continue;
    }
    const std::uint32_t special = e.attributes & ~static_cast<std::uint32_t>(platform::kAttrNormal);
    if (special) {
      if (FsResult r = platform::SetAttributes(files, entryPath, platform::kAttrNormal); r != FsResult::kOk) return r;
    }
    if (FsResult r = platform::Erase(files, entryPath); r != FsResult::kOk) return r;
  }

  for (const auto& name : subdirectories) {
    const DelTreeResult r = DelTree(files, env, dir + "\\" + name);
    // Whatever was removed below, the maker's directory and SetupPath come
    // back (empty), ready for the install that follows a clean-up.
    record(platform::MakeDirectory(files, MakerDirectory(env)));
    record(platform::MakeDirectory(files, SetupPath(env)));
    if (r != FsResult::kOk) return r;
  }

  record(platform::EraseDirectory(files, dir));
  return result;
}

}  // namespace wizard
