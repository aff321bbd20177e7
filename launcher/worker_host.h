// What the extraction worker needs of setup itself: the dialog's controls,
// the stop request and the payload resource. win32/ implements it for setup;
// fake/ implements it in memory so that the worker runs instantly and can be
// stopped at any checkpoint. The system, its files and the hand-over's start
// come from the platform (WorkerSurroundings).
// Every call comes from the worker thread.
#pragma once

#include <cstdint>

#include "name_characters.h"
#include "path_text.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/processes.h"
#include "zeroed_block.h"
#include "platform/text.h"

namespace launcher {

using platform::FileHandle;
using platform::FsResult;
using platform::kNoFile;

class WorkerHost {
 public:
  virtual ~WorkerHost() = default;

  // Dialog controls; each call repaints the control it changed before returning.
  virtual void SetProgressRange(int minimum, int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetPercentText(const char* text) = 0;
  virtual void SetStatusText(const char* text) = 0;
  virtual void RepaintDialog() = 0;
  // Asks the dialog to close: the worker's last act but for the wait for the
  // program it started (ShellStart::AwaitStarted), which touches no control.
  virtual void RequestClose() = 0;

  // Waits up to `milliseconds` for the dialog's stop request; true when it has
  // been made. A failed wait counts as no request.
  virtual bool WaitForStop(uint32_t milliseconds) = 0;

  // The payload resource as stored; false when it is missing. The bytes stay
  // valid for the life of the process.
  virtual bool LoadPayload(const unsigned char** data, uint32_t* size) = 0;
  // Where every block of the worker's, and of its zlib stream, comes from.
  virtual Memory& memory() = 0;
};

// Everything the worker reaches outside itself.
struct WorkerSurroundings {
  WorkerHost& host;
  platform::FileSystem& files;
  platform::System& system;
  platform::ShellStart& shell;
};

}  // namespace launcher
