#include "platform/win32/registry.h"

#include <windows.h>

#include <vector>

#include "platform/win32/win32_error.h"

namespace platform::win32 {

namespace {

HKEY RootHandle(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::kCurrentUser:
      return HKEY_CURRENT_USER;
    case RegistryRoot::kLocalMachine:
      break;
  }
  return HKEY_LOCAL_MACHINE;
}

bool IsStringType(std::uint32_t type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// An existing key opened for one call and closed on every way out of it.
class OpenedKey {
 public:
  OpenedKey(RegistryRoot root, const std::string& path)
      : error_(RegOpenKeyExA(RootHandle(root), path.c_str(), 0, KEY_ALL_ACCESS, &key_)) {}
  ~OpenedKey() {
    if (error_ == ERROR_SUCCESS) RegCloseKey(key_);
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;

  LONG error() const { return error_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  LONG error_;
};

}  // namespace

RegResult Registry::CreateKey(RegistryRoot root, const std::string& path) {
  HKEY created = nullptr;
  DWORD disposition = 0;
  char noClass[] = "";
  const LONG error = RegCreateKeyExA(RootHandle(root), path.c_str(), 0, noClass, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &created, &disposition);
  if (error == ERROR_SUCCESS) RegCloseKey(created);
  return ToRegResult(error);
}

RegResult Registry::DeleteKey(RegistryRoot root, const std::string& path) {
  return ToRegResult(RegDeleteKeyA(RootHandle(root), path.c_str()));
}

RegResult Registry::ReadValue(RegistryRoot root, const std::string& path, const std::string& name,
                              RegValue* value) {
  OpenedKey key(root, path);
  if (key.error() != ERROR_SUCCESS) return ToRegResult(key.error());
  // The size asked first can grow before the read; then the read says so and
  // names the size it needs now.
  DWORD type = 0;
  DWORD size = 0;
  LONG error = RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size);
  std::vector<std::uint8_t> data;
  while (error == ERROR_SUCCESS || error == ERROR_MORE_DATA) {
    data.resize(size);
    error = RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, data.data(), &size);
    if (error == ERROR_SUCCESS) {
      data.resize(size);
      value->type = type;
      value->data = std::move(data);
      break;
    }
  }
  return ToRegResult(error);
}

RegResult Registry::WriteValue(RegistryRoot root, const std::string& path, const std::string& name,
                               const RegValue& value) {
  OpenedKey key(root, path);
  if (key.error() != ERROR_SUCCESS) return ToRegResult(key.error());
  // RegSetValueExA counts a string's terminating zero itself when the byte
  // just past the data is zero; a non-zero guard byte there keeps the stored
  // size exactly the one asked for.
  std::vector<BYTE> buffer(value.data.begin(), value.data.end());
  buffer.push_back(IsStringType(value.type) ? BYTE{1} : BYTE{0});
  return ToRegResult(RegSetValueExA(key.get(), name.c_str(), 0, value.type, buffer.data(),
                                    static_cast<DWORD>(value.data.size())));
}

RegResult Registry::DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) {
  OpenedKey key(root, path);
  if (key.error() != ERROR_SUCCESS) return ToRegResult(key.error());
  return ToRegResult(RegDeleteValueA(key.get(), name.c_str()));
}

std::string Registry::ErrorText(RegResult result) { return RegErrorText(result); }

}  // namespace platform::win32
