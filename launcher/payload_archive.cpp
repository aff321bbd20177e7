/*
 * Reads and writes the payload archive: a 32-bit entry count, a table of fixed-size entry records,
 * then each entry's data back to back in table order. ReadArchive validates a whole archive and
 * lists its entries with their data offsets. CheckEntryName refuses any name Windows would not
 * take as a plain file in the target directory. ComparablePath folds a path so that two spellings
 * of one file compare equal. BuildArchive writes the layout that ReadArchive parses.
 */
#include "payload_archive.h"

#include <cstring>
#include <set>

#include "platform/text.h"

namespace launcher {

using platform::ReadU64;
using platform::WriteU64;

// Fixed offsets: index at 0, the three times at 4, 12 and 20, size high at 28, size low at 32, and
// the name field from 36.
void DecodeEntry(const unsigned char* record, PayloadEntry* entry) {
  entry->index = ReadU32(record);
  entry->creationTime = ReadU64(record + 4);
  entry->lastAccessTime = ReadU64(record + 12);
  entry->lastWriteTime = ReadU64(record + 20);
  entry->sizeHigh = ReadU32(record + 28);
  entry->sizeLow = ReadU32(record + 32);
  std::memcpy(entry->name, record + 36, kNameSize);
}

// The exact inverse of DecodeEntry, at the same offsets.
void EncodeEntry(const PayloadEntry& entry, unsigned char* record) {
  WriteU32(record, entry.index);
  WriteU64(record + 4, entry.creationTime);
  WriteU64(record + 12, entry.lastAccessTime);
  WriteU64(record + 20, entry.lastWriteTime);
  WriteU32(record + 28, entry.sizeHigh);
  WriteU32(record + 32, entry.sizeLow);
  std::memcpy(record + 36, entry.name, kNameSize);
}

// 64-bit arithmetic, so even the largest count times the record size cannot wrap.
uint64_t DataStart(uint32_t count) {
  return kCountSize + static_cast<uint64_t>(kEntrySize) * count;
}

// True only when the count and every record of the table lie within `length` bytes; entry data is
// checked separately, per entry.
bool EntryTableFits(uint64_t length, uint32_t count) {
  return length >= kCountSize && DataStart(count) <= length;
}

namespace {

// Only `text` is folded, and only a to z; every other byte must match exactly, so a lead or trail
// byte never matches a letter.
bool SameLettersNoCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i]) return false;
  }
  return true;
}

// Windows takes these as devices in any directory: the part before the first
// dot counts, trailing blanks dropped, case ignored. COM and LPT take a digit,
// or a superscript 1, 2 or 3 however the code page spells it. A device name is
// all ASCII, so a base holding a lead byte (and with it a trail byte that
// might fold like a letter) never matches; the dot and the blank are no
// trail bytes (see below).
bool IsDeviceName(std::string_view name, const NameCharacters& characters) {
  // With no dot, find gives npos and the whole name is the base. For example, "con .txt" gives
  // "con ", then "con", which matches CON.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (SameLettersNoCase(base, device)) return true;
  }
  // A bare "COM" matches neither list. "COM10" fails below because its two-byte tail is neither
  // one digit nor a superscript spelling.
  if (base.size() < 4 || !(SameLettersNoCase(base.substr(0, 3), "COM") || SameLettersNoCase(base.substr(0, 3), "LPT")))
    return false;
  const std::string_view digit = base.substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || characters.IsSuperscriptDigit(digit);
}

}  // namespace

