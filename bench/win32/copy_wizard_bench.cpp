// The wizard's copy step as the program runs it, beside its floor: the real
// Wizard on the real Win32 platform and host, its window created and shown,
// pressed through to Install, and the copy step (Timer2) timed from its first
// action to its last over the sample product's files. The seams are wrapped
// to time each part of the work per block: the file I/O, the event pass, the
// window updates of the shown controls; the rest is the model's own (status
// line, counter and percent, cancel test). The floor (copy_floor.h) copies the
// same files in the same run, before and after. Prints figures; asserts
// nothing.
//   copy_wizard_bench <product folder> <scratch folder>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/win32/copy_floor.h"
#include "platform/win32/environment.h"
#include "platform/win32/file_system.h"
#include "platform/win32/processes.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "wizard/engine/install_manifest.h"
#include "wizard/ui/win32/wizard_host.h"
#include "wizard/ui/wizard.h"

namespace {

using copybench::Now;

// Seconds spent inside one kind of call while the copy step runs.
struct Part {
  double seconds = 0;
  std::uint64_t calls = 0;
};

bool measuring = false;

class Stopwatch {
 public:
  explicit Stopwatch(Part& part) : part_(part), start_(measuring ? Now() : 0) {}
  ~Stopwatch() {
    if (!measuring) return;
    part_.seconds += Now() - start_;
    ++part_.calls;
  }
  Stopwatch(const Stopwatch&) = delete;
  Stopwatch& operator=(const Stopwatch&) = delete;

 private:
  Part& part_;
  double start_;
};

Part io, pass, windowUpdates;

// Per stretch of copybench::kChunkBlocks blocks: seconds per block of the
// whole and of each part (see copy_floor.h for why medians).
struct Stretches {
  std::vector<double> total, io, pass, window, model;
  std::uint64_t blocks = 0;
  double start = 0, io0 = 0, pass0 = 0, window0 = 0;

  void Block() {
    const double now = copybench::Now();
    if (blocks++ == 0) {
      Mark(now);
      return;
    }
    if (blocks % copybench::kChunkBlocks != 1) return;
    const double n = copybench::kChunkBlocks;
    const double t = (now - start) / n, i = (::io.seconds - io0) / n, p = (::pass.seconds - pass0) / n,
                 w = (windowUpdates.seconds - window0) / n;
    total.push_back(t);
    io.push_back(i);
    pass.push_back(p);
    window.push_back(w);
    model.push_back(t - i - p - w);
    Mark(now);
  }
  void Mark(double now) {
    start = now;
    io0 = ::io.seconds;
    pass0 = ::pass.seconds;
    window0 = windowUpdates.seconds;
  }
} stretches;

// With COPYBENCH_MESSAGES set: what the passes dispatch, by message (the
// hook costs time of its own, so the figures of such a run are not the
// program's).
std::map<UINT, std::uint64_t> dispatched;
LRESULT CALLBACK CountMessage(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == PM_REMOVE && measuring) ++dispatched[reinterpret_cast<MSG*>(lp)->message];
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The real files, with the time of each call the wizard's copy makes counted as I/O.
class TimedFiles : public platform::win32::FileSystem {
  using Real = platform::win32::FileSystem;

