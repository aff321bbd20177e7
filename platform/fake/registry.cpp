/*
 * Keeps fake hives in one ordered map from root and normalized path to a key's values, so a
 * case-insensitive lookup is a plain map lookup. Every call first passes its path through
 * Normalize. The set-up calls ignore `denied_`, while the overridden platform calls check it and
 * report RegResult codes. Value calls reach their key through OpenKey, which treats the empty path
 * as the root. Because the map is ordered, keys under one path sort next to each other, and
 * HasSubkeys relies on that.
 */
#include "platform/fake/registry.h"

#include "platform/text.h"

namespace platform::fake {

// Upper-cased path with single "\" between levels; std::nullopt for an empty
// level, which the platform rejects. The root itself is "".
std::optional<std::string> Registry::Normalize(const std::string& path) {
  std::string p = UpperAscii(path);
  if (p.empty()) return p;
  if (p.front() == '\\' || p.find("\\\\") != std::string::npos) return std::nullopt;
  // A trailing backslash is dropped, so "Software\App\" becomes "SOFTWARE\APP"; a leading one or a
  // doubled one has already been rejected.
  if (p.back() == '\\') p.pop_back();
  return p;
}

bool Registry::HasSubkeys(const Id& id) const {
  const std::string prefix = id.second.empty() ? "" : id.second + "\\";
  // Every key under the prefix sorts at or after it, so the first non-root key at or past the
  // prefix decides. For "A" with keys "A" and "A\B", the search lands on "A\B" and finds a subkey.
  for (auto it = keys_.lower_bound({id.first, prefix}); it != keys_.end() && it->first.first == id.first;
       ++it) {
    if (it->first.second.empty()) continue;  // the root itself
    return it->first.second.compare(0, prefix.size(), prefix) == 0;
  }
  return false;
}

void Registry::PutKey(RegistryRoot root, const std::string& path) {
  auto p = Normalize(path);
  if (!p) return;
  std::string sofar;
  // Each ancestor is created as well: "A\B" makes "A", then "A\B". An empty path runs once and
  // creates the root's own entry.
  for (std::size_t start = 0; start <= p->size();) {
    auto slash = p->find('\\', start);
    if (slash == std::string::npos) slash = p->size();
    sofar = p->substr(0, slash);
    keys_[{root, sofar}];
    start = slash + 1;
  }
}

void Registry::PutValue(RegistryRoot root, const std::string& path, const std::string& name,
                        std::uint32_t type, const std::string& data) {
  PutKey(root, path);
  auto p = Normalize(path);
  if (!p) return;
  // PutKey has just made this key, so the lookup finds it rather than adding a stray entry. The
  // name is upper-cased to match later lookups.
  Value& value = keys_[{root, *p}].values[UpperAscii(name)];
  value.type = type;
  value.data.assign(data.begin(), data.end());
}

bool Registry::HasKey(RegistryRoot root, const std::string& path) const {
  auto p = Normalize(path);
  // The root always counts as present, even before any entry for it exists.
  return p && (p->empty() || keys_.count({root, *p}) > 0);
}

std::optional<Registry::Value> Registry::GetValue(RegistryRoot root, const std::string& path,
                                                  const std::string& name) const {
  auto p = Normalize(path);
  if (!p) return std::nullopt;
  auto key = keys_.find({root, *p});
  if (key == keys_.end()) return std::nullopt;
  auto value = key->second.values.find(UpperAscii(name));
  if (value == key->second.values.end()) return std::nullopt;
  return value->second;
}

std::vector<std::string> Registry::ValueNames(RegistryRoot root, const std::string& path) const {
  std::vector<std::string> names;
  auto p = Normalize(path);
  if (!p) return names;
  auto key = keys_.find({root, *p});
  if (key == keys_.end()) return names;
  for (const auto& [name, value] : key->second.values) names.push_back(name);
  return names;
}

std::set<std::string> Registry::AllKeys() const {
  std::set<std::string> all;
  for (const auto& [id, key] : keys_) {
    // Root entries (empty path) are left out, so a hive holding only values at its root lists
    // nothing.
    if (id.second.empty()) continue;
    const char* root = id.first == RegistryRoot::kClassesRoot   ? "HKCR\\"
                       : id.first == RegistryRoot::kCurrentUser ? "HKCU\\"
                                                                : "HKLM\\";
    all.insert(root + id.second);
  }
  return all;
}

Registry::Key* Registry::OpenKey(RegistryRoot root, const std::string& path, RegResult* failure) {
  *failure = RegResult::kOk;
  if (denied_.count(root)) {
    *failure = RegResult::kAccessDenied;
    return nullptr;
  }
  auto p = Normalize(path);
  // The root key itself is always there.
  if (p && p->empty()) return &keys_[{root, *p}];
  // A path Normalize rejects is reported here as kNotFound, while CreateKey and DeleteKey report
  // kFailed for it.
  auto it = p ? keys_.find({root, *p}) : keys_.end();
  if (it == keys_.end()) {
    *failure = RegResult::kNotFound;
    return nullptr;
  }
  return &it->second;
}

RegResult Registry::CreateKey(RegistryRoot root, const std::string& path) {
  if (denied_.count(root)) return RegResult::kAccessDenied;
  auto p = Normalize(path);
  if (!p) return RegResult::kFailed;
  PutKey(root, *p);
  return RegResult::kOk;
}

RegResult Registry::DeleteKey(RegistryRoot root, const std::string& path) {
  if (denied_.count(root)) return RegResult::kAccessDenied;
  auto p = Normalize(path);
  if (!p) return RegResult::kFailed;
  // The root itself cannot be deleted.
  if (p->empty()) return RegResult::kAccessDenied;
  const Id id{root, *p};
  if (!keys_.count(id)) return RegResult::kNotFound;
  // Only subkeys block deletion; a key's values are removed with it.
  if (HasSubkeys(id)) return RegResult::kAccessDenied;
  keys_.erase(id);
  return RegResult::kOk;
}

RegResult Registry::ReadValue(RegistryRoot root, const std::string& path, const std::string& name,
                              RegValue* value) {
  RegResult failure;
  Key* key = OpenKey(root, path, &failure);
  if (!key) return failure;
  auto it = key->values.find(UpperAscii(name));
  if (it == key->values.end()) return RegResult::kNotFound;
  *value = it->second;
  return RegResult::kOk;
}

RegResult Registry::WriteValue(RegistryRoot root, const std::string& path, const std::string& name,
                               const RegValue& value) {
  RegResult failure;
  Key* key = OpenKey(root, path, &failure);
  if (!key) return failure;
  // A missing name is first added empty by operator[], then only its RegValue part is assigned.
  static_cast<RegValue&>(key->values[UpperAscii(name)]) = value;
  return RegResult::kOk;
}

RegResult Registry::DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) {
  RegResult failure;
  Key* key = OpenKey(root, path, &failure);
  if (!key) return failure;
  return key->values.erase(UpperAscii(name)) ? RegResult::kOk : RegResult::kNotFound;
}

std::string Registry::ErrorText(RegResult result) { return EnglishText(AsFsResult(result)); }

}  // namespace platform::fake
