/*
 * Drives timers on a virtual millisecond clock and records the wizard's window requests for tests
 * to read. Each timer gets one Schedule entry, created when it is first started or stopped.
 * Starting arms the entry with due = now + interval and a rising order number. RunNextTimer picks
 * the earliest running entry, ties going to the lower order. It sets the clock to that due time,
 * re-arms the entry and then runs its tick handler.
 */
#include "wizard/headless/headless_host.h"

namespace wizard {

HeadlessHost::Schedule& HeadlessHost::ScheduleOf(Timer& timer) {
  for (auto& s : schedule_)
    if (s.timer == &timer) return s;
  // A timer stopped before it was ever started still gets an entry, not running.
  return schedule_.emplace_back(Schedule{&timer, false, 0, 0});
}

void HeadlessHost::Arm(Schedule& s) {
  s.due = now_ + static_cast<std::uint64_t>(s.timer->interval());
  s.order = ++sequence_;
}

void HeadlessHost::StartTimer(Timer& timer) {
  Schedule& s = ScheduleOf(timer);
  s.running = true;
  Arm(s);
}

void HeadlessHost::StopTimer(Timer& timer) { ScheduleOf(timer).running = false; }

HeadlessHost::Schedule* HeadlessHost::NextDue() {
  Schedule* next = nullptr;
  for (auto& s : schedule_) {
    if (!s.running) continue;
    if (!next || s.due < next->due || (s.due == next->due && s.order < next->order)) next = &s;
  }
  return next;
}

bool HeadlessHost::RunNextTimer() {
  Schedule* s = NextDue();
  // Once EndProgram has been called, no further timer fires.
  if (!s || ended) return false;
  now_ = s->due;
  // The next interval counts from this tick, unless the step re-arms the timer.
  Arm(*s);
  Timer& timer = *s->timer;  // the step may start timers new to the schedule
  if (timer.onTick) timer.onTick();
  return true;
}

void HeadlessHost::RunFor(std::uint64_t ms) {
  const std::uint64_t end = now_ + ms;
  // Example: at now 0, with one 100 ms timer running, RunFor(250) fires it at 100 and 200 and then
  // leaves the clock at 250.
  for (Schedule* s = NextDue(); s && s->due <= end && !ended; s = NextDue()) RunNextTimer();
  now_ = end;
}

void HeadlessHost::ProcessPendingEvents() {
  ++pendingEventPasses;
  if (onPendingEvents) onPendingEvents(pendingEventPasses);
}

bool HeadlessHost::Ask(Question kind, const std::string& text, const std::string& title) {
  questions.push_back({text, title, kind});
  if (onQuestion) onQuestion(questions.back());
  if (answers.empty()) return false;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace wizard
