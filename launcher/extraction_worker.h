// The one thread of setup that does file work: writes the payload resource to
// a temporary file, inflates it into a second one, unpacks every entry into
// the temporary directory with its stored times, copies the files into
// ExtractPath and hands over to trampo.exe there. Failure or a stop request
// during unpacking or copying rolls back the unpacked files; every path ends
// in one clean-up that deletes the files no stage kept, resets the dialog and
// asks it to close. Every open file is a stage's ScopedFile, closed when the
// stage's scope ends, but for the two intermediate files: each is held
// against other programs from its creation until it has been read, since
// the temporary directory is everyone's and their names can be foreseen.
// The worker makes no allocation but through the host's Memory, and each may
// fail: a refused block is a failure like any other (setup has no
// exceptions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "file_inflater.h"
#include "path_text.h"
#include "payload_archive.h"
#include "worker_host.h"
#include "zeroed_block.h"

namespace launcher {

class ExtractionWorker {
 public:
  static constexpr uint32_t kCheckpointMilliseconds = 100;
  // Opens of trampo.exe tried while another program's handle refuses them,
  // a checkpoint wait apart.
  static constexpr int kTrampoOpenAttempts = 5;

  // `extractPath` is the TEMP value, at most 259 characters; it must outlive
  // the worker. An inflated archive longer than `archiveLimit` bytes counts
  // as a damaged stream.
  ExtractionWorker(WorkerHost& host, std::string_view extractPath,
                   uint64_t archiveLimit = FileInflater::kLargestOutput);

  // Runs every stage and the clean-up; returns 0 on every path.
  int Run();

 private:
  enum class Outcome { kContinue, kCleanUp, kRollback };

  // An open file, closed when the scope that holds it ends.
  class ScopedFile {
   public:
    explicit ScopedFile(platform::FileAccess& files) : files_(files) {}
    ~ScopedFile() {
      if (handle_ != kNoFile) files_.Close(handle_);
    }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    FileHandle* out() { return &handle_; }  // for the call that opens it
    FileHandle get() const { return handle_; }
    void Close() {
      if (handle_ != kNoFile) files_.Close(handle_);
      handle_ = kNoFile;
    }

   private:
    platform::FileAccess& files_;
    FileHandle handle_ = kNoFile;
  };

  // A file of this run's, named in place: the clean-up deletes it (when this
  // run created it: see RemoveOwn) unless a stage keeps it.
  class OwnedFile {
   public:
    PathText& path() { return path_; }
    const PathText& path() const { return path_; }
    // From here on the file stays, whatever happens.
    void Keep() { path_.clear(); }

   private:
    PathText path_;
  };

  // The stages, in order; each goes on only with kContinue.
  Outcome RunStages();
  Outcome PreparePayload();
  Outcome LoadArchive();
  Outcome UnpackEntries();
  Outcome CopyEntries();
  Outcome Finish();
  void HandOver();
  // Whether the file at `program` holds exactly the payload's trampo.exe,
  // read through *held, which stays open to keep it so.
  bool HoldsPayloadTrampo(const PathText& program, ScopedFile* held);
  // Opens the file for reading into *file, waiting out a brief hold of
  // another program's; false when it cannot be opened or a stop was seen.
  bool OpenAgainstChange(const PathText& path, ScopedFile* file);
  void Rollback();
  void CleanUp();
  // Remembers `path` as this run's before its file is made, so that no file
  // of ours goes unremembered; `known` says whether it was already. False
  // when it cannot be remembered. Unclaim takes a claim back when no file
  // came of it.
  bool Claim(const PathText& path, bool* known);
  void Unclaim(const PathText& path, bool known);
  // Creates a file for writing into *file and remembers it as this run's;
  // false, with nothing created, when it cannot be both. A `held` file is
  // also readable and nobody else's to change while it is open.
  bool CreateOwn(const PathText& path, ScopedFile* file, bool held = false);
  // Deletes the file only when this run created it: a file of the user's
  // that blocked a create is never touched.
  void RemoveOwn(const PathText& path);

  bool StopRequested();
  void SetPosition(int position);
  void SetProgress(int position, const char* percent);
  void SetStatus(const char* text);
  void SetFilePercentage(uint32_t index);
  PayloadEntry EntryAt(uint32_t index) const;
  // The entry's path in the temporary directory, or false when its name is
  // unsafe or the path would not fit.
  bool UnpackedPath(const PayloadEntry& entry, PathText* path) const;

  // The files this run created, by comparable path: an open-addressed table
  // with room for every entry and the two intermediates, made once the
  // entry count is known (the intermediates, created before, wait in two
  // slots of their own).
  class OwnFiles {
   public:
    explicit OwnFiles(Memory& memory) : table_(memory) {}
    bool Reserve(uint32_t entries);
    bool Insert(const PathText& comparable);
    // Forgets the path; false when it was not this run's.
    bool Erase(const PathText& comparable);
    bool Contains(const PathText& comparable) const;
    // Forgets every path and gives the table back.
    void Release();

   private:
    static constexpr size_t kSlot = 1 + kMaxPath + 1;  // its state, the path and its NUL
    size_t Find(const PathText& comparable) const;  // its slot, or the free one it would take
    size_t Used(const PathText& comparable) const;  // its slot in the table, or slots_
    char* SlotAt(size_t index) { return reinterpret_cast<char*>(table_.data()) + index * kSlot; }
    const char* SlotAt(size_t index) const { return reinterpret_cast<const char*>(table_.data()) + index * kSlot; }
    PathText early_[2];
    ZeroedBlock table_;
    size_t slots_ = 0;
  };

  WorkerHost& host_;
  platform::FileAccess& files_;
  Memory& memory_;
  const NameCharacters characters_;
  std::string_view extractPath_;
  uint64_t archiveLimit_;
  PathText tempDirectory_;
  // The files the clean-up deletes unless a stage keeps them, in the order
  // it deletes them: each stage says which of them it keeps.
  OwnedFile packed_;   // the payload as stored
  OwnedFile entry_;    // the entry being unpacked
  OwnedFile archive_;  // the payload inflated
  ScopedFile packedHold_;   // from its creation until inflated
  ScopedFile archiveHold_;  // from its creation until read back
  PathText comparable_;  // scratch for Claim, Unclaim and RemoveOwn
  ZeroedBlock archiveData_;
  ZeroedBlock entryTable_;
  bool tableRead_;
  uint32_t count_;
  uint32_t current_;
  uint64_t dataOffset_;
  OwnFiles created_;
  bool hasTrampo_;                 // the payload carries trampo.exe: its last entry of that name
  uint64_t trampoOffset_;
  uint32_t trampoSize_;
};

// The position for entry `index` of `count`: (index + 1) / count * 100 in
// double precision, truncated, as the stored progress figures expect.
int FilePercentage(uint32_t index, uint32_t count);

}  // namespace launcher
