// launcher_extract_wine_bench [--megabytes N] [--rounds R] <work folder>
// The launcher's extraction on the real Win32 files, under Wine, side by side
// with a plain floor, on a payload of a few large files and 2,000 small ones
// generated here (the same bytes every run):
//   worker     setup's ExtractionWorker with the real Win32 host and files,
//              its controls in a real window served by a message loop on
//              the main thread as setup's dialog does; only the 100 ms
//              checkpoint wait is 0 (a setting of this program's host);
//   reference  zlib inflating the same stream straight into the files, each
//              written once with its times, then copied as the worker does;
//   described  the file work setup is described to do, with plain calls:
//              the stream written to a packed file, that file read and
//              inflated into an archive file, the archive read back whole,
//              then each entry written with its times and copied. Beside
//              it the worker's ratio is its own overhead.
// Each run is a process of its own (this program again, with --run), so that
// its peak memory is its own: the growth of the peak working set and of the
// peak committed memory over what the process held before the run, the
// stream itself included in neither. Prints figures; asserts nothing.
#include <windows.h>
#include <psapi.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clock.h"
#include "extraction_worker.h"
#include "launcher/win32/worker_host.h"
#include "platform/win32/environment.h"
#include "platform/win32/file_system.h"
#include "payload_archive.h"
#include "payload_codec.h"
#include "ratio_spread.h"
#include "resource_ids.h"
#include "system_libraries.h"

namespace {

using bench::Median;
using bench::Spread;
using Bytes = std::vector<unsigned char>;

// Number of small entries in the generated payload; the four large ones are added to these.
const int kSmallFiles = 2000;
// The same stamp, plus fixed offsets, goes on every entry, so each run writes identical file
// times.
const uint64_t kTime = 0x01D7E3A1C0D5E000ull;  // a fixed FILETIME

// The shared clock in seconds; stage stamps and run durations are all taken from it.
double Seconds() { return bench::Milliseconds() / 1000.0; }

// Byte counts from the process memory counters, kept as doubles; all stay 0 when they cannot be
// read.
struct Memory {
  double workingSet = 0, peakWorkingSet = 0, committed = 0, peakCommitted = 0;
};

// Late-bound: K32GetProcessMemoryInfo is kernel32's own since Windows 7.
Memory ProcessMemory() {
  using GetInfoFn = BOOL(WINAPI*)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);
  // Looked up once per process and kept in a static; if kernel32 lacks the export, getInfo stays
  // null and ProcessMemory returns all zeros.
  static GetInfoFn getInfo = reinterpret_cast<GetInfoFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo")));
  Memory m;
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (getInfo != nullptr && getInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    m.workingSet = static_cast<double>(counters.WorkingSetSize);
    m.peakWorkingSet = static_cast<double>(counters.PeakWorkingSetSize);
    // PagefileUsage is the process's committed private bytes; the peak committed figures come from
    // this counter.
    m.committed = static_cast<double>(counters.PagefileUsage);
    m.peakCommitted = static_cast<double>(counters.PeakPagefileUsage);
  }
  return m;
}

// --- The payload -----------------------------------------------------------

// Program-like bytes that deflate to about half: 64-byte runs alternating
// between a ramp and low-entropy noise.
void Fill(unsigned char* data, size_t size, uint32_t seed) {
  // The seed is scrambled once, so neighbouring entry indices start their noise from different
  // states.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t k = 0; k < size; ++k) {
    // Runs alternate by position: bytes 0 to 63 are ramp, 64 to 127 noise, 128 to 191 ramp again,
    // and so on.
    if ((k / 64) % 2) {
      // Xorshift step; only the low four bits are kept, so the noise bytes range over 0 to 15.
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      data[k] = static_cast<unsigned char>(x & 15);
    } else {
      // The ramp value changes every 16 bytes and wraps past 255 through the cast: byte 4096 gets
      // 0 again.
      data[k] = static_cast<unsigned char>(k >> 4);
    }
  }
}