 public:
  platform::FsResult Open(const char* path, unsigned access, unsigned sharing, platform::OpenHow how,
                          platform::FileHandle* file) override {
    Stopwatch s(io);
    return Real::Open(path, access, sharing, how, file);
  }
  platform::FsResult Seek(platform::FileHandle file, std::uint64_t position) override {
    Stopwatch s(io);
    return Real::Seek(file, position);
  }
  platform::FsResult SizeOf(platform::FileHandle file, std::uint64_t* size) override {
    Stopwatch s(io);
    return Real::SizeOf(file, size);
  }
  platform::FsResult ReadOn(platform::FileHandle file, void* buffer, std::size_t size, std::size_t* read) override {
    Stopwatch s(io);
    return Real::ReadOn(file, buffer, size, read);
  }
  platform::FsResult WriteOn(platform::FileHandle file, const void* data, std::size_t size) override {
    Stopwatch s(io);
    return Real::WriteOn(file, data, size);
  }
  platform::FsResult Truncate(platform::FileHandle file, std::uint64_t length) override {
    Stopwatch s(io);
    return Real::Truncate(file, length);
  }
  void Close(platform::FileHandle file) override {
    Stopwatch s(io);
    Real::Close(file);
  }
  bool Attributes(const char* path, std::uint32_t* attributes) override {
    Stopwatch s(io);
    return Real::Attributes(path, attributes);
  }
  platform::FsResult SetAttributes(const char* path, std::uint32_t attributes) override {
    Stopwatch s(io);
    return Real::SetAttributes(path, attributes);
  }
  platform::FsResult Erase(const char* path) override {
    Stopwatch s(io);
    return Real::Erase(path);
  }
  platform::FsResult CopyOnto(const char* from, const char* to) override {
    Stopwatch s(io);
    return Real::CopyOnto(from, to);
  }
  platform::FsResult List(const char* directory, platform::EntrySink& sink) override {
    Stopwatch s(io);
    return Real::List(directory, sink);
  }
};

class TimedHost : public wizard::UiHost {
 public:
  explicit TimedHost(wizard::UiHost& real) : real_(real) {}
  void InitCommonControls() override { real_.InitCommonControls(); }
  void MakeTopMost() override { real_.MakeTopMost(); }
  void MakeNormal() override { real_.MakeNormal(); }
  void ProcessPendingEvents() override {
    {
      Stopwatch s(pass);
      real_.ProcessPendingEvents();
    }
    if (measuring) stretches.Block();
  }
  void BeginWindowMove() override { real_.BeginWindowMove(); }
  bool Ask(wizard::Question kind, const std::string& text, const std::string& title) override {
    return real_.Ask(kind, text, title);
  }
  void HideWindow() override { real_.HideWindow(); }
  void EndProgram() override { real_.EndProgram(); }
  void StartTimer(wizard::Timer& timer) override { real_.StartTimer(timer); }
  void StopTimer(wizard::Timer& timer) override { real_.StopTimer(timer); }

 private:
  wizard::UiHost& real_;
};

// The product's files stand in the wizard's own folder.
class ProductEnvironment : public platform::win32::Environment {
 public:
  explicit ProductEnvironment(std::string folder) : folder_(std::move(folder)) {}
  std::string ProgramFolder() const override { return folder_; }

 private:
  std::string folder_;
};

std::string Absolute(const std::string& path) {
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return n && n < MAX_PATH ? std::string(full, n) : path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: copy_wizard_bench <product folder> <scratch folder>\n");
    return 2;
  }
  const std::string product = Absolute(argv[1]), scratch = Absolute(argv[2]);
  const std::string programFiles = scratch + "\\Program Files", searchDir = scratch + "\\path",
                    floorDir = scratch + "\\floor";
  for (const std::string& dir : {scratch, programFiles, searchDir, floorDir}) CreateDirectoryA(dir.c_str(), nullptr);
  SetEnvironmentVariableA("ProgramFiles", programFiles.c_str());
  SetEnvironmentVariableA("ProgramW6432", programFiles.c_str());
  SetEnvironmentVariableA("PATH", (searchDir + ";C:\\windows\\system32;C:\\windows").c_str());

  // The floor copies what the copy step copies with progress.
  std::vector<copybench::FileCopy> copies;
  for (const wizard::ManifestEntry& e : wizard::InstallManifest())
    if (e.kind == wizard::ManifestKind::kProgress)
      copies.push_back({product + "\\" + e.source, floorDir + "\\" + e.destination});
  const double blocks = static_cast<double>(copybench::BlockCount(copies));
  if (blocks == 0) {
    std::fprintf(stderr, "copy_wizard_bench: no product files in %s\n", product.c_str());
    return 1;
  }

  copybench::FloorRun floorIo, floorBefore;
  {
    copybench::FloorWindow window;
    floorIo = copybench::FloorCopy(copies, false);
    floorBefore = copybench::FloorCopy(copies, true);
  }

  ProductEnvironment env(product);
  TimedFiles files;
  platform::win32::Shell shell;
  platform::win32::Registry registry;
  wizard::win32::WizardHost windowHost(GetModuleHandleA(nullptr));
  TimedHost host(windowHost);
  platform::win32::Processes processes;
  wizard::Wizard wizard(env, files, shell, host, registry, processes);
  wizard::WizardWindow& w = wizard.window();

  // Window updates: from just before the mirror's observer to just after it,
  // on the controls that have a window.
  std::map<wizard::Control*, double> started;
  std::map<wizard::Control*, Part> updates;
  for (wizard::Control* c : w.controls())
    if (!c->spec().neverShown)
      c->Observe([&started](wizard::Control& control, wizard::Property) { started[&control] = Now(); });
  wizard.InitCommonControls();
  if (!windowHost.Create(wizard)) {
    std::fprintf(stderr, "copy_wizard_bench: no window\n");
    return 1;
  }
  for (wizard::Control* c : w.controls())
    if (!c->spec().neverShown)
      c->Observe([&started, &updates](wizard::Control& control, wizard::Property) {
        if (!measuring || !control.ShownOnScreen()) return;
        const double seconds = Now() - started[&control];
        windowUpdates.seconds += seconds;
        ++windowUpdates.calls;
        updates[&control].seconds += seconds;
        ++updates[&control].calls;
      });

