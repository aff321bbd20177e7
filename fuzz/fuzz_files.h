// The platform's in-memory files as the fuzz targets use them: every path the
// code under test names is recorded, and reads can be made to return short
// chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fake/file_system.h"

namespace quillon {
namespace fuzz {

class TrackedFiles : public platform::fake::FileSystem {
 public:
  std::vector<std::string> touched;  // every path passed in, as given
  std::vector<uint32_t> chunks;      // read sizes, in turn; empty: as asked

  platform::FsResult Open(const char* path, unsigned access, unsigned sharing, platform::OpenHow how,
                          platform::FileHandle* file) override {
    touched.push_back(path);
    return FileSystem::Open(path, access, sharing, how, file);
  }
  platform::FsResult ReadOn(platform::FileHandle file, void* buffer, std::size_t size, std::size_t* read) override {
    if (!chunks.empty()) {
      uint32_t chunk = chunks[reads_++ % chunks.size()];
      if (chunk < size) size = chunk;
    }
    return FileSystem::ReadOn(file, buffer, size, read);
  }
  platform::FsResult Erase(const char* path) override {
    touched.push_back(path);
    return FileSystem::Erase(path);
  }
  platform::FsResult CopyOnto(const char* from, const char* to) override {
    touched.push_back(from);
    touched.push_back(to);
    return FileSystem::CopyOnto(from, to);
  }

 private:
  size_t reads_ = 0;
};

}  // namespace fuzz
}  // namespace quillon