// A few large files and 2,000 small ones (1 byte to 40 KiB), `megabytes` in all.
Bytes BuildPayloadArchive(uint64_t megabytes, size_t* fileCount) {
  std::vector<uint32_t> sizes;
  uint32_t x = 12345;
  uint64_t small = 0;
  // A fixed linear congruential sequence, so the small sizes are the same in every process and
  // every run.
  for (int i = 0; i < kSmallFiles; ++i) {
    x = x * 1103515245u + 12345u;
    // Always between 1 and 40960 bytes, which the naming test below relies on.
    sizes.push_back(1 + (x >> 8) % 40960);
    small += sizes.back();
  }
  // Decimal megabytes: 200 gives 200,000,000 bytes in all, small files included.
  const uint64_t total = megabytes * 1000000;
  // When the small files alone reach the total, the large ones share just 4 bytes.
  uint64_t large = total > small ? total - small : 4;
  // 40, 30, 20 and 10 % of the rest.
  std::vector<uint32_t> big;
  // Each large size is large times its share divided by 10, at least 1: with large 100,000,000
  // they are 40, 30, 20 and 10 million bytes.
  for (int share : {4, 3, 2, 1}) big.push_back(static_cast<uint32_t>(std::max<uint64_t>(1, large * share / 10)));
  // The large entries go in the middle of the table, after the first 1,000 small ones, so
  // extraction meets them between two runs of small files.
  sizes.insert(sizes.begin() + kSmallFiles / 2, big.begin(), big.end());

  uint32_t count = static_cast<uint32_t>(sizes.size());
  // File data starts after the count and the entry table; DataStart gives that offset and the
  // sizes are added on to it for the whole length.
  uint64_t length = launcher::DataStart(count);
  for (uint32_t s : sizes) length += s;
  Bytes archive(static_cast<size_t>(length));
  launcher::WriteU32(archive.data(), count);
  // Entry bytes are laid out back to back in table order from the data start; the readers below
  // step their offsets the same way.
  size_t offset = static_cast<size_t>(launcher::DataStart(count));
  int bigIndex = 0, smallIndex = 0;
  for (uint32_t i = 0; i < count; ++i) {
    launcher::PayloadEntry e;
    e.index = i;
    e.creationTime = kTime;
    e.lastAccessTime = kTime + 10000000;
    e.lastWriteTime = kTime + 20000000;
    e.sizeLow = sizes[i];
    char name[32];
    // Only sizes above 40960 get a large name, since no small size exceeds that.
    if (sizes[i] > 40960) {
      std::snprintf(name, sizeof name, "large%d.bin", bigIndex++);
    } else {
      std::snprintf(name, sizeof name, "f%04d.dat", smallIndex++);
    }
    std::memcpy(e.name, name, std::strlen(name));
    // Each entry's table slot sits at kCountSize plus its index times kEntrySize.
    launcher::EncodeEntry(e, archive.data() + launcher::kCountSize + static_cast<size_t>(i) * launcher::kEntrySize);
    // Seeded by the entry index, so every entry's content is the same from run to run.
    Fill(archive.data() + offset, sizes[i], i);
    offset += sizes[i];
  }
  *fileCount = count;
  return archive;
}

// Creates or replaces the file and writes it in one call; true only when every byte was written.
bool WriteWhole(const std::string& path, const Bytes& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
  CloseHandle(file);
  return ok;
}

// Sizes the buffer from the file's length and fills it in one read; true only when all of it was
// read.
bool ReadWhole(const std::string& path, Bytes* bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  GetFileSizeEx(file, &size);
  bytes->resize(static_cast<size_t>(size.QuadPart));
  DWORD done = 0;
  bool ok = ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &done, nullptr) && done == bytes->size();
  CloseHandle(file);
  return ok;
}

// Deletes depth first: subfolders are emptied before the folder itself is removed.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = data.cFileName;
      // In a do-while, continue jumps to the FindNextFileA test, so the search still moves on past
      // these entries.
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // Clears attributes such as read-only first, so DeleteFileA is not refused on such files.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

// --- The worker, as setup runs it ------------------------------------------

