#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace platform::fake {

// In-memory hives with the platform's rules: names compare case-insensitively,
// a key with subkeys refuses deletion, a root can be made inaccessible, data
// are stored byte for byte as given.
class Registry : public platform::Registry {
 public:
  struct Value : RegValue {
    std::string text() const { return std::string(data.begin(), data.end()); }
  };

  // Test set-up and inspection, bypassing access rules.
  void PutKey(RegistryRoot root, const std::string& path);
  void PutValue(RegistryRoot root, const std::string& path, const std::string& name,
                std::uint32_t type, const std::string& data);
  bool HasKey(RegistryRoot root, const std::string& path) const;
  std::optional<Value> GetValue(RegistryRoot root, const std::string& path,
                                const std::string& name) const;
  // Value names of a key, upper-cased, sorted.
  std::vector<std::string> ValueNames(RegistryRoot root, const std::string& path) const;
  // Every key of a root ("ROOT\PATH" upper-cased), sorted.
  std::set<std::string> AllKeys() const;

  // Fault: every call under `root` is refused.
  void DenyAccess(RegistryRoot root) { denied_.insert(root); }
  void AllowAccess(RegistryRoot root) { denied_.erase(root); }

  RegResult CreateKey(RegistryRoot root, const std::string& path) override;
  RegResult DeleteKey(RegistryRoot root, const std::string& path) override;
  RegResult ReadValue(RegistryRoot root, const std::string& path, const std::string& name,
                      RegValue* value) override;
  RegResult WriteValue(RegistryRoot root, const std::string& path, const std::string& name,
                       const RegValue& value) override;
  RegResult DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) override;
  std::string ErrorText(RegResult result) override;

 private:
  struct Key {
    std::map<std::string, Value> values;  // by upper-cased name
  };
  using Id = std::pair<RegistryRoot, std::string>;  // root and upper-cased path

  static std::optional<std::string> Normalize(const std::string& path);
  bool HasSubkeys(const Id& id) const;
  // The existing key the value calls work in, or nullptr with *failure set.
  Key* OpenKey(RegistryRoot root, const std::string& path, RegResult* failure);

  std::map<Id, Key> keys_;
  std::set<RegistryRoot> denied_;
};

}  // namespace platform::fake
