#pragma once

#include <string>

#include "platform/registry.h"

namespace wizard {

// Writes `text` into a value of an existing key. A new value becomes REG_SZ;
// an existing value keeps its type: REG_SZ takes the text and its terminating
// zero, REG_DWORD the number at the text's start, rounded half to even.
// kOk when the value was written; the registry's refusal (a missing key
// gives kNotFound); kFailed for existing data over 1024 bytes or any other
// existing type, which are left alone.
platform::RegResult SetRegistryValue(platform::Registry& registry, platform::RegistryRoot root,
                                     const std::string& path, const std::string& name, const std::string& text);

}  // namespace wizard