// setup's host with its payload in memory and no pacing at the checkpoints
// (a stop is still looked for).
class BenchHost : public launcher::win32::WorkerHost {
 public:
  // The stream is held by reference and must outlive the host; WorkerThread passes the vector that
  // RunOne keeps until the run ends.
  BenchHost(HWND dialog, HANDLE stopEvent, const Bytes& stream)
      : WorkerHost(dialog, GetModuleHandleA(nullptr), stopEvent), stream_(stream) {}
  // Whatever wait the worker asks for, the base class is asked with 0: the stop event is still
  // tested but never waited on.
  bool WaitForStop(uint32_t) override { return WorkerHost::WaitForStop(0); }
  bool LoadPayload(const unsigned char** data, uint32_t* size) override {
    *data = stream_.data();
    *size = static_cast<uint32_t>(stream_.size());
    return true;
  }
  // Notes when each stage begins (the first "Copying" stands for the copy).
  void SetStatusText(const char* text) override {
    // Every status text that begins with "Copying" counts as the one stage, however the rest of
    // the text differs.
    std::string stage = std::strncmp(text, "Copying", 7) == 0 ? "Copying" : text;
    // A stage is noted only when it differs from the last one noted, and an empty text notes
    // nothing.
    if (!stage.empty() && (stages.empty() || stages.back().first != stage)) {
      bool seen = false;
      for (const auto& s : stages) seen = seen || s.first == stage;
      // A later "Copying", even after other stages, is dropped, so the copy is timed from its
      // first text; other stages are noted again when they recur after a different one.
      if (!seen || stage != "Copying") stages.emplace_back(stage, Seconds());
    }
    // Passed on to the real host so the dialog's text changes as in setup.
    WorkerHost::SetStatusText(text);
  }

  std::vector<std::pair<std::string, double>> stages;

 private:
  // Not owned; see the constructor.
  const Bytes& stream_;
};

// The system with the run's own temporary folder and a quiet output.
class BenchSystem : public platform::win32::System {
 public:
  // The path given is returned as it stands, trailing backslash included.
  explicit BenchSystem(const std::string& temporary) : temporary_(temporary) {}
  std::size_t TemporaryDirectory(char* buffer, std::size_t size) override {
    // Returns 0 when there is no path or when the path and its terminating zero do not fit: a
    // 20-character path needs a size of at least 21.
    if (temporary_.empty() || temporary_.size() >= size) return 0;
    std::memcpy(buffer, temporary_.c_str(), temporary_.size() + 1);
    return temporary_.size();
  }
  // Output lines are dropped, so the run prints nothing of the worker's own.
  void WriteOutputLine(const char*) override {}

 private:
  std::string temporary_;
};

// No hand-over.
class NoStart : public platform::ShellStart {
 public:
  // Nothing is started after the extraction, and AwaitStarted returns at once, so the run ends
  // with the worker.
  bool ShellOpen(const char*, const char*) override { return false; }
  void AwaitStarted(std::uint32_t) override {}
};

// Shared by the main thread and the worker thread; the main thread reads stages only after the
// thread has ended.
struct WorkerRun {
  HWND dialog;
  HANDLE stopEvent;
  const Bytes* stream;
  std::string temporary, extractPath;
  std::vector<std::pair<std::string, double>> stages;
};

// The host, file system and system live on this thread's stack for the whole worker run, as in
// setup.
DWORD WINAPI WorkerThread(LPVOID parameter) {
  auto* run = static_cast<WorkerRun*>(parameter);
  BenchHost host(run->dialog, run->stopEvent, *run->stream);
  platform::win32::FileSystem files;
  BenchSystem system(run->temporary);
  NoStart noStart;
  launcher::ExtractionWorker worker({host, files, system, noStart}, run->extractPath);
  int result = worker.Run();
  // A closing stamp, so the last real stage also gets a duration in the report.
  host.stages.emplace_back("end", Seconds());
  run->stages = host.stages;
  return static_cast<DWORD>(result);
}

