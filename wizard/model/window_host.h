#pragma once

#include <string>

namespace wizard {

// The two questions the wizard asks, as modal message boxes.
enum class Question {
  kYesNo,        // the question icon, No the default; Yes answers true
  kRetryCancel,  // the exclamation icon, Retry the default; Retry answers true
};

// What the install and removal steps ask of the wizard's window beyond its
// controls. It lives with the model because those steps lie below the user
// interface; the full host (ui/ui_host.h) extends it. All calls come from,
// and return on, the window's single user-interface thread.
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // Puts the window into, or takes it out of, the topmost band; position and
  // size stay as they are.
  virtual void MakeTopMost() = 0;
  virtual void MakeNormal() = 0;

  // Runs the window's queued input, paint and timer events, then returns.
  virtual void ProcessPendingEvents() = 0;

  // A modal question of `kind`, owned by the window.
  virtual bool Ask(Question kind, const std::string& text, const std::string& title) = 0;

  // Hides the wizard's window for good (it is about to end).
  virtual void HideWindow() = 0;

  // Ends the program at once (after the current handler returns).
  virtual void EndProgram() = 0;
};

// Asks under the product's title with the window out of the topmost band
// while the box shows, so that the box is not hidden behind it.
inline bool AskAboveTheWindow(WindowHost& host, Question kind, const std::string& text) {
  host.MakeNormal();
  const bool answer = host.Ask(kind, text, "Quillon");
  host.MakeTopMost();
  return answer;
}

}  // namespace wizard