  // Pressed through as a user would: Next, then Install once the options show.
  auto showOptions = w.Timer10.onTick;
  w.Timer10.onTick = [&] {
    showOptions();
    wizard.OnClick(w.NextButton);
  };
  double copySeconds = 0, viewPass = 0, barePass = 0;
  auto copyStep = w.Timer2.onTick;
  w.Timer2.onTick = [&] {
    measuring = true;
    const double start = Now();
    copyStep();
    copySeconds = Now() - start;
    measuring = false;
    // The host's pass against a bare PeekMessage pass, taking turns in the
    // same thread at the same depth as during the copy.
    std::vector<double> viewRounds, bareRounds;
    for (int round = 0; round < 10; ++round) {
      double t = Now();
      for (int i = 0; i < 2000; ++i) windowHost.ProcessPendingEvents();
      viewRounds.push_back((Now() - t) / 2000);
      t = Now();
      for (int i = 0; i < 2000; ++i) copybench::PumpOnce();
      bareRounds.push_back((Now() - t) / 2000);
    }
    viewPass = copybench::Median(viewRounds);
    barePass = copybench::Median(bareRounds);
    PostQuitMessage(0);
  };
  if (GetEnvironmentVariableA("COPYBENCH_MESSAGES", nullptr, 0))
    SetWindowsHookExA(WH_GETMESSAGE, CountMessage, nullptr, GetCurrentThreadId());
  wizard.Start();
  windowHost.Show();
  wizard.OnClick(w.NextButton);
  windowHost.Run();

  copybench::FloorRun floorAfter;
  {
    copybench::FloorWindow window;
    floorAfter = copybench::FloorCopy(copies, true);
  }

  const double us = 1e6 / blocks;
  const double model = copySeconds - io.seconds - pass.seconds - windowUpdates.seconds;
  std::printf("blocks %.0f, copy step %.2f s, floor %.2f s / %.2f s, bytes copied %s (%s)\n", blocks, copySeconds,
              floorBefore.seconds, floorAfter.seconds, w.BytesCopied.text().c_str(), w.PercentText.text().c_str());
  for (const auto& [control, part] : updates)
    std::printf("window updates of %s: %llu, %.3f ms each\n", control->name().c_str(),
                static_cast<unsigned long long>(part.calls), part.seconds * 1e3 / static_cast<double>(part.calls));
  {
    // What the part timers themselves cost: about seven readings per block.
    const double start = Now();
    for (int i = 0; i < 100000; ++i) Now();
    std::printf("one timer reading: %.3f us\n", (Now() - start) * 10);
  }
  for (const auto& [message, count] : dispatched)
    std::printf("message 0x%04x: %llu\n", message, static_cast<unsigned long long>(count));
  std::printf(
      "means per block: copy step %.2f us (I/O %.2f, event pass %.2f, window updates %.2f, model %.2f); "
      "floor %.2f us (I/O %.2f)\n",
      copySeconds * us, io.seconds * us, pass.seconds * us, windowUpdates.seconds * us, model * us,
      (floorBefore.seconds + floorAfter.seconds) / 2 * us, floorIo.seconds * us);

  using copybench::Median;
  const double floor = (floorBefore.medianBlock + floorAfter.medianBlock) / 2 * 1e6;
  copybench::Figure("block copy per block", Median(stretches.total) * 1e6, "us", "PeekMessage-per-block floor", floor,
                    1.25);
  copybench::Figure("block copy part: I/O", Median(stretches.io) * 1e6, "us");
  copybench::Figure("block copy part: event pass", Median(stretches.pass) * 1e6, "us");
  copybench::Figure("block copy part: window updates", Median(stretches.window) * 1e6, "us");
  copybench::Figure("block copy part: status, counter, percent, cancel test", Median(stretches.model) * 1e6, "us");
  copybench::Figure("event pass of the view, after the copy", viewPass * 1e6, "us",
                    "bare PeekMessage pass, same thread", barePass * 1e6, 1.25);
  copybench::Figure("floor part: I/O", floorIo.medianBlock * 1e6, "us");
  copybench::Figure("floor part: event pass", floor - floorIo.medianBlock * 1e6, "us");
  return 0;
}