// Runs on the main thread, which created the window and pumps its messages.
LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The worker's last act, as in setup.
  if (message == WM_DESTROY) {
    // Ends RunWorker's message loop: GetMessageA returns 0 for WM_QUIT.
    PostQuitMessage(18);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A stand-in for setup's dialog with the two controls the worker drives.
HWND CreateDialogWindow() {
  // Called before the controls below are created.
  launcher::win32::RegisterProgressClass();
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DialogProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ExtractBenchDialog";
  RegisterClassA(&windowClass);
  HWND dialog = CreateWindowExA(0, "ExtractBenchDialog", "Mendora for Quillon", WS_POPUP | WS_BORDER, 100, 100, 246, 42,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  // The two controls carry the IDC_PROGRESS and IDC_PERCENT ids from resource_ids.h.
  CreateWindowExA(WS_EX_CLIENTEDGE, "msctls_progress32", "", WS_CHILD | WS_BORDER, 2, 6, 9, 22, dialog,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PROGRESS)), windowClass.hInstance, nullptr);
  CreateWindowExA(0, "STATIC", "100%", WS_CHILD, 192, 0, 38, 13, dialog,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PERCENT)), windowClass.hInstance, nullptr);
  CreateWindowExA(0, "STATIC", "Please wait...", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 13, 243, 16, dialog, nullptr,
                  windowClass.hInstance, nullptr);
  // Shown, so the controls' updates reach a real window during the run.
  ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

// The worker's stages and their durations, for the last run's report.
std::string g_stageReport;

// The dialog is created on this thread, so this thread's message loop serves it while the worker
// runs on its own thread.
bool RunWorker(const Bytes& stream, const std::string& folder) {
  HWND dialog = CreateDialogWindow();
  // A manual-reset event created unsignalled and never set here, so no stop is ever asked; the
  // temporary path ends in a backslash.
  WorkerRun run{dialog, CreateEventA(nullptr, TRUE, FALSE, nullptr), &stream, folder + "\\unpack\\", folder + "\\extract", {}};
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WorkerThread, &run, 0, &id);
  if (thread == nullptr) return false;
  MSG message;
  // Runs until WM_QUIT from DialogProc, or until GetMessageA fails and returns -1.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // Waits for the thread, so run.stages holds the worker's final list before it is read below.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(run.stopEvent);
  // Each stage lasts from its stamp to the next: A at 1.0 s, B at 3.5 s and end at 4.0 s give A
  // 2.5 s and B 0.5 s.
  for (size_t k = 0; k + 1 < run.stages.size(); ++k) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-32s %7.3f s\n", run.stages[k].first.c_str(),
                  run.stages[k + 1].second - run.stages[k].second);
    // Only one run is made per process, so the report holds that run's stages alone.
    g_stageReport += line;
  }
  return true;
}

// --- The floor -------------------------------------------------------------

// Inflates the stream once, routing each entry's bytes straight into its file.
class StreamingUnpacker {
 public:
  // Entry names are appended to the directory as they stand, so it must end with a separator.
  explicit StreamingUnpacker(const std::string& directory) : directory_(directory) {}
  // Sets the times on and closes a file still open after a failed Take.
  ~StreamingUnpacker() { CloseCurrent(); }

