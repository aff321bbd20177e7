#include "platform/fake/environment.h"

#include "platform/text.h"

namespace platform::fake {

void Environment::Set(const std::string& name, const std::string& value) {
  // Setting a name again in any casing overwrites the one stored value.
  variables_[UpperAscii(name)] = value;
}

void Environment::Unset(const std::string& name) { variables_.erase(UpperAscii(name)); }

std::optional<std::string> Environment::Variable(const std::string& name) const {
  auto it = variables_.find(UpperAscii(name));
  if (it == variables_.end()) return std::nullopt;
  return it->second;
}

namespace {

// `text` into `buffer` as System answers: its length, 0 when it does not fit.
std::size_t Fill(const std::string& text, char* buffer, std::size_t size) {
  // An empty text counts as not available; the NUL needs room too, so a 5-byte text needs a size
  // of at least 6.
  if (text.empty() || text.size() >= size) return 0;
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  return text.size();
}

}  // namespace

std::size_t System::TemporaryDirectory(char* buffer, std::size_t size) {
  return tempAvailable ? Fill(tempDir, buffer, size) : 0;
}

std::size_t System::OwnPath(char* buffer, std::size_t size) { return Fill(modulePath, buffer, size); }

std::size_t System::AnsiSpelling(char16_t character, char* spelling, std::size_t size) {
  std::string text;
  // An ASCII character spells as itself; any other character gets a spelling only if it is
  // superscript one, two or three and superscriptDigits holds that many entries, or else it gets
  // an empty text and the answer is 0.
  if (character < 0x80) text.assign(1, static_cast<char>(character));
  const char16_t superscripts[] = {u'\u00B9', u'\u00B2', u'\u00B3'};
  for (std::size_t i = 0; i < 3 && i < superscriptDigits.size(); ++i)
    if (character == superscripts[i]) text = superscriptDigits[i];
  // No NUL is written, so a spelling of exactly `size` bytes still fits.
  if (text.size() > size) return 0;
  text.copy(spelling, text.size());
  return text.size();
}

}  // namespace platform::fake
