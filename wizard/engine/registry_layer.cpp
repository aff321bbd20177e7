#include "wizard/engine/registry_layer.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "wizard/engine/rounding.h"

namespace wizard {

using platform::RegResult;

namespace {

// Existing data past this size are left alone, as the install has always
// read them into a buffer of this size and given up when they did not fit.
constexpr std::size_t kLargestExistingValue = 1024;

// The number at the start of `text` as a DWORD, rounded half to even; 0 when
// the text does not start with one.
std::uint32_t RegistryDwordFromText(const std::string& text) {
  // Only the decimal number at the start counts: blanks, an optional sign,
  // digits, a fraction and an exponent; whatever follows is ignored (no hex,
  // no "inf", which a general reader would take).
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  const std::size_t start = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  bool any = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t mark = i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) i = mark;
  }
  const double number = std::strtod(text.substr(start, i - start).c_str(), nullptr);
  if (!(number > 0)) return 0;
  if (number >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(RoundHalfEven(number));
}

}  // namespace

RegResult SetRegistryValue(platform::Registry& registry, platform::RegistryRoot root, const std::string& path,
                           const std::string& name, const std::string& text) {
  platform::RegValue existing;
  const RegResult read = registry.ReadValue(root, path, name, &existing);
  switch (read) {
    case RegResult::kOk:
      if (existing.data.size() > kLargestExistingValue) return RegResult::kFailed;
      break;
    case RegResult::kNotFound:
      // A missing key is refused by the write below.
      existing.type = platform::kRegSz;
      break;
    default:
      return read;
  }

  platform::RegValue value;
  value.type = existing.type;
  std::vector<std::uint8_t>& data = value.data;
  if (value.type == platform::kRegSz) {
    // Stored with its terminating zero: readers that trust the stored size
    // (the installed-programs list among them) otherwise show what follows.
    data.assign(text.begin(), text.end());
    data.push_back(0);
  } else if (value.type == platform::kRegDword) {
    std::uint32_t n = RegistryDwordFromText(text);
    for (int i = 0; i < 4; ++i) {
      data.push_back(static_cast<std::uint8_t>(n % 256));
      n /= 256;
    }
  } else {
    return RegResult::kFailed;
  }
  return registry.WriteValue(root, path, name, value);
}

}  // namespace wizard
