#pragma once

#include "wizard/engine/install_chain.h"

namespace wizard {

inline constexpr const char* kRefreshCommand = "RUNDLL32.EXE User32.dll, UpdatePerUserSystemParameters";

// The shortcut steps and the completion check, each run by its row of the
// chain (install_chain.cpp). They work on the window, the environment, the
// files, the shell and the processes. Each shortcut step goes through a new
// shell object and ignores every failure after its creation. When no shell
// object can be created at all, the step creates nothing and starts no
// refresh (there is nothing to show); it still counts as run, so the install
// completes. After a confirmed cancel a step makes nothing and starts no
// refresh.

void CreateDesktopShortcut(const TimerStep& step);      // Timer11
void CreateStartMenuShortcut(const TimerStep& step);    // Timer12
void CreateProgramsGroup(const TimerStep& step);        // Timer13
void CreateQuickLaunchShortcut(const TimerStep& step);  // Timer14
void CheckCompletion(const TimerStep& step);            // Timer15

}  // namespace wizard
