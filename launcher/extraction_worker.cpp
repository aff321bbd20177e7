#include "extraction_worker.h"

#include <cstring>
#include <new>

#include "file_inflater.h"
#include "platform/double_arithmetic.h"

namespace launcher {

namespace {

// Reading the archive in pieces keeps every single request well inside what
// one 32-bit read can take.
const uint32_t kReadChunk = 1u << 20;

// "%s%08X" without the formatted-output machinery, which setup would carry
// for these two texts alone. The directory leaves room for the digits.
void HexName(const PathText& directory, uint32_t number, PathText* name) {
  char digits[8];
  for (int i = 7; i >= 0; --i, number >>= 4) digits[i] = "0123456789ABCDEF"[number & 0xF];
  name->Assign(directory.view());
  name->Append(std::string_view(digits, sizeof digits));
}

// FNV-1a: spreads the comparable paths over the table.
size_t HashOf(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// The states of a slot of the table of this run's files.
enum SlotState : char { kFree = 0, kUsed = 1, kErased = 2 };

// "%ld%%" of a value from 0 to 100 and beyond.
void PercentText(long value, char (&text)[24]) {
  char digits[20];
  size_t n = 0;
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t k = 0;
  if (value < 0) text[k++] = '-';
  while (n > 0) text[k++] = digits[--n];
  text[k++] = '%';
  text[k] = '\0';
}

}  // namespace


int FilePercentage(uint32_t index, uint32_t count) {
  return static_cast<int>(platform::QuotientTimes(static_cast<double>(index) + 1.0, static_cast<double>(count), 100.0));
}

bool ExtractionWorker::OwnFiles::Reserve(uint32_t entries) {
  size_t slots = 4;
  while (slots / 2 < entries) {
    if (slots > static_cast<size_t>(-1) / 2 / sizeof(Slot)) return false;
    slots *= 2;
  }
  if (!table_.Allocate(slots * sizeof(Slot))) return false;
  for (size_t i = 0; i < slots; ++i) new (SlotAt(i)) Slot{kFree, {kNoFile, kNoFile, 0, 0}, {}};
  slots_ = slots;
  return true;
}

size_t ExtractionWorker::OwnFiles::Find(const PathText& comparable) const {
  const size_t mask = slots_ - 1;
  size_t free = slots_;
  for (size_t i = HashOf(comparable.view()) & mask, probes = 0; probes < slots_; i = (i + 1) & mask, ++probes) {
    const Slot* slot = SlotAt(i);
    if (slot->state == kFree) return free != slots_ ? free : i;
    if (slot->state == kErased) {
      if (free == slots_) free = i;
    } else if (comparable == std::string_view(slot->path)) {
      return i;
    }
  }
  return free;
}

size_t ExtractionWorker::OwnFiles::Used(const PathText& comparable) const {
  if (slots_ == 0) return slots_;
  const size_t i = Find(comparable);
  return i != slots_ && SlotAt(i)->state == kUsed ? i : slots_;
}

bool ExtractionWorker::OwnFiles::Contains(const PathText& comparable) const {
  for (const PathText& early : early_)
    if (!early.empty() && early == comparable.view()) return true;
  return Used(comparable) != slots_;
}

ExtractionWorker::OwnFiles::Held* ExtractionWorker::OwnFiles::HeldOf(const PathText& comparable) {
  const size_t i = Used(comparable);
  return i != slots_ ? &SlotAt(i)->held : nullptr;
}

bool ExtractionWorker::OwnFiles::Insert(const PathText& comparable) {
  if (Contains(comparable)) return true;
  if (slots_ == 0) {
    for (PathText& early : early_)
      if (early.empty()) return early.Assign(comparable.view());
    return false;
  }
  const size_t i = Find(comparable);
  if (i == slots_ || comparable.size() > kMaxPath) return false;
  Slot* slot = SlotAt(i);
  slot->state = kUsed;
  slot->held = {kNoFile, kNoFile, 0, 0};
  std::memcpy(slot->path, comparable.c_str(), comparable.size() + 1);
  return true;
}

void ExtractionWorker::OwnFiles::Close(platform::FileSystem& files, Held* held) {
  for (FileHandle* file : {&held->file, &held->copy}) {
    if (*file != kNoFile) files.Close(*file);
    *file = kNoFile;
  }
}

void ExtractionWorker::OwnFiles::Release(platform::FileSystem& files) {
  for (size_t i = 0; i < slots_; ++i)
    if (SlotAt(i)->state == kUsed) Close(files, &SlotAt(i)->held);
  for (PathText& early : early_) early.clear();
  table_.Release();
  slots_ = 0;
}

bool ExtractionWorker::OwnFiles::Erase(const PathText& comparable) {
  for (PathText& early : early_) {
    if (!early.empty() && early == comparable.view()) {
      early.clear();
      return true;
    }
  }
  const size_t i = Used(comparable);
  if (i == slots_) return false;
  SlotAt(i)->state = kErased;
  return true;
}

ExtractionWorker::ExtractionWorker(const WorkerSurroundings& surroundings, std::string_view extractPath,
                                   uint64_t archiveLimit)
    : host_(surroundings.host),
      files_(surroundings.files),
      system_(surroundings.system),
      shell_(surroundings.shell),
      memory_(host_.memory()),
      characters_(AnsiNameCharacters(system_)),
      extractPath_(extractPath),
      archiveLimit_(archiveLimit),
      packedHold_(files_),
      archiveHold_(files_),
      archiveData_(memory_),
      entryTable_(memory_),
      tableRead_(false),
      count_(0),
      current_(0),
      dataOffset_(0),
      created_(memory_),
      allHeld_(true),
      started_(false),
      hasTrampo_(false) {}

int ExtractionWorker::Run() {
  const Outcome outcome = RunStages();
  if (outcome == Outcome::kRollback) Rollback();
  CleanUp();
  // Without a started program nothing needs the files held, and the close
  // request stays the last act: the dialog may end the program as soon as
  // it sees it. After a start it waits for this thread instead.
  if (!started_) ReleaseHolds();
  host_.RequestClose();
  if (started_) {
    // Until trampo.exe has ended, the wizard it starts has taken its own holds.
    shell_.AwaitStarted(kHandOverMilliseconds);
    ReleaseHolds();
  }
  return 0;
}

ExtractionWorker::Outcome ExtractionWorker::RunStages() {
  Outcome outcome = PreparePayload();
  if (outcome == Outcome::kContinue) outcome = LoadArchive();
  if (outcome == Outcome::kContinue) outcome = UnpackEntries();
  if (outcome == Outcome::kContinue) outcome = CopyEntries();
  if (outcome == Outcome::kContinue) outcome = Finish();
  return outcome == Outcome::kContinue ? Outcome::kCleanUp : outcome;
}

bool ExtractionWorker::StopRequested() { return host_.WaitForStop(kCheckpointMilliseconds); }

void ExtractionWorker::SetPosition(int position) { host_.SetProgressPosition(position); }
// The bar and its percent text always change together.
void ExtractionWorker::SetProgress(int position, const char* percent) {
  SetPosition(position);
  host_.SetPercentText(percent);
}
void ExtractionWorker::SetStatus(const char* text) { host_.SetStatusText(text); }

void ExtractionWorker::SetFilePercentage(uint32_t index) {
  int percent = FilePercentage(index, count_);
  char text[24];
  PercentText(percent, text);
  SetProgress(percent, text);
}

PayloadEntry ExtractionWorker::EntryAt(uint32_t index) const {
  PayloadEntry entry;
  DecodeEntry(entryTable_.data() + static_cast<size_t>(index) * kEntrySize, &entry);
  return entry;
}

bool ExtractionWorker::Claim(const PathText& path, bool* known) {
  if (!ComparablePath(path.view(), characters_.lead(), &comparable_)) return false;
  *known = created_.Contains(comparable_);
  return *known || created_.Insert(comparable_);
}

void ExtractionWorker::Unclaim(const PathText& path, bool known) {
  if (!known && ComparablePath(path.view(), characters_.lead(), &comparable_)) created_.Erase(comparable_);
}

bool ExtractionWorker::CreateOwn(const PathText& path, platform::OpenFile* file, bool held) {
  bool known = false;
  if (!Claim(path, &known)) return false;
  const FsResult created =
      held ? files_.CreateHeld(path.c_str(), file->out()) : files_.CreateSharingWrites(path.c_str(), file->out());
  if (created == FsResult::kOk) return true;
  Unclaim(path, known);
  return false;
}

ExtractionWorker::OwnFiles::Held* ExtractionWorker::HeldOf(const PathText& path) {
  return ComparablePath(path.view(), characters_.lead(), &comparable_) ? created_.HeldOf(comparable_) : nullptr;
}

void ExtractionWorker::RemoveOwn(const PathText& path) {
  if (!ComparablePath(path.view(), characters_.lead(), &comparable_) || !created_.Contains(comparable_)) return;
  if (OwnFiles::Held* held = created_.HeldOf(comparable_)) OwnFiles::Close(files_, held);
  // Once gone it is no longer ours: a later file of that name may not be.
  if (files_.Erase(path.c_str()) == FsResult::kOk) created_.Erase(comparable_);
}

bool ExtractionWorker::UnpackedPath(const PayloadEntry& entry, PathText* path) const {
  if (CheckEntryName(entry.name, characters_) != NameCheck::Ok) return false;
  return JoinPath(path, tempDirectory_.view(), "", EntryNameView(entry));
}

template <typename Write>
ExtractionWorker::Written ExtractionWorker::WriteAndHold(const PathText& path, uint64_t offset, uint32_t size,
                                                         const platform::FileTimes* times, FileHandle* held,
                                                         Write write) {
  // A program that lies in wait can be quicker than the worker in the moment
  // between writing and holding, now and then: the file is then written
  // again (a write it refuses, by its brief open, is tried again too), up to
  // kRewriteAttempts times in all. Only a first write that fails is the run's
  // own failure.
  for (int interferences = 0;;) {
    if (!write()) {
      if (interferences == 0) return Written::kFailed;
    } else {
      platform::OpenFile hold(files_);
      if (!OpenAgainstChange(path, &hold)) return Written::kNotHeld;
      if (HoldsPayloadBytes(hold.get(), offset, size)) {
        // Reading it through may have given it a new access time.
        if (times != nullptr) files_.SetTimes(hold.get(), *times);
        *held = hold.Release();
        return Written::kHeld;
      }
    }
    if (++interferences == kRewriteAttempts) return Written::kNotHeld;
  }
}

// Preparing: the payload goes to the packed temp file and is inflated into
// the archive temp file. Any way out but on deletes both (those that exist).
ExtractionWorker::Outcome ExtractionWorker::PreparePayload() {
  host_.SetProgressRange(1, 100);
  SetProgress(0, "");
  SetStatus("Preparing data file...");
  // The first stage's two checkpoints, one after the other: a stop request
  // is looked for twice, and a run without one is paced by both.
  for (int checkpoint = 0; checkpoint < 2; ++checkpoint)
    if (StopRequested()) return Outcome::kCleanUp;

  SetProgress(25, "25%");
  // Eight hex digits must still fit behind the directory.
  char temporary[kMaxPath + 1];
  const size_t temporaryLength = system_.TemporaryDirectory(temporary, sizeof temporary);
  if (temporaryLength == 0 || !tempDirectory_.Assign(std::string_view(temporary, temporaryLength)) ||
      tempDirectory_.size() > kMaxPath - 8) {
    return Outcome::kCleanUp;
  }
  HexName(tempDirectory_, system_.TickCount(), &packed_.path());
  uint32_t second = system_.TickCount() * 12345u;  // wraps modulo 2^32 before the division
  HexName(tempDirectory_, second / 8725u, &archive_.path());
  if (StopRequested()) return Outcome::kCleanUp;

  SetProgress(50, "50%");
  SetStatus("Extracting file information...");
  const unsigned char* payload = nullptr;
  uint32_t payloadSize = 0;
  if (!host_.LoadPayload(&payload, &payloadSize) || payload == nullptr || payloadSize == 0) return Outcome::kCleanUp;
  if (!CreateOwn(packed_.path(), &packedHold_, true)) return Outcome::kCleanUp;
  // A short write shows up as an inflation failure in the next step.
  files_.WriteOn(packedHold_.get(), payload, payloadSize);
  if (StopRequested()) return Outcome::kCleanUp;

  SetProgress(75, "75%");
  SetStatus("Decompress merge data file...");
  if (!CreateOwn(archive_.path(), &archiveHold_, true)) return Outcome::kCleanUp;
  {
    FileInflater inflater(files_, archiveLimit_, memory_);
    const bool inflated = files_.Rewind(packedHold_.get()) == FsResult::kOk &&
                          inflater.Inflate(packedHold_.get(), archiveHold_.get()) == InflateResult::kInflated;
    if (!inflated) return Outcome::kCleanUp;
  }

  SetProgress(100, "100%");
  SetStatus("");
  if (StopRequested()) return Outcome::kCleanUp;
  return Outcome::kContinue;
}

// Loading: the inflated archive is read whole and its entry table copied.
// Any way out but on still deletes both intermediates.
ExtractionWorker::Outcome ExtractionWorker::LoadArchive() {
  SetProgress(0, "0%");
  SetStatus("Initialize file information...");
  {
    // Still held since its creation: it holds what was inflated, and only that.
    platform::OpenFile& archive = archiveHold_;
    if (files_.Rewind(archive.get()) != FsResult::kOk) return Outcome::kCleanUp;
    uint64_t length = 0;
    if (files_.SizeOf(archive.get(), &length) != FsResult::kOk || length == 0) return Outcome::kCleanUp;
    if (length > 0xFFFFFFFFu || length > static_cast<uint64_t>(static_cast<size_t>(-1))) {
      return Outcome::kRollback;  // more than one allocation can hold
    }
    if (!archiveData_.Allocate(static_cast<size_t>(length))) return Outcome::kRollback;
    // A short read leaves zeros behind; the checks below still hold.
    for (uint64_t done = 0; done < length;) {
      uint64_t left = length - done;
      uint32_t want = left < kReadChunk ? static_cast<uint32_t>(left) : kReadChunk;
      size_t got = 0;
      files_.ReadOn(archive.get(), archiveData_.data() + done, want, &got);
      if (got == 0) break;
      done += got;
    }
  }

  if (archiveData_.size() < kCountSize) return Outcome::kRollback;
  count_ = ReadU32(archiveData_.data());
  if (count_ == 0) return Outcome::kCleanUp;
  if (!EntryTableFits(archiveData_.size(), count_)) return Outcome::kRollback;
  size_t tableSize = static_cast<size_t>(DataStart(count_) - kCountSize);
  if (!entryTable_.Allocate(tableSize) || !created_.Reserve(count_)) return Outcome::kRollback;
  std::memcpy(entryTable_.data(), archiveData_.data() + kCountSize, tableSize);
  tableRead_ = true;
  return Outcome::kContinue;
}

// Unpacking: every entry into the temporary directory, with its stored times.
// The packed file stays from here on. A failure or a stop between entries
// rolls back every entry up to the current one, and the archive stays; a
// stop after the last entry deletes only that entry and the archive.
ExtractionWorker::Outcome ExtractionWorker::UnpackEntries() {
  packed_.Keep();
  SetStatus("Extracting file information...");
  dataOffset_ = DataStart(count_);
  for (uint32_t i = 0; i < count_; ++i) {
    current_ = i;
    PayloadEntry entry = EntryAt(i);
    // The entry before stays but for the rollback.
    entry_.Keep();
    PathText copyTarget;
    // An unsafe name or one that cannot be joined is refused before anything
    // touches the disk: nothing may be written outside the two directories.
    if (!UnpackedPath(entry, &entry_.path()) || !JoinPath(&copyTarget, extractPath_, "\\", EntryNameView(entry))) {
      entry_.Keep();
      archive_.Keep();
      return Outcome::kRollback;
    }
    // An earlier entry of this name is held by this run: it is replaced.
    if (OwnFiles::Held* earlier = HeldOf(entry_.path())) OwnFiles::Close(files_, earlier);
    FileHandle hold = kNoFile;
    const platform::FileTimes times = {entry.creationTime, entry.lastAccessTime, entry.lastWriteTime};
    const Written written = WriteAndHold(entry_.path(), dataOffset_, entry.sizeLow, &times, &hold, [&] {
      platform::OpenFile unpacked(files_);
      if (!CreateOwn(entry_.path(), &unpacked, true) || entry.sizeLow == 0 ||
          dataOffset_ + entry.sizeLow > archiveData_.size() ||  // never read past the buffer
          files_.WriteOn(unpacked.get(), archiveData_.data() + dataOffset_, entry.sizeLow) != FsResult::kOk) {
        return false;
      }
      files_.SetTimes(unpacked.get(), times);
      return true;
    });
    if (written == Written::kFailed) {
      archive_.Keep();
      return Outcome::kRollback;
    }
    if (OwnFiles::Held* held = HeldOf(entry_.path()); held != nullptr && written == Written::kHeld) {
      *held = {hold, kNoFile, dataOffset_, entry.sizeLow};
    } else {
      if (hold != kNoFile) files_.Close(hold);
      allHeld_ = false;
    }
    // A later entry of the same name replaces the earlier one on disk.
    if (ComparablePath(EntryNameView(entry), characters_.lead(), &comparable_) && comparable_ == "TRAMPO.EXE") {
      hasTrampo_ = true;
    }
    dataOffset_ += entry.sizeLow;
    SetFilePercentage(i);
    if (StopRequested()) {
      archive_.Keep();
      return Outcome::kRollback;
    }
  }
  // No rollback for a stop here: the clean-up deletes the last entry and the
  // archive temp file, which are still owned.
  if (StopRequested()) return Outcome::kCleanUp;
  entry_.Keep();
  archive_.Keep();
  return Outcome::kContinue;
}

// Copying: every unpacked file into ExtractPath. A failure or a stop rolls
// back every unpacked entry up to the current one; the copies made stay.
ExtractionWorker::Outcome ExtractionWorker::CopyEntries() {
  SetProgress(0, "0%");
  SetStatus("");
  // TMP and TEMP may name one folder in two spellings (a short and a long
  // name, a mapped drive, a "." segment): only the file system can tell that
  // each copy would be onto the file itself.
  PathText extractPath;
  extractPath.Assign(extractPath_);
  const bool sameDirectory = files_.SameDirectory(tempDirectory_.c_str(), extractPath.c_str());
  for (uint32_t i = 0; i < count_; ++i) {
    current_ = i;
    PayloadEntry entry = EntryAt(i);
    const std::string_view name = EntryNameView(entry);
    SetFilePercentage(i);
    PathText status;
    status.Assign("Copying ...\\");
    status.Append(name);
    SetStatus(status.c_str());
    // Both joins were checked while unpacking.
    PathText sourcePath, targetPath;
    UnpackedPath(entry, &sourcePath);
    JoinPath(&targetPath, extractPath_, "\\", name);
    // When the temporary directory is ExtractPath there is nothing to copy.
    // Any other failure may leave someone else's file where ours should be.
    PathText source, target;
    ComparablePath(sourcePath.view(), characters_.lead(), &source);
    ComparablePath(targetPath.view(), characters_.lead(), &target);
    if (!sameDirectory && source != target.view()) {
      OwnFiles::Held* held = created_.HeldOf(source);
      // An earlier entry's copy of this name is held by this run: it is replaced.
      if (held != nullptr && held->copy != kNoFile) {
        files_.Close(held->copy);
        held->copy = kNoFile;
      }
      auto copy = [&] { return files_.CopyOnto(sourcePath.c_str(), targetPath.c_str()) == FsResult::kOk; };
      // A file not held as it was unpacked is copied, but vouched for by nothing.
      if (held == nullptr || held->file == kNoFile) {
        if (!copy()) return Outcome::kRollback;
        allHeld_ = false;
      } else {
        // The copy's times are the platform copy's.
        const Written written = WriteAndHold(targetPath, held->offset, held->size, nullptr, &held->copy, copy);
        if (written == Written::kFailed) return Outcome::kRollback;
        if (written == Written::kNotHeld) allHeld_ = false;
      }
    }
    if (StopRequested()) return Outcome::kRollback;
  }
  return Outcome::kContinue;
}

// Finishing: every file stays, whatever happens; then the hand-over to
// trampo.exe.
ExtractionWorker::Outcome ExtractionWorker::Finish() {
  if (StopRequested()) return Outcome::kCleanUp;
  SetProgress(50, "50%");
  if (StopRequested()) return Outcome::kCleanUp;
  SetProgress(100, "100%");
  SetStatus("Update completed.");
  HandOver();
  return Outcome::kCleanUp;
}

void ExtractionWorker::HandOver() {
  char ownPath[PathText::kCapacity];
  if (system_.OwnPath(ownPath, sizeof ownPath) == 0) ownPath[0] = '\0';
  PathText line;
  line.Assign("Current path is: ");
  line.Append(extractPath_);
  system_.WriteOutputLine(line.c_str());
  PathText program;
  // A TEMP value too long to take the program name starts nothing rather
  // than a truncated path.
  if (!JoinPath(&program, extractPath_, "\\", "trampo.exe")) return;
  // What is started must be the payload's trampo.exe, held as it was
  // written, as every file the programs it starts may use.
  if (!hasTrampo_ || !allHeld_) return;
  started_ = shell_.ShellOpen(program.c_str(), ownPath);
}

bool ExtractionWorker::HoldsPayloadBytes(FileHandle file, uint64_t offset, uint32_t size) {
  uint64_t length = 0;
  if (files_.SizeOf(file, &length) != FsResult::kOk || length != size || offset + size > archiveData_.size()) {
    return false;
  }
  unsigned char chunk[16384];
  for (uint32_t done = 0; done < size;) {
    const uint32_t want = size - done < sizeof chunk ? size - done : static_cast<uint32_t>(sizeof chunk);
    size_t got = 0;
    if (files_.ReadOn(file, chunk, want, &got) != FsResult::kOk || got != want) return false;
    if (std::memcmp(chunk, archiveData_.data() + offset + done, want) != 0) return false;
    done += want;
  }
  return true;
}

// Virus scanners commonly open a program just written for some hundred
// milliseconds, refusing our open meanwhile; nothing else that fails an open
// goes away by waiting.
bool ExtractionWorker::OpenAgainstChange(const PathText& path, platform::OpenFile* file) {
  for (int attempt = 1;; ++attempt) {
    const FsResult opened = files_.OpenSharingReadsWithTimes(path.c_str(), file->out());
    if (opened == FsResult::kOk) return true;
    if (opened != FsResult::kSharingViolation || attempt == kHoldAttempts) return false;
    if (StopRequested()) return false;
  }
}

void ExtractionWorker::Rollback() {
  SetStatus("Rollback the updated file...");
  host_.RepaintDialog();
  if (!tableRead_) return;
  for (uint32_t k = current_ + 1; k-- > 0;) {
    SetPosition(static_cast<int>(platform::QuotientTimes(static_cast<double>(k), static_cast<double>(count_), 100.0)));
    PayloadEntry entry = EntryAt(k);
    // Only names that were safe to create are safe to delete.
    PathText unpacked;
    if (UnpackedPath(entry, &unpacked)) RemoveOwn(unpacked);
  }
}

void ExtractionWorker::CleanUp() {
  entryTable_.Release();
  archiveData_.Release();
  // What no stage kept is what this stop or failure takes back; what was
  // kept stays held until ReleaseHolds.
  if (!packed_.path().empty()) packedHold_.Close();
  if (!archive_.path().empty()) archiveHold_.Close();
  for (OwnedFile* owned : {&packed_, &entry_, &archive_}) {
    if (!owned->path().empty()) RemoveOwn(owned->path());
  }
  SetProgress(0, "");
  SetStatus("");
  host_.RepaintDialog();
}

void ExtractionWorker::ReleaseHolds() {
  packedHold_.Close();
  archiveHold_.Close();
  created_.Release(files_);
}

}  // namespace launcher
