#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/results.h"

namespace platform {

// The three predefined roots the wizard uses, by their handle values
// (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE).
enum class RegistryRoot : std::uint32_t {
  kClassesRoot = 0x80000000u,
  kCurrentUser = 0x80000001u,
  kLocalMachine = 0x80000002u,
};

// Value types, numerically the platform's REG_* values.
enum RegType : std::uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
};

// A value as stored: its type and its bytes, a text's terminating zero
// included only when it was written with one.
struct RegValue {
  std::uint32_t type = kRegNone;
  std::vector<std::uint8_t> data;
};

// The registry as the wizard uses it: one call per change, each opening and
// closing whatever key it needs, so no handle outlives a call. Key paths are
// ANSI texts below the root with "\" between levels; key and value names
// compare case-insensitively; the empty value name is the key's default
// value. Keys are opened and created with full access, as the install
// writes where it reads. Single thread; no call throws.
class Registry {
 public:
  virtual ~Registry() = default;

  // Creates the key and the missing keys on the way (non-volatile, default
  // security); an existing key is left as it is.
  virtual RegResult CreateKey(RegistryRoot root, const std::string& path) = 0;

  // Removes the key with its values. A key that still has subkeys is refused
  // with kAccessDenied and stays as it is.
  virtual RegResult DeleteKey(RegistryRoot root, const std::string& path) = 0;

  // The value's type and all its bytes, however many. kNotFound for a missing
  // key or value; *value is written only on success.
  virtual RegResult ReadValue(RegistryRoot root, const std::string& path, const std::string& name,
                              RegValue* value) = 0;

  // Stores exactly `value` in an existing key; a missing key gives kNotFound
  // and is not created.
  virtual RegResult WriteValue(RegistryRoot root, const std::string& path, const std::string& name,
                               const RegValue& value) = 0;

  // Removes one value; kNotFound for a missing key or value.
  virtual RegResult DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) = 0;

  // The system's own words for `result`, as FileSystem::ErrorText gives them.
  virtual std::string ErrorText(RegResult result) = 0;
};

}  // namespace platform
