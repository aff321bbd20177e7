#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "wizard/model/control_model.h"
#include "wizard/ui/ui_host.h"

namespace wizard {

// Runs the wizard's model with no window, on a virtual clock: timers fire in
// due order when a test moves the clock, questions get scripted answers.
class HeadlessHost : public UiHost {
 public:
  std::uint64_t now() const { return now_; }
  // Moves the clock forward, firing every timer that comes due on the way.
  void RunFor(std::uint64_t ms);
  // Moves the clock to just after the next timer fires; false if none is due.
  bool RunNextTimer();

  // UiHost
  void InitCommonControls() override { ++commonControlsInits; }
  void MakeTopMost() override { topMost = true; bandChanges.push_back(true); }
  void MakeNormal() override { topMost = false; bandChanges.push_back(false); }
  void ProcessPendingEvents() override;
  void BeginWindowMove() override { ++windowMoves; }
  bool Ask(Question kind, const std::string& text, const std::string& title) override;
  void HideWindow() override { windowHidden = true; }
  void EndProgram() override { ended = true; }
  void StartTimer(Timer& timer) override;
  void StopTimer(Timer& timer) override;

  // What the wizard did, for tests to read.
  int commonControlsInits = 0;
  bool topMost = false;
  std::vector<bool> bandChanges;
  int windowMoves = 0;
  bool windowHidden = false;
  bool ended = false;
  int pendingEventPasses = 0;
  struct Asked {
    std::string text, title;
    wizard::Question kind;
  };
  std::vector<Asked> questions;

  // Scripted: answers to the coming questions, true for Yes or Retry (No or
  // Cancel when the queue is empty),
  // and work to run on a pass of event processing.
  std::deque<bool> answers;
  // Runs as each question shows, before it is answered.
  std::function<void(const Asked&)> onQuestion;
  std::function<void(int pass)> onPendingEvents;

 private:
  struct Schedule {
    Timer* timer;
    bool running;
    std::uint64_t due;
    std::uint64_t order;  // among timers due together, the one armed first fires first
  };
  Schedule& ScheduleOf(Timer& timer);
  // Arms `s` for a fresh interval from now.
  void Arm(Schedule& s);
  Schedule* NextDue();

  std::uint64_t now_ = 0;
  std::uint64_t sequence_ = 0;
  std::vector<Schedule> schedule_;
};

}  // namespace wizard
