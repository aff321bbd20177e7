#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "launcher/worker_host.h"
#include "platform/fake/environment.h"
#include "platform/fake/file_system.h"
#include "platform/fake/processes.h"

namespace launcher::fake {

// What tests look at in the platform's in-memory files: a path's key (upper
// case, a doubled separator once, as the worker compares paths), a file's
// content (empty when there is none), and the keys of the files directly
// inside `directory` (which ends with a separator).
std::string Key(std::string_view path, const platform::LeadBytes& lead = {});
std::vector<unsigned char> ContentOf(platform::fake::FileSystem& files, const std::string& path);
void PutContent(platform::fake::FileSystem& files, const std::string& path, const std::vector<unsigned char>& data);
std::vector<std::string> NamesUnder(platform::fake::FileSystem& files, const std::string& directory);

// The C runtime's heap, counted, refusing the one allocation a test names.
class CountingMemory : public Memory {
 public:
  int refuse = 0;       // 1-based number of the allocation to refuse; 0: none
  int allocations = 0;  // asked for so far, the refused one included
  int live = 0;         // handed out and not yet freed
  void* Allocate(size_t size) override;
  void Free(void* block) override;
};

// The worker's surroundings in memory: the host, which records every control
// update, with the platform's fakes of the files, the system and the shell's
// start. A test can stop the worker at any checkpoint and act as another
// program would meanwhile (here, and through the fakes' own hooks).
class WorkerHost : public launcher::WorkerHost, public platform::fake::System, public platform::fake::ShellStart {
 public:
  platform::fake::FileSystem fakeFiles;
  std::vector<unsigned char> payload;
  bool hasPayload = true;

  int stopAtCheckpoint = -1;  // 1-based checkpoint at which the stop is seen
  int checkpoints = 0;
  bool stopSet = false;
  // What another program does meanwhile at a checkpoint (given its 1-based number).
  std::function<void(int checkpoint)> atCheckpoint;

  std::vector<int> positions;
  std::vector<std::string> percents, statuses;
  int rangeMin = 0, rangeMax = 0;
  int closeRequests = 0;
  // What the worker still held when it asked to close: blocks and open files.
  int liveAtClose = -1, openAtClose = -1;
  uint32_t lastWait = 0;

  // What the worker is given: this host and its fakes.
  WorkerSurroundings surroundings() { return {*this, fakeFiles, *this, *this}; }

  void SetProgressRange(int minimum, int maximum) override;
  void SetProgressPosition(int position) override { positions.push_back(position); }
  void SetPercentText(const char* text) override { percents.push_back(text); }
  void SetStatusText(const char* text) override { statuses.push_back(text); }
  void RepaintDialog() override {}
  // The temporary directory exists in the files once asked for.
  std::size_t TemporaryDirectory(char* buffer, std::size_t size) override;
  void RequestClose() override;
  bool WaitForStop(uint32_t milliseconds) override;
  bool LoadPayload(const unsigned char** data, uint32_t* size) override;
  // One code page for the system and its files.
  void SetCodePage(unsigned codePage) {
    fakeFiles.SetCodePage(codePage);
    System::SetCodePage(codePage);
  }
  Memory& memory() override { return countingMemory; }
  CountingMemory countingMemory;
};

}  // namespace launcher::fake