  // Takes inflated bytes in chunks of any size: first the count and entry table are gathered, then
  // the bytes go into one entry's file after another.
  bool Take(const unsigned char* data, size_t size) {
    while (size > 0) {
      if (!tableRead_) {
        // First just enough for the count; once the count is known, the rest of the table up to
        // the data start.
        size_t want = header_.size() < launcher::kCountSize ? launcher::kCountSize - header_.size()
                                                            : static_cast<size_t>(launcher::DataStart(count_)) - header_.size();
        size_t n = std::min(want, size);
        header_.insert(header_.end(), data, data + n);
        data += n;
        size -= n;
        // The count is read once, at the moment exactly kCountSize bytes are held.
        if (header_.size() == launcher::kCountSize) count_ = launcher::ReadU32(header_.data());
        // With the table complete the first file is opened; with a count of 0 none is, and all
        // later bytes are trailing.
        if (header_.size() >= launcher::kCountSize && header_.size() == launcher::DataStart(count_)) {
          tableRead_ = true;
          if (!OpenNext()) return false;
        }
        continue;
      }
      // Once every entry is written and closed, any further bytes are ignored.
      if (file_ == INVALID_HANDLE_VALUE) return true;  // trailing bytes
      // Never writes past the current entry; the rest of the chunk goes to the entries after it.
      size_t n = std::min<size_t>(left_, size);
      DWORD done = 0;
      if (!WriteFile(file_, data, static_cast<DWORD>(n), &done, nullptr) || done != n) return false;
      data += n;
      size -= n;
      left_ -= static_cast<uint32_t>(n);
      // The entry is full: its file gets its times and is closed, and the next is opened.
      if (left_ == 0 && !OpenNext()) return false;
    }
    return true;
  }
  // True only once the table was read, every entry opened and the last file closed.
  bool Complete() const { return tableRead_ && next_ == count_ && file_ == INVALID_HANDLE_VALUE; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  // The 64-bit times split into FILETIME's low and high halves: 0x0000000100000002 gives low 2,
  // high 1.
  void CloseCurrent() {
    if (file_ == INVALID_HANDLE_VALUE) return;
    launcher::PayloadEntry& e = entry_;
    FILETIME c = {static_cast<DWORD>(e.creationTime), static_cast<DWORD>(e.creationTime >> 32)};
    FILETIME a = {static_cast<DWORD>(e.lastAccessTime), static_cast<DWORD>(e.lastAccessTime >> 32)};
    FILETIME w = {static_cast<DWORD>(e.lastWriteTime), static_cast<DWORD>(e.lastWriteTime >> 32)};
    SetFileTime(file_, &c, &a, &w);
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }
  // Closes the entry before opening the next; after the last entry it only closes.
  bool OpenNext() {
    CloseCurrent();
    if (next_ == count_) return true;
    // The entry's slot is read from the gathered table at kCountSize plus its index times
    // kEntrySize.
    launcher::DecodeEntry(header_.data() + launcher::kCountSize + static_cast<size_t>(next_) * launcher::kEntrySize, &entry_);
    ++next_;
    names_.push_back(launcher::EntryName(entry_));
    file_ = CreateFileA((directory_ + names_.back()).c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only the low size word is used, so each entry is taken to be under 4 GiB.
    left_ = entry_.sizeLow;
    return file_ != INVALID_HANDLE_VALUE;
  }

  std::string directory_;
  Bytes header_;
  bool tableRead_ = false;
  uint32_t count_ = 0, next_ = 0, left_ = 0;
  launcher::PayloadEntry entry_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::vector<std::string> names_;
};

// Writes the entry's bytes and sets its times; the times are set even when the write failed, and
// the result is false if either step failed.
bool WriteEntry(const std::string& path, const unsigned char* data, const launcher::PayloadEntry& e) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  bool ok = WriteFile(file, data, e.sizeLow, &done, nullptr) && done == e.sizeLow;
  FILETIME c = {static_cast<DWORD>(e.creationTime), static_cast<DWORD>(e.creationTime >> 32)};
  FILETIME a = {static_cast<DWORD>(e.lastAccessTime), static_cast<DWORD>(e.lastAccessTime >> 32)};
  FILETIME w = {static_cast<DWORD>(e.lastWriteTime), static_cast<DWORD>(e.lastWriteTime >> 32)};
  ok = SetFileTime(file, &c, &a, &w) && ok;
  CloseHandle(file);
  return ok;
}

// The packed file read in the inflater's 4 KiB reads, inflated into the
// archive file in 64 KiB writes.
bool InflateFile(const std::string& packed, const std::string& archive) {
  HANDLE in = CreateFileA(packed.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = CreateFileA(archive.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    CloseHandle(in);
    return false;
  }
  z_stream z = {};
  bool ok = inflateInit(&z) == Z_OK;
  Bytes input(4096), output(64 * 1024);
  int result = Z_OK;
  while (ok && result != Z_STREAM_END) {
    DWORD got = 0;
    // A read of 0 bytes before the stream's end fails the run, so a truncated packed file returns
    // false.
    ok = ReadFile(in, input.data(), static_cast<DWORD>(input.size()), &got, nullptr) && got > 0;
    z.next_in = input.data();
    z.avail_in = got;
    // Until this read is used up and nothing waits inside zlib for room.
    do {
      z.next_out = output.data();
      z.avail_out = static_cast<uInt>(output.size());
      result = inflate(&z, Z_NO_FLUSH);
      // zlib returns Z_BUF_ERROR when it can make no progress; here that only means it needs the
      // next read, not that the stream is bad.
      if (result == Z_BUF_ERROR) result = Z_OK;  // no progress: it wants input
      const DWORD size = static_cast<DWORD>(output.size() - z.avail_out);
      DWORD done = 0;
      // Whatever came out is written, possibly 0 bytes; any other zlib result ends the run.
      ok = (result == Z_OK || result == Z_STREAM_END) && WriteFile(out, output.data(), size, &done, nullptr) && done == size;
    } while (ok && result != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
  }
  inflateEnd(&z);
  CloseHandle(out);
  CloseHandle(in);
  return ok;
}

// Holds the stream and then the whole inflated archive in memory at once, unlike the reference,
// and writes every byte twice before the copies.
bool RunDescribed(const Bytes& stream, const std::string& folder) {
  const std::string unpack = folder + "\\unpack\\", extract = folder + "\\extract\\";
  // The packed and archive files sit in the unpack folder beside the entries written there.
  const std::string packed = unpack + "00012345", archivePath = unpack + "00019C1F";
  Bytes archive;
  if (!WriteWhole(packed, stream) || !InflateFile(packed, archivePath) || !ReadWhole(archivePath, &archive)) return false;
  const uint32_t count = launcher::ReadU32(archive.data());
  uint64_t offset = launcher::DataStart(count);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    launcher::PayloadEntry e;
    launcher::DecodeEntry(archive.data() + launcher::kCountSize + static_cast<size_t>(i) * launcher::kEntrySize, &e);
    names.push_back(launcher::EntryName(e));
    // Entries are taken in table order, each one's bytes starting where the previous one's ended.
    if (!WriteEntry(unpack + names.back(), archive.data() + offset, e)) return false;
    offset += e.sizeLow;
  }
  for (const std::string& name : names) {
    // FALSE lets CopyFileA replace a file of the same name in the extract folder.
    if (!CopyFileA((unpack + name).c_str(), (extract + name).c_str(), FALSE)) return false;
  }
  return true;
}

// Inflates the whole in-memory stream in one pass, handing each 1 MiB of output straight to the
// unpacker, with no packed or archive file on disk.
bool RunReference(const Bytes& stream, const std::string& folder) {
  const std::string unpack = folder + "\\unpack\\", extract = folder + "\\extract\\";
  StreamingUnpacker unpacker(unpack);
  z_stream z = {};
  if (inflateInit(&z) != Z_OK) return false;
  Bytes out(1u << 20);
  z.next_in = const_cast<unsigned char*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  int result = Z_OK;
  bool ok = true;
  // Stops at Z_STREAM_END, or on any other zlib result, which fails the run.
  while (ok && result == Z_OK) {
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    result = inflate(&z, Z_NO_FLUSH);
    ok = (result == Z_OK || result == Z_STREAM_END) && unpacker.Take(out.data(), out.size() - z.avail_out);
  }
  inflateEnd(&z);
  // Fails if the stream ended before every entry was complete.
  if (!ok || !unpacker.Complete()) return false;
  // The copies are made as in the other modes, in table order.
  for (const std::string& name : unpacker.names()) CopyFileA((unpack + name).c_str(), (extract + name).c_str(), FALSE);
  return true;
}

// --- Orchestration ---------------------------------------------------------

// One run in this process: prints "seconds peak-working-set-growth
// peak-commit-growth" into `resultPath`.
int RunOne(const std::string& mode, const std::string& streamPath, const std::string& folder,
           const std::string& resultPath) {
  Bytes stream;
  if (!ReadWhole(streamPath, &stream)) return 1;
  CreateDirectoryA(folder.c_str(), nullptr);
  CreateDirectoryA((folder + "\\unpack").c_str(), nullptr);
  CreateDirectoryA((folder + "\\extract").c_str(), nullptr);
  // Taken after the stream is read, so its memory is in the baseline and not in the growth.
  const Memory before = ProcessMemory();
  const double start = Seconds();
  // Any mode other than worker or described runs the reference.
  bool ok = mode == "worker"      ? RunWorker(stream, folder)
            : mode == "described" ? RunDescribed(stream, folder)
                                  : RunReference(stream, folder);
  const double elapsed = Seconds() - start;
  const Memory after = ProcessMemory();
  if (!ok) return 1;
  FILE* out = std::fopen(resultPath.c_str(), "w");
  if (out == nullptr) return 1;
  // Growth is the peak after the run minus the working set or commit before it: 50 MB before and a
  // 250 MB peak give 200 MB. The stage report is empty except in worker mode.
  std::fprintf(out, "%.6f %.0f %.0f\n%s", elapsed, after.peakWorkingSet - before.workingSet,
               after.peakCommitted - before.committed, g_stageReport.c_str());
  std::fclose(out);
  return 0;
}

struct Result {
  double seconds = 0, workingSet = 0, committed = 0;
  std::string stages;
};

// Runs this program again with --run; fails unless the child exits with 0 and the first line of
// its result file holds three numbers.
bool Spawn(const std::string& self, const std::string& mode, const std::string& streamPath, const std::string& folder,
           Result* result) {
  // The result file sits beside the run's folder, so RemoveTree does not delete it before it is
  // read.
  const std::string resultPath = folder + ".result";
  std::string line = "\"" + self + "\" --run " + mode + " \"" + streamPath + "\" \"" + folder + "\" \"" + resultPath + "\"";
  // CreateProcessA may write to its command line, so it gets a writable copy with a terminating
  // zero.
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return false;
  // Waits with no limit: a hung child holds the whole benchmark.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  FILE* in = std::fopen(resultPath.c_str(), "r");
  char row[256];
  bool ok = code == 0 && in != nullptr && std::fgets(row, sizeof row, in) != nullptr &&
            std::sscanf(row, "%lf %lf %lf", &result->seconds, &result->workingSet, &result->committed) == 3;
  if (in != nullptr) {
    while (std::fgets(row, sizeof row, in) != nullptr) result->stages += row;
    std::fclose(in);
  }
  DeleteFileA(resultPath.c_str());
  // Each run's files are removed before the next process starts, so later runs do not meet them.
  RemoveTree(folder);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly this form, with five arguments after the program name, makes the process a single
  // measured run.
  if (argc == 6 && std::strcmp(argv[1], "--run") == 0) return RunOne(argv[2], argv[3], argv[4], argv[5]);

  uint64_t megabytes = 200;
  int rounds = 3;
  int i = 1;
  // Options are taken in pairs while an argument starts with '-'; an unknown option is skipped
  // together with its value.
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (std::strcmp(argv[i], "--megabytes") == 0) megabytes = std::strtoull(argv[i + 1], nullptr, 10);
    // At least 1 round, even for 0 or unreadable values.
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: launcher_extract_wine_bench [--megabytes N] [--rounds R] <work folder>\n");
    return 2;
  }
  const std::string work = argv[i];
  CreateDirectoryA(work.c_str(), nullptr);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);