NameCheck CheckEntryName(const unsigned char field[kNameSize], const NameCharacters& characters) {
  // A field with no NUL is refused, so every accepted name ends inside the field.
  const void* nul = std::memchr(field, 0, kNameSize);
  if (nul == nullptr) return NameCheck::NoTerminator;
  const std::string_view name(reinterpret_cast<const char*>(field),
                              static_cast<size_t>(static_cast<const unsigned char*>(nul) - field));
  if (name.empty()) return NameCheck::Empty;
  // No double-byte code page has a second byte below 0x40, so "/", ":", the
  // dot and the blank are what they are wherever they stand, even after a
  // lead byte that they cannot complete. "\\" (0x5C) can be a second byte
  // ("ソ" is 0x83 0x5C in 932): it separates only where a character starts.
  size_t character = 0;  // where the next character starts
  // `character` advances one whole character at a time, so the byte after a lead byte is never
  // tested as a backslash.
  for (size_t i = 0; i < name.size(); ++i) {
    const bool starts = i == character;
    if (starts) character = platform::NextCharacter(name, i, characters.lead());
    if (name[i] == '/' || (starts && name[i] == '\\')) return NameCheck::DirectoryPart;
    if (name[i] == ':') return NameCheck::Colon;
  }
  // Checked after the separator scan; "..." is not one of these and is refused below for its
  // trailing dot.
  if (name == "." || name == "..") return NameCheck::DotName;
  if (IsDeviceName(name, characters)) return NameCheck::DeviceName;
  // Windows drops a trailing dot or blank, so such a file would land under another name.
  if (name.back() == '.' || name.back() == ' ') return NameCheck::TrailingDotOrBlank;
  return NameCheck::Ok;
}

const char* DescribeNameCheck(NameCheck check) {
  switch (check) {
    case NameCheck::Ok: return "a plain file name";
    case NameCheck::Empty: return "the name is empty";
    case NameCheck::NoTerminator: return "the name has no terminating NUL within 260 bytes";
    case NameCheck::DirectoryPart: return "the name has a directory part";
    case NameCheck::Colon: return "the name has a drive or stream colon";
    case NameCheck::DotName: return "the name is \".\" or \"..\"";
    case NameCheck::DeviceName: return "the name is that of a device (CON, NUL, COM1, ...)";
    case NameCheck::TrailingDotOrBlank: return "the name ends in a dot or a blank";
  }
  // Reached only for a value outside the enumeration.
  return "the name is not usable";
}

namespace {

// Both joins in one: `Out` is a std::string or a PathText.
template <typename Out>
bool Join(Out* out, std::string_view dir, std::string_view separator, std::string_view name) {
  // Checked before clearing, so on false `out` keeps its previous content.
  if (dir.size() + separator.size() + name.size() > kMaxPath) return false;
  out->clear();
  for (std::string_view part : {dir, separator, name})
    for (char c : part) out->push_back(c);
  return true;
}

// Folds a to z to upper case and turns "/" into "\", but only in single-byte characters;
// double-byte characters are copied unchanged.
template <typename Out>
void AppendComparable(std::string_view path, const platform::LeadBytes& lead, Out* out) {
  bool afterSeparator = false;
  for (size_t i = 0; i < path.size();) {
    const size_t next = platform::NextCharacter(path, i, lead);
    const char c = path[i];
    const bool single = next == i + 1;
    const bool separator = single && (c == '\\' || c == '/');
    if (separator) {
      // Runs of separators collapse to one, except while the output is at most one byte. So
      // "//srv//a" gives "\\SRV\A": a leading double separator survives and later doubles do not.
      if (!(afterSeparator && out->size() > 1)) out->push_back('\\');
    } else if (single && c >= 'a' && c <= 'z') {
      out->push_back(static_cast<char>(c - 'a' + 'A'));
    } else {
      for (size_t k = i; k < next; ++k) out->push_back(path[k]);
    }
    afterSeparator = separator;
    i = next;
  }
}

}  // namespace

bool JoinPath(PathText* out, std::string_view dir, std::string_view separator, std::string_view name) {
  return Join(out, dir, separator, name);
}
bool JoinPath(std::string* out, std::string_view dir, std::string_view separator, std::string_view name) {
  return Join(out, dir, separator, name);
}

// A field with no NUL yields all of its bytes.
std::string_view EntryNameView(const PayloadEntry& entry) {
  const void* nul = std::memchr(entry.name, 0, kNameSize);
  size_t length = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - entry.name) : kNameSize;
  return std::string_view(reinterpret_cast<const char*>(entry.name), length);
}

std::string EntryName(const PayloadEntry& entry) { return std::string(EntryNameView(entry)); }

