#include "wizard/engine/file_copy.h"

#include <cstdlib>
#include <vector>

#include "platform/double_arithmetic.h"
#include "platform/text.h"
#include "wizard/engine/rounding.h"
#include "wizard/model/cancel_flag.h"

namespace wizard {

using platform::FsResult;

std::int64_t PercentOfInstall(std::int64_t bytesCopied) {
  const double quotient =
      platform::ProductOver(static_cast<double>(bytesCopied), 100.0, static_cast<double>(kInstallByteTotal));
  return static_cast<std::int64_t>(RoundHalfEven(quotient));
}

namespace {

std::int64_t NumberIn(const Control& label) { return std::strtoll(label.text().c_str(), nullptr, 10); }

// The bare name of `path` as its directory lists it (the caller's spelling
// when the directory cannot say).
std::string ReportedName(platform::FileSystem& files, const std::string& path) {
  const auto slash = path.rfind('\\');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash == std::string::npos) return name;
  std::vector<platform::DirectoryEntry> entries;
  if (platform::List(files, path.substr(0, slash), &entries) == FsResult::kOk) {
    for (const auto& e : entries)
      if (platform::EqualsNoCase(e.name, name)) return e.name;
  }
  return name;
}

// Opens an existing file for reading; others may read and write it meanwhile.
FsResult OpenToRead(platform::FileSystem& files, const std::string& path, platform::OpenFile* file) {
  return files.Open(path.c_str(), platform::kReadAccess, platform::kShareReads | platform::kShareWrites,
                    platform::OpenHow::kExisting, file->out());
}

FsResult LengthOf(platform::FileSystem& files, const std::string& path, std::uint64_t* length) {
  platform::OpenFile file(files);
  const FsResult r = OpenToRead(files, path, &file);
  return r == FsResult::kOk ? file.Length(length) : r;
}

// A destination's measured length as an outcome: the measuring's failure,
// or a length other than the source's.
CopyOutcome Measured(platform::FileSystem& files, FsResult r, std::uint64_t actual, std::uint64_t expected) {
  if (r != FsResult::kOk) return CopyOutcome::Destination(platform::ErrorText(files, r));
  if (actual != expected) return CopyOutcome::Destination(kShortDestinationText);
  return {};
}

// Reads the whole file, to tell whether it can be read to its end.
FsResult ReadThrough(platform::FileSystem& files, const std::string& path) {
  platform::OpenFile file(files);
  std::uint64_t length = 0;
  FsResult r = OpenToRead(files, path, &file);
  if (r == FsResult::kOk) r = file.Length(&length);
  std::vector<char> buffer(64 * 1024);
  for (std::uint64_t at = 0; r == FsResult::kOk && at < length;) {
    std::size_t got = 0;
    r = files.ReadOn(file.get(), buffer.data(), buffer.size(), &got);
    if (r == FsResult::kOk && got == 0) r = FsResult::kFailed;
    at += got;
  }
  return r;
}

}  // namespace

void BindProgressDisplay(WizardWindow& w) {
  w.BytesCopied.Observe([&w](Control& counter, Property p) {
    if (p != Property::kText) return;
    w.PercentDone.SetText(std::to_string(PercentOfInstall(NumberIn(counter))));
  });
  w.PercentDone.Observe([&w](Control& percent, Property p) {
    if (p != Property::kText) return;
    const std::int64_t value = NumberIn(percent);
    // Above 100 the bar refuses the value; the text still shows the number.
    w.OverallProgressBar.SetValue(static_cast<double>(value));
    w.PercentText.SetText(std::to_string(value) + "%");
  });
}

void AddToBytesCopied(WizardWindow& w, std::int64_t amount) {
  w.BytesCopied.SetText(std::to_string(NumberIn(w.BytesCopied) + amount));
}

