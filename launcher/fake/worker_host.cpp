/*
 * In-memory test doubles for the extraction worker. Free helpers read, write and list the fake
 * files. CountingMemory counts blocks and refuses the one allocation a test names. WorkerHost
 * records every progress and status update and decides, checkpoint by checkpoint, when a stop is
 * seen. A test sets stopAtCheckpoint, atCheckpoint or refuse before running the worker. It then
 * compares what was recorded, including what was still live or open when close was asked.
 */
#include "launcher/fake/worker_host.h"

#include <cstdlib>

#include "launcher/payload_archive.h"

namespace launcher::fake {

std::string Key(std::string_view path, const platform::LeadBytes& lead) { return ComparablePath(path, lead); }

std::vector<unsigned char> ContentOf(platform::fake::FileSystem& files, const std::string& path) {
  // A missing file reads as empty, so this cannot tell an absent file from an empty one.
  const std::string content = files.Content(path).value_or("");
  return std::vector<unsigned char>(content.begin(), content.end());
}

void PutContent(platform::fake::FileSystem& files, const std::string& path, const std::vector<unsigned char>& data) {
  files.PutFile(path, std::string(data.begin(), data.end()));
}

std::vector<std::string> NamesUnder(platform::fake::FileSystem& files, const std::string& directory) {
  std::vector<platform::DirectoryEntry> entries;
  std::vector<std::string> names;
  // A directory that cannot be listed yields no names rather than an error.
  if (platform::List(files, directory, &entries) != platform::FsResult::kOk) return names;
  for (const platform::DirectoryEntry& e : entries) {
    // Subdirectories are skipped; each name becomes a key under the fake files' lead bytes, so it
    // folds exactly as the worker's paths do.
    if (!(e.attributes & platform::kAttrDirectory)) names.push_back(Key(e.name, files.leadBytes()));
  }
  return names;
}

void* CountingMemory::Allocate(size_t size) {
  // The count includes the refused call, so refuse = 3 fails the third request. Since the count is
  // at least 1 here, refuse = 0 never matches.
  if (++allocations == refuse) return nullptr;
  // A zero-size request still gets a distinct, zeroed block, so it is counted and freed like any
  // other.
  void* block = std::calloc(size != 0 ? size : 1, 1);
  if (block != nullptr) ++live;
  return block;
}

void CountingMemory::Free(void* block) {
  // Freeing null leaves live unchanged, matching std::free.
  if (block == nullptr) return;
  --live;
  std::free(block);
}

void WorkerHost::SetProgressRange(int minimum, int maximum) {
  rangeMin = minimum;
  rangeMax = maximum;
}

void WorkerHost::RequestClose() {
  ++closeRequests;
  // The snapshot is taken here, before the worker returns, so a test can check that every block
  // and file was let go before the close request.
  liveAtClose = countingMemory.live;
  openAtClose = fakeFiles.OpenFiles();
}

bool WorkerHost::WaitForStop(uint32_t milliseconds) {
  lastWait = milliseconds;
  ++checkpoints;
  // The hook runs before the stop test, so another program's action at checkpoint N lands before
  // the worker sees a stop at N.
  if (atCheckpoint) atCheckpoint(checkpoints);
  // The event is manual-reset: once set, every later wait sees it too.
  if (checkpoints == stopAtCheckpoint) stopSet = true;
  return stopSet;
}

std::size_t WorkerHost::TemporaryDirectory(char* buffer, std::size_t size) {
  // Created on demand so the worker's later creates inside it succeed.
  fakeFiles.MakeDirectories(tempDir);
  return System::TemporaryDirectory(buffer, size);
}

bool WorkerHost::LoadPayload(const unsigned char** data, uint32_t* size) {
  // Without a payload, *data and *size are left untouched.
  if (!hasPayload) return false;
  *data = payload.data();
  *size = static_cast<uint32_t>(payload.size());
  return true;
}

}  // namespace launcher::fake
