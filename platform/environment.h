#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text.h"

namespace platform {

// The process's environment as the program sees it.
// Single thread; never fails: an unset variable is an absent value.
class Environment {
 public:
  virtual ~Environment() = default;

  // The variable's value; std::nullopt when it is not set ("" when set empty).
  virtual std::optional<std::string> Variable(const std::string& name) const = 0;

  // Everything on the command line after the program name, without the blanks
  // that separate it from the name (the program name may be quoted).
  virtual std::string CommandLineArguments() const = 0;

  // The folder that holds the running program file, without a trailing "\".
  virtual std::string ProgramFolder() const = 0;

  // The lead bytes of the ANSI code page, in which every text above is.
  virtual LeadBytes AnsiLeadBytes() const = 0;
};

// The system as setup asks for it, allocating nothing: a text comes into the
// caller's `buffer` of `size` bytes (its NUL included) and its length comes
// back, 0 when it is not available or would not fit whole. Any one thread.
class System {
 public:
  virtual ~System() = default;

  // The temporary directory, ending with a backslash.
  virtual std::size_t TemporaryDirectory(char* buffer, std::size_t size) = 0;
  // Milliseconds since the system started; wraps after 49.7 days.
  virtual std::uint32_t TickCount() = 0;
  // The running program's full path.
  virtual std::size_t OwnPath(char* buffer, std::size_t size) = 0;
  // The lead bytes of the ANSI code page, by which paths are read.
  virtual LeadBytes AnsiLeadBytes() = 0;
  // How the ANSI code page spells the one UTF-16 character `character`, into
  // `spelling`; 0 when it has no such character (a best fit or the default
  // character is no spelling).
  virtual std::size_t AnsiSpelling(char16_t character, char* spelling, std::size_t size) = 0;
  // One line on standard output; `line` has no line end.
  virtual void WriteOutputLine(const char* line) = 0;
};

}  // namespace platform