  size_t files = 0;
  double archiveBytes = 0;
  const std::string streamPath = work + "\\payload.zlib";
  {
    Bytes archive = BuildPayloadArchive(megabytes, &files);
    archiveBytes = static_cast<double>(archive.size());
    Bytes stream = packer::CompressPayload(archive);
    if (stream.empty() || !WriteWhole(streamPath, stream)) {
      std::fprintf(stderr, "cannot write the payload to %s\n", streamPath.c_str());
      return 1;
    }
    std::printf("payload          %zu files, %.1f MB inflated, %.1f MB stream\n", files, archiveBytes / 1e6,
                static_cast<double>(stream.size()) / 1e6);
  }

  std::vector<double> worker, reference, described, workerSet, workerCommit, referenceSet, ratios, describedRatios;
  std::string stages;
  // Each round runs reference, described and worker in that order, each in a process of its own;
  // any failure ends the program.
  for (int r = 0; r < rounds; ++r) {
    Result ref, floor, run;
    if (!Spawn(self, "reference", streamPath, work + "\\reference" + std::to_string(r), &ref) ||
        !Spawn(self, "described", streamPath, work + "\\described" + std::to_string(r), &floor) ||
        !Spawn(self, "worker", streamPath, work + "\\worker" + std::to_string(r), &run)) {
      std::fprintf(stderr, "a run failed\n");
      return 1;
    }
    std::printf("round %d          worker %.3f s, reference %.3f s, described %.3f s\n", r + 1, run.seconds,
                ref.seconds, floor.seconds);
    worker.push_back(run.seconds);
    reference.push_back(ref.seconds);
    described.push_back(floor.seconds);
    // Per-round ratios: each divides the worker's time by a run from the same round.
    ratios.push_back(run.seconds / ref.seconds);
    describedRatios.push_back(run.seconds / floor.seconds);
    workerSet.push_back(run.workingSet);
    workerCommit.push_back(run.committed);
    referenceSet.push_back(ref.workingSet);
    // Overwritten each round, so the last round's stages are the ones printed.
    stages = run.stages;
  }
  DeleteFileA(streamPath.c_str());
  // RemoveDirectoryA removes the work folder only if nothing else is left in it.
  RemoveDirectoryA(work.c_str());

