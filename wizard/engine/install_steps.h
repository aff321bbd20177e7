#pragma once

#include "wizard/engine/install_chain.h"

namespace wizard {

// The install's steps up to the shortcuts, each run by its row of the chain
// (install_chain.cpp). They work on the window, the environment, the files,
// the registry and, while copying, the host. Once the cancel flag is set the
// steps still hand on, but write nothing more.

void WaitForMarker(const TimerStep& step);        // Timer6
void PassOn(const TimerStep& step);               // Timer7, Timer1: the status alone
void CopyFiles(const TimerStep& step);            // Timer2
void ShowFinishingPage(const TimerStep& step);    // Timer3
void HandOnToRegistry(const TimerStep& step);     // Timer4
void RegisterHandler(const TimerStep& step);      // Timer5
void SaveUninstallRecord(const TimerStep& step);  // Timer8
void StartShortcutSteps(const TimerStep& step);   // Timer9

}  // namespace wizard
