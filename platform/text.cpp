/*
 * Compares, searches, trims and upper-cases ANSI text one character at a time, where a lead byte
 * and the byte after it are one character. This keeps a trail byte from being read as a separator
 * or a letter. LeadBytes is a 256-entry table filled by OfCodePage or Add. Every function walks
 * from a character's start through NextCharacter, which alone decides each character's width.
 */
#include "platform/text.h"

#include <utility>

namespace platform {

std::string UpperAscii(std::string text) { return UpperSingleByte(std::move(text), LeadBytes()); }

LeadBytes LeadBytes::OfCodePage(unsigned codePage) {
  LeadBytes lead;
  switch (codePage) {
    case 932:
      lead.Add(0x81, 0x9F);
      lead.Add(0xE0, 0xFC);
      break;
    case 936:
    case 949:
    case 950:
      lead.Add(0x81, 0xFE);
      break;
    default:
      break;
  }
  return lead;
}

void LeadBytes::Add(unsigned char first, unsigned char last) {
  for (unsigned b = first; b <= last; ++b) lead_[b] = true;
}

std::size_t NextCharacter(std::string_view text, std::size_t at, const LeadBytes& lead) {
  if (at >= text.size()) return text.size();
  // A lead byte steps 2 only when a byte follows it, so a lone lead byte at the end is one
  // character and the result never passes text.size().
  return at + (lead.IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1);
}

std::size_t FindCharacter(const std::string& text, char c, const LeadBytes& lead, std::size_t from) {
  // Stepping by characters skips trail bytes, so under code page 932 the 0x5C of "ソ" never matches
  // c.
  for (std::size_t i = from; i < text.size(); i = NextCharacter(text, i, lead))
    if (text[i] == c) return i;
  return std::string::npos;
}

std::size_t FindText(const std::string& text, const std::string& needle, const LeadBytes& lead, std::size_t from) {
  // An ASCII needle starts with a byte that is no lead byte, so from a match
  // at a character's start every byte of it is a character of its own.
  for (std::size_t i = from; i < text.size(); i = NextCharacter(text, i, lead))
    if (text.compare(i, needle.size(), needle) == 0) return i;
  return std::string::npos;
}

std::size_t LastSeparator(const std::string& path, const LeadBytes& lead) {
  // A trail byte may equal a lead byte, so characters are only found from the start.
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < path.size(); i = NextCharacter(path, i, lead))
    if (path[i] == '\\' || path[i] == '/') last = i;
  return last;
}

bool EndsWithCharacter(const std::string& text, char c, const LeadBytes& lead) {
  if (text.empty()) return false;
  std::size_t start = 0;
  // start ends at the last character's start; for 0x83 0x5C under code page 932 that is 0, not
  // size-1, so the answer is false.
  for (std::size_t i = 0; i < text.size(); i = NextCharacter(text, i, lead)) start = i;
  return start == text.size() - 1 && text[start] == c;
}

std::string TrimTrailing(std::string text, std::string_view characters, const LeadBytes& lead, std::size_t keep) {
  // The end of the last character that is to stay.
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = NextCharacter(text, i, lead);
    // Only a single-byte character listed in characters may be dropped; any other character moves
    // end past itself.
    if (next != i + 1 || characters.find(text[i]) == std::string_view::npos) end = next;
    i = next;
  }
  // Trimming "C:\" of "\" with keep 3 gives end 2, which is raised to 3 so the root stays whole; a
  // keep beyond the size is capped at it.
  if (end < keep) end = keep < text.size() ? keep : text.size();
  text.resize(end);
  return text;
}

std::string UpperSingleByte(std::string text, const LeadBytes& lead) {
  for (std::size_t i = 0; i < text.size(); i = NextCharacter(text, i, lead))
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b, const LeadBytes& lead) {
  return UpperSingleByte(a, lead) == UpperSingleByte(b, lead);
}

std::string_view LastComponent(std::string_view path, const LeadBytes& lead) {
  std::size_t begin = 0, end = 0;
  bool afterSeparator = true;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t next = NextCharacter(path, i, lead);
    if (next == i + 1 && (path[i] == '\\' || path[i] == '/')) {
      afterSeparator = true;
    } else {
      // end follows the last non-separator, so trailing separators fall outside; an empty or
      // all-separator path gives an empty view.
      if (afterSeparator) begin = i;
      end = next;
      afterSeparator = false;
    }
    i = next;
  }
  return path.substr(begin, end - begin);
}

}  // namespace platform