  // The figure is the round with the median ratio: each round's two runs
  // met the same load on the machine, rounds apart may not.
  const auto medianRound = [](const std::vector<double>& perRound) {
    std::vector<size_t> order(perRound.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return perRound[a] < perRound[b]; });
    return order[order.size() / 2];
  };
  const size_t middle = medianRound(ratios), describedMiddle = medianRound(describedRatios);
  // Worker and reference times are both taken from that one round.
  const double w = worker[middle], ref = reference[middle];
  const double mib = 1024.0 * 1024.0;
  // Archive size in MiB plus 16: a 200,000,000-byte archive gives about 190.7 + 16 = 206.7 MiB.
  const double limit = archiveBytes / mib + 16;
  std::printf("worker           %.3f s (the round of the median ratio, of %d)\n", w, rounds);
  std::printf("worker stages (last round), from each status text to the next:\n%s", stages.c_str());
  std::printf("worker medians   %.3f s, reference %.3f s, described %.3f s\n", Median(worker), Median(reference),
              Median(described));
  std::printf("reference        %.3f s\n", ref);
  std::printf("ratio            %.2f (target 1.3), per round %s\n", w / ref, Spread(ratios).c_str());
  std::printf("described        %.3f s, worker %.3f s (the round of the median ratio to it)\n",
              described[describedMiddle], worker[describedMiddle]);
  std::printf("ratio described  %.2f, per round %s\n", describedRatios[describedMiddle], Spread(describedRatios).c_str());
  std::printf("worker memory    peak working set +%.1f MiB, peak committed +%.1f MiB (limit %.1f MiB)\n",
              Median(workerSet) / mib, Median(workerCommit) / mib, limit);
  std::printf("reference memory peak working set +%.1f MiB\n", Median(referenceSet) / mib);
  // The worker against the reference, with the 1.3 target beside it.
  std::printf("FIGURE|launcher extraction %llu MB|%.3f|s|zlib inflate+write+copy|%.3f|1.3|%s\n",
              static_cast<unsigned long long>(megabytes), w, ref, Spread(ratios).c_str());
  std::printf("FIGURE|launcher extraction %llu MB, described work|%.3f|s|packed, archive, entries, copies|%.3f||%s\n",
              static_cast<unsigned long long>(megabytes), worker[describedMiddle], described[describedMiddle],
              Spread(describedRatios).c_str());
  // The worker's median peak working set growth against the limit computed above.
  std::printf("FIGURE|launcher extraction peak memory|%.1f|MiB|inflated archive + 16 MiB|%.1f|<=\n",
              Median(workerSet) / mib, limit);
  return 0;
}
