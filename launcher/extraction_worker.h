// The one thread of setup that does file work: writes the payload resource to
// a temporary file, inflates it into a second one, unpacks every entry into
// the temporary directory with its stored times, copies the files into
// ExtractPath and hands over to trampo.exe there. Failure or a stop request
// during unpacking or copying rolls back the unpacked files; every path ends
// in one clean-up that deletes the files no stage kept, resets the dialog and
// asks it to close.
// Both directories are everyone's, and what setup starts runs with its
// rights: every file the worker writes is held against other programs (read
// sharing only, so that it can still be read and started) from its creation
// until the program it started has ended, so that what trampo.exe and the
// wizard find is the payload, byte for byte. A file that cannot be held as
// written leaves the run going, but nothing is started at its end.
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
  // Opens of a file just written tried while another program's handle
  // refuses them, a checkpoint wait apart.
  static constexpr int kHoldAttempts = 5;
  // Writes of a file another program changed before it was held, in all.
  static constexpr int kRewriteAttempts = 20;
  // How long the files stay held for the started trampo.exe, which ends once
  // the wizard holds what it needs; a trampo.exe that does not end keeps
  // setup's process no longer than this.
  static constexpr uint32_t kHandOverMilliseconds = 60000;

  // `extractPath` is the TEMP value, at most 259 characters; it must outlive
  // the worker. An inflated archive longer than `archiveLimit` bytes counts
  // as a damaged stream.
  ExtractionWorker(const WorkerSurroundings& surroundings, std::string_view extractPath,
                   uint64_t archiveLimit = FileInflater::kLargestOutput);

  // Runs every stage and the clean-up, asks the dialog to close and, when it
  // started trampo.exe, waits for it before letting go of the files; returns
  // 0 on every path.
  int Run();

 private:
  enum class Outcome { kContinue, kCleanUp, kRollback };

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
  enum class Written { kHeld, kNotHeld, kFailed };
  // Runs `write` (true when it wrote the file at `path`), then holds the
  // file in *held, when it holds exactly `size` payload bytes from `offset`,
  // and gives it `times` (when not nullptr) again.
  // Between the two another program may have changed it: then it is written
  // again. kFailed when `write` failed the first time, kNotHeld when the
  // file could not be held as written.
  template <typename Write>
  Written WriteAndHold(const PathText& path, uint64_t offset, uint32_t size, const platform::FileTimes* times,
                       FileHandle* held, Write write);
  // Whether the open `file` holds exactly `size` payload bytes from `offset`.
  bool HoldsPayloadBytes(FileHandle file, uint64_t offset, uint32_t size);
  // Opens the file for reading into *file, waiting out a brief hold of
  // another program's; false when it cannot be opened or a stop was seen.
  bool OpenAgainstChange(const PathText& path, platform::OpenFile* file);
  void Rollback();
  void CleanUp();
  // Closes every file the run still holds and gives their table back.
  void ReleaseHolds();
  // Remembers `path` as this run's before its file is made, so that no file
  // of ours goes unremembered; `known` says whether it was already. False
  // when it cannot be remembered. Unclaim takes a claim back when no file
  // came of it.
  bool Claim(const PathText& path, bool* known);
  void Unclaim(const PathText& path, bool known);
  // Creates a file for writing into *file and remembers it as this run's;
  // false, with nothing created, when it cannot be both. A `held` file is
  // also readable and nobody else's to change while it is open.
  bool CreateOwn(const PathText& path, platform::OpenFile* file, bool held = false);
  // Deletes the file only when this run created it: a file of the user's
  // that blocked a create is never touched. Its holds go first.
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
  // slots of their own and are held by packedHold_ and archiveHold_). An
  // unpacked file's slot also holds it, and its copy in ExtractPath.
  class OwnFiles {
   public:
    struct Held {
      FileHandle file;      // the unpacked file
      FileHandle copy;      // its copy in ExtractPath
      uint64_t offset;      // the payload bytes the two hold
      uint32_t size;
    };
    explicit OwnFiles(Memory& memory) : table_(memory) {}
    bool Reserve(uint32_t entries);
    bool Insert(const PathText& comparable);
    // Forgets the path; false when it was not this run's. Its holds must
    // have been closed.
    bool Erase(const PathText& comparable);
    bool Contains(const PathText& comparable) const;
    // The holds of an unpacked file of this run's, or nullptr.
    Held* HeldOf(const PathText& comparable);
    // Closes the holds in `held`.
    static void Close(platform::FileSystem& files, Held* held);
    // Closes every hold, forgets every path and gives the table back.
    void Release(platform::FileSystem& files);

   private:
    struct Slot {
      char state;
      Held held;
      char path[kMaxPath + 1];
    };
    size_t Find(const PathText& comparable) const;  // its slot, or the free one it would take
    size_t Used(const PathText& comparable) const;  // its slot in the table, or slots_
    Slot* SlotAt(size_t index) { return reinterpret_cast<Slot*>(table_.data()) + index; }
    const Slot* SlotAt(size_t index) const { return reinterpret_cast<const Slot*>(table_.data()) + index; }
    PathText early_[2];
    ZeroedBlock table_;
    size_t slots_ = 0;
  };
  // The holds of an unpacked file of this run's at `path`, or nullptr.
  OwnFiles::Held* HeldOf(const PathText& path);

  WorkerHost& host_;
  platform::FileSystem& files_;
  platform::System& system_;
  platform::ShellStart& shell_;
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
  platform::OpenFile packedHold_;   // from its creation until the hand-over is complete
  platform::OpenFile archiveHold_;  // likewise
  PathText comparable_;  // scratch for Claim, Unclaim and RemoveOwn
  ZeroedBlock archiveData_;
  ZeroedBlock entryTable_;
  bool tableRead_;
  uint32_t count_;
  uint32_t current_;
  uint64_t dataOffset_;
  OwnFiles created_;
  bool allHeld_;    // every file written so far is held as it was written
  bool started_;    // trampo.exe was started
  bool hasTrampo_;  // the payload carries trampo.exe
};

// The position for entry `index` of `count`: (index + 1) / count * 100 in
// double precision, truncated, as the stored progress figures expect.
int FilePercentage(uint32_t index, uint32_t count);

}  // namespace launcher
