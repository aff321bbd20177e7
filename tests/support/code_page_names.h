// The characters entry names are read by in the code pages the tests run
// the worker in, as Windows spells the superscripts 1, 2 and 3 there (932
// has none of them).
#pragma once

#include <string>
#include <vector>

#include "launcher/name_characters.h"

namespace quillon::testing {

inline std::vector<std::string> SuperscriptSpellings(unsigned codePage) {
  switch (codePage) {
    case 1252: return {"\xB9", "\xB2", "\xB3"};
    case 65001: return {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    default: return {};
  }
}

inline launcher::NameCharacters CodePageCharacters(unsigned codePage) {
  launcher::NameCharacters characters(platform::LeadBytes::OfCodePage(codePage));
  for (const std::string& spelling : SuperscriptSpellings(codePage)) characters.AddSuperscriptDigit(spelling);
  return characters;
}

}  // namespace quillon::testing
