#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "wizard/model/window_host.h"
#include "wizard/model/wizard_window.h"

namespace wizard {

// The byte total the overall percent is measured against: the product's
// files as shipped. Fixed, never measured.
inline constexpr std::int64_t kInstallByteTotal = 35212632;
inline constexpr std::size_t kCopyBlockSize = 256;

// The overall percent for a count of copied bytes (may exceed 100).
std::int64_t PercentOfInstall(std::int64_t bytesCopied);

// Wires the progress display into the window: a change of BytesCopied sets
// PercentDone, and a change of PercentDone sets the overall bar and the
// percent text, in that order. Call once per window.
void BindProgressDisplay(WizardWindow& w);

// Adds to the running byte counter held as decimal text in BytesCopied.
void AddToBytesCopied(WizardWindow& w, std::int64_t amount);

// How a copy of one file ended. Nothing failed: the destination holds the
// source's bytes, or the cancel flag stopped the copy. Otherwise the file
// that failed and the system's words for why.
struct CopyOutcome {
  enum class Failed { kNothing, kSource, kDestination };
  Failed failed = Failed::kNothing;
  std::string reason;

  bool ok() const { return failed == Failed::kNothing; }
  static CopyOutcome Source(std::string why) { return {Failed::kSource, std::move(why)}; }
  static CopyOutcome Destination(std::string why) { return {Failed::kDestination, std::move(why)}; }
};

// The words for a destination that took fewer bytes than were written to it,
// where the system reported no failure.
inline constexpr const char* kShortDestinationText = "The file was not written to its full length.";

// Copies `source` to `destination` in 256-byte blocks. After each block it
// shows the file's name in the window, counts the block, stops if the cancel
// flag is set (the blocks written so far stay) and lets the host process the
// window's pending events once. `bar` gets the file's length as maximum and is
// set full at the end. It stops at the first failure (blocks counted so far
// stay counted): a source that cannot be opened or read to its end, a
// destination that cannot be opened, cut or written, or one whose length at
// the end is not the source's. An existing plain destination is deleted
// first; a hidden or system one is written over.
CopyOutcome CopyFileWithProgress(WizardWindow& w, platform::FileSystem& files, WindowHost& host,
                                 const std::string& source, const std::string& destination, Control& bar);

// The platform's whole-file copy, held to the same standard: a source that
// cannot be measured, or (looked at only once the copy failed) cannot be
// read to its end, fails on the source's side; any other failure, or a
// destination not as long as the source, on the destination's.
CopyOutcome CopyWholeFileChecked(platform::FileSystem& files, const std::string& source,
                                 const std::string& destination);

// Whether what was written to `path` is `length` bytes long, as an outcome.
CopyOutcome CheckLength(platform::FileSystem& files, const std::string& path, std::uint64_t length);

}  // namespace wizard
