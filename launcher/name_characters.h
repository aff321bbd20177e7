// What Windows reads an entry name by in an ANSI code page: its lead bytes,
// and how it spells the superscript digits 1, 2 and 3, which make "COM¹" and
// "LPT³" devices as "COM1" and "LPT3" are. Held in place, as the worker's
// texts are.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/environment.h"
#include "platform/text.h"

namespace launcher {

class NameCharacters {
 public:
  // A UTF-8 character is at most four bytes, a double-byte one two.
  static constexpr std::size_t kLongestCharacter = 4;

  NameCharacters() = default;
  explicit NameCharacters(const platform::LeadBytes& lead) : lead_(lead) {}

  // Every code page a package may meet at once: no lead bytes, so every 0x5C
  // is a separator, and the superscripts as code page 1252 and UTF-8 spell
  // them. A name that passes here passes in each of them.
  static NameCharacters AnyCodePage() {
    NameCharacters any;
    for (const char* spelling : {"\xB9", "\xB2", "\xB3", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
      any.AddSuperscriptDigit(spelling);
    return any;
  }

  // False, adding nothing, for an empty spelling, one longer than a
  // character, or one more than the three digits in two code pages.
  bool AddSuperscriptDigit(std::string_view spelling) {
    if (spelling.empty() || spelling.size() > kLongestCharacter || count_ == kMostSpellings) return false;
    std::memcpy(spellings_[count_], spelling.data(), spelling.size());
    sizes_[count_++] = static_cast<unsigned char>(spelling.size());
    return true;
  }
  bool IsSuperscriptDigit(std::string_view text) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (text == std::string_view(spellings_[i], sizes_[i])) return true;
    return false;
  }
  const platform::LeadBytes& lead() const { return lead_; }

 private:
  static constexpr std::size_t kMostSpellings = 6;
  platform::LeadBytes lead_;
  char spellings_[kMostSpellings][kLongestCharacter] = {};
  unsigned char sizes_[kMostSpellings] = {};
  std::size_t count_ = 0;
};

// The characters of the system's ANSI code page.
inline NameCharacters AnsiNameCharacters(platform::System& system) {
  NameCharacters characters(system.AnsiLeadBytes());
  // Superscript one, two and three, which Windows reads as COM and LPT digits.
  for (const char16_t digit : {u'\u00B9', u'\u00B2', u'\u00B3'}) {
    char spelling[NameCharacters::kLongestCharacter];
    const std::size_t size = system.AnsiSpelling(digit, spelling, sizeof spelling);
    if (size > 0) characters.AddSuperscriptDigit(std::string_view(spelling, size));
  }
  return characters;
}

}  // namespace launcher
