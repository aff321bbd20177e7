#pragma once

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace wizard {

// What a DelTree call met: kOk when no step failed, otherwise the last
// failure; no result at all when there was nothing to do.
using DelTreeResult = std::optional<platform::FsResult>;
inline constexpr DelTreeResult kDelTreeNothingDone{};

// Deletes the directory `path` with everything below it. After each
// subdirectory it creates the maker's directory and SetupPath again, so that
// a call on the maker's directory leaves both in place, empty.
//
// Returns kDelTreeNothingDone for an empty path, one without "\" or no such
// directory. A file that cannot be deleted stops the call there.
//
// A directory link (junction or symbolic link) is removed as a link and never
// followed: what it points at lies outside the tree and stays.
DelTreeResult DelTree(platform::FileSystem& files, const platform::Environment& env, const std::string& path);

}  // namespace wizard
