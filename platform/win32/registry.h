/*
 * Declares the Win32 registry backend. Each call names its key by a root and a path, and answers a
 * RegResult that ErrorText turns into text.
 */
#pragma once

#include "platform/registry.h"

namespace platform::win32 {

// The registry through the ANSI functions of advapi32.
class Registry : public platform::Registry {
 public:
  RegResult CreateKey(RegistryRoot root, const std::string& path) override;
  RegResult DeleteKey(RegistryRoot root, const std::string& path) override;
  // `value` is filled only when the read succeeds.
  RegResult ReadValue(RegistryRoot root, const std::string& path, const std::string& name,
                      RegValue* value) override;
  RegResult WriteValue(RegistryRoot root, const std::string& path, const std::string& name,
                       const RegValue& value) override;
  RegResult DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) override;
  std::string ErrorText(RegResult result) override;
};

}  // namespace platform::win32