CopyOutcome CopyFileWithProgress(WizardWindow& w, platform::FileSystem& files, WindowHost& host,
                                 const std::string& source, const std::string& destination, Control& bar) {
  platform::OpenFile in(files), out(files);
  std::uint64_t length = 0;
  FsResult r = OpenToRead(files, source, &in);
  if (r == FsResult::kOk) r = in.Length(&length);
  // Nothing to copy: whatever lies at the destination stays.
  if (r != FsResult::kOk) return CopyOutcome::Source(platform::ErrorText(files, r));

  // Only a plain file is deleted first: a hidden or system file of that name
  // is written over instead. A deletion refused (the file in use) shows in
  // the open for writing.
  if (auto a = platform::Attributes(files, destination);
      a && !(*a & (platform::kAttrDirectory | platform::kAttrHidden | platform::kAttrSystem)))
    platform::Erase(files, destination);
  // Others may read it meanwhile; nobody may delete or rewrite it while it
  // is open, so a file half-way through a copy stays put.
  r = files.Open(destination.c_str(), platform::kReadAccess | platform::kWriteAccess, platform::kShareReads,
                 platform::OpenHow::kExistingOrNew, out.out());
  // A surviving hidden or system file must not keep its old tail.
  if (r == FsResult::kOk) r = out.Truncate(0);
  if (r != FsResult::kOk) return CopyOutcome::Destination(platform::ErrorText(files, r));

  const std::uint64_t blocks = length / kCopyBlockSize;
  const std::size_t remainder = static_cast<std::size_t>(length % kCopyBlockSize);
  bar.SetMax(static_cast<double>(length));

  const std::string status = "Copying new file: " + (blocks ? ReportedName(files, source) : std::string());
  char buffer[kCopyBlockSize];
  // Both files front to back, each on from where its last block ended.
  auto copyBlock = [&](std::size_t size) {
    std::size_t got = 0;
    FsResult result = files.ReadOn(in.get(), buffer, size, &got);
    // Fewer bytes than the length promised: the file changed under us.
    if (result == FsResult::kOk && got != size) result = FsResult::kFailed;
    if (result != FsResult::kOk) return CopyOutcome::Source(platform::ErrorText(files, result));
    result = files.WriteOn(out.get(), buffer, got);
    if (result != FsResult::kOk) return CopyOutcome::Destination(platform::ErrorText(files, result));
    return CopyOutcome{};
  };

  for (std::uint64_t k = 0; k < blocks; ++k) {
    w.CopyStatusLabel.SetText(status);
    if (CopyOutcome o = copyBlock(kCopyBlockSize); !o.ok()) return o;
    AddToBytesCopied(w, static_cast<std::int64_t>(kCopyBlockSize));
    if (CancelFlagSet(w)) return {};
    host.ProcessPendingEvents();
  }
  if (remainder) {
    if (CopyOutcome o = copyBlock(remainder); !o.ok()) return o;
  }
  AddToBytesCopied(w, static_cast<std::int64_t>(remainder));
  std::uint64_t written = 0;
  r = out.Length(&written);
  if (CopyOutcome o = Measured(files, r, written, length); !o.ok()) return o;
  bar.SetValue(bar.max());
  return {};
}

CopyOutcome CheckLength(platform::FileSystem& files, const std::string& path, std::uint64_t length) {
  std::uint64_t actual = 0;
  const FsResult r = LengthOf(files, path, &actual);
  return Measured(files, r, actual, length);
}

CopyOutcome CopyWholeFileChecked(platform::FileSystem& files, const std::string& source,
                                 const std::string& destination) {
  std::uint64_t length = 0;
  FsResult r = LengthOf(files, source, &length);
  if (r != FsResult::kOk) return CopyOutcome::Source(platform::ErrorText(files, r));
  r = platform::CopyOnto(files, source, destination);
  if (r != FsResult::kOk) {
    if (const FsResult read = ReadThrough(files, source); read != FsResult::kOk)
      return CopyOutcome::Source(platform::ErrorText(files, read));
    return CopyOutcome::Destination(platform::ErrorText(files, r));
  }
  return CheckLength(files, destination, length);
}

}  // namespace wizard
