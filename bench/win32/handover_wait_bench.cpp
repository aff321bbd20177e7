// handover_wait_bench [--runs N] <package setup.exe>
// setup.exe holds the files it wrote until the trampo.exe it started has
// ended; the package's trampo.exe ends once the wizard shows its window. How
// much later than its "Please wait..." box setup's process therefore ends in
// a normal run, beside when the wizard's window shows, both counted from the
// box's close. Each run unpacks into a TEMP of its own; the wizard is ended
// once its window shows. Prints each run, the medians and FIGURE lines;
// asserts nothing.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clock.h"
#include "ratio_spread.h"

namespace {

using bench::Median;

const double kGiveUpMilliseconds = 60000;

struct Search {
  DWORD processId;  // 0: any process
  const char* className;
  HWND found;
};

BOOL CALLBACK FindShown(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if ((search->processId == 0 || owner == search->processId) && IsWindowVisible(window) &&
      std::strcmp(name, search->className) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND Shown(DWORD processId, const char* className) {
  Search search = {processId, className, nullptr};
  EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct Run {
  double boxClosed = -1, wizardShown = -1, setupEnded = -1;
};

// One run of the package; false when it did not get as far as the wizard.
bool RunPackage(const std::string& setup, const std::string& temp, Run* run) {
  CreateDirectoryA(temp.c_str(), nullptr);
  SetEnvironmentVariableA("TEMP", temp.c_str());
  SetEnvironmentVariableA("TMP", temp.c_str());
  std::string commandLine = "\"" + setup + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(setup.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::printf("cannot start %s: error %lu\n", setup.c_str(), GetLastError());
    return false;
  }
  CloseHandle(process.hThread);
  const double start = bench::Milliseconds();
  bool boxSeen = false;
  HWND wizard = nullptr;
  while (bench::Milliseconds() - start < kGiveUpMilliseconds && (run->setupEnded < 0 || !wizard)) {
    const double now = bench::Milliseconds() - start;
    if (run->boxClosed < 0) {
      const bool box = Shown(process.dwProcessId, "#32770") != nullptr;
      if (box) boxSeen = true;
      if (boxSeen && !box) run->boxClosed = now;
    }
    if (!wizard && (wizard = Shown(0, "QuillonWizard")) != nullptr) run->wizardShown = now;
    if (run->setupEnded < 0 && WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      run->setupEnded = now;
      if (run->boxClosed < 0) run->boxClosed = now;  // gone between two looks
    }
    Sleep(1);
  }
  CloseHandle(process.hProcess);
  if (wizard) {
    DWORD id = 0;
    GetWindowThreadProcessId(wizard, &id);
    HANDLE wizardProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (wizardProcess) {
      // Before the next run: the running wizard keeps another package out.
      TerminateProcess(wizardProcess, 0);
      WaitForSingleObject(wizardProcess, 10000);
      CloseHandle(wizardProcess);
    }
  }
  return boxSeen && wizard && run->setupEnded >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int arg = 1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--runs") == 0) {
    runs = std::atoi(argv[arg + 1]);
    arg += 2;
  }
  if (arg >= argc) {
    std::fprintf(stderr, "usage: handover_wait_bench [--runs N] <package setup.exe>\n");
    return 2;
  }
  const std::string setup = argv[arg];
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  std::vector<double> ends, wizards;
  for (int r = 1; r <= runs; ++r) {
    Run run;
    const std::string temp = std::string(base) + "handover-wait-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(r);
    if (!RunPackage(setup, temp, &run)) {
      std::printf("run %d: the package did not get to its wizard\n", r);
      return 1;
    }
    ends.push_back(run.setupEnded - run.boxClosed);
    wizards.push_back(run.wizardShown - run.boxClosed);
    std::printf("run %d: after the box closed, the wizard showed at %.0f ms and setup.exe ended at %.0f ms\n", r,
                wizards.back(), ends.back());
  }
  std::printf("setup.exe's end after its box closed: median %.0f ms; the wizard's window: median %.0f ms\n",
              Median(ends), Median(wizards));
  std::printf("FIGURE|setup.exe's end after its box closes|%.1f|ms|the wizard's window shows|%.1f||\n", Median(ends),
              Median(wizards));
  return 0;
}