// Each entry's data is placed after the table in input order. Its offset is therefore DataStart
// plus the sizes of the entries before it, and its index is its position in `files`.
std::vector<unsigned char> BuildArchive(const std::vector<ArchiveFile>& files) {
  uint64_t total = DataStart(static_cast<uint32_t>(files.size()));
  for (const ArchiveFile& f : files) total += f.data.size();
  std::vector<unsigned char> archive(static_cast<size_t>(total));
  WriteU32(archive.data(), static_cast<uint32_t>(files.size()));
  size_t offset = static_cast<size_t>(DataStart(static_cast<uint32_t>(files.size())));
  for (size_t i = 0; i < files.size(); ++i) {
    const ArchiveFile& f = files[i];
    PayloadEntry e;
    e.index = static_cast<uint32_t>(i);
    e.creationTime = f.creationTime;
    e.lastAccessTime = f.lastAccessTime;
    e.lastWriteTime = f.lastWriteTime;
    e.sizeHigh = 0;
    e.sizeLow = static_cast<uint32_t>(f.data.size());
    std::memcpy(e.name, f.name.data(), f.name.size() < kNameSize ? f.name.size() : kNameSize - 1);
    EncodeEntry(e, archive.data() + kCountSize + i * kEntrySize);
    if (!f.data.empty()) std::memcpy(archive.data() + offset, f.data.data(), f.data.size());
    offset += f.data.size();
  }
  return archive;
}

// The checks run in order and the first failure sets `error` and returns false. On failure,
// `listing` keeps the count and the entries accepted before the failing one.
bool ReadArchive(const unsigned char* data, size_t length, ArchiveListing* listing, std::string* error) {
  *listing = ArchiveListing();
  if (length == 0) {
    *error = "the archive is empty";
    return false;
  }
  if (length < kCountSize) {
    *error = "the archive is too short to hold its entry count";
    return false;
  }
  uint32_t count = ReadU32(data);
  listing->count = count;
  if (!EntryTableFits(length, count)) {
    *error = "the entry table of " + std::to_string(count) + " entries does not fit in " +
             std::to_string(length) + " bytes";
    return false;
  }
  uint64_t offset = DataStart(count);
  std::set<std::string> seen;
  const NameCharacters anyCodePage = NameCharacters::AnyCodePage();
  for (uint32_t i = 0; i < count; ++i) {
    PayloadEntry e;
    DecodeEntry(data + kCountSize + static_cast<size_t>(i) * kEntrySize, &e);
    std::string where = "entry " + std::to_string(i);
    // Checking against every code page at once means a name accepted here is accepted whatever the
    // installing system's page.
    NameCheck check = CheckEntryName(e.name, anyCodePage);
    if (check != NameCheck::Ok) {
      *error = where + ": " + DescribeNameCheck(check);
      return false;
    }
    std::string name = EntryName(e);
    where += " (\"" + name + "\")";
    if (e.sizeLow == 0) {
      *error = where + ": size is 0";
      return false;
    }
    if (e.sizeHigh != 0) {
      *error = where + ": size is 4 GiB or more";
      return false;
    }
    // No overflow is possible: `offset` never exceeds `length` here, and sizeLow is 32-bit.
    if (offset + e.sizeLow > length) {
      *error = where + ": data runs past the end of the archive";
      return false;
    }
    // Windows file names ignore case, so "A.TXT" replaces "a.txt" on disk.
    if (!seen.insert(platform::UpperAscii(name)).second) listing->repeatedNames.push_back(name);
    listing->entries.push_back(e);
    listing->offsets.push_back(offset);
    offset += e.sizeLow;
  }
  // The bytes after the last entry's data; zero when the data ends exactly at `length`.
  listing->trailingBytes = length - offset;
  return true;
}

std::string ComparablePath(std::string_view path, const platform::LeadBytes& lead) {
  std::string out;
  AppendComparable(path, lead, &out);
  return out;
}

// False when the folded path did not fit in the PathText.
bool ComparablePath(std::string_view path, const platform::LeadBytes& lead, PathText* out) {
  out->clear();
  AppendComparable(path, lead, out);
  return !out->overflowed();
}

}  // namespace launcher
