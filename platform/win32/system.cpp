// The Win32 side of platform::System: an object of its own, built in setup's
// shape, whose allocation check holds it to allocating nothing.
#include <windows.h>

#include <cstring>

#include "platform/win32/ansi_code_page.h"
#include "platform/win32/environment.h"

namespace platform::win32 {

namespace {

// What a call that fills `buffer` and answers its length gave, as System
// answers it: 0 for a failure and for a text cut short.
std::size_t Whole(DWORD length, std::size_t size) { return length != 0 && length < size ? length : 0; }

DWORD Capacity(std::size_t size) { return size < MAXDWORD ? static_cast<DWORD>(size) : MAXDWORD; }

}  // namespace

void WriteOutputLine(const char* line) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(out, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
  WriteFile(out, "\n", 1, &written, nullptr);
}

std::size_t System::TemporaryDirectory(char* buffer, std::size_t size) {
  return Whole(GetTempPathA(Capacity(size), buffer), size);
}

std::uint32_t System::TickCount() { return GetTickCount(); }

std::size_t System::OwnPath(char* buffer, std::size_t size) {
  return Whole(GetModuleFileNameA(nullptr, buffer, Capacity(size)), size);
}

LeadBytes System::AnsiLeadBytes() { return AnsiCodePageLeadBytes(); }

std::size_t System::AnsiSpelling(char16_t character, char* spelling, std::size_t size) {
  const int n = platform::win32::AnsiSpelling(static_cast<wchar_t>(character), spelling,
                                              size < 64 ? static_cast<int>(size) : 64);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void System::WriteOutputLine(const char* line) { platform::win32::WriteOutputLine(line); }

}  // namespace platform::win32
