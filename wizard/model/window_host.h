#pragma once

#include <string>

namespace wizard {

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

  // A modal Yes/No question with the question icon and "No" as the default
  // button; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& title) = 0;

  // Hides the wizard's window for good (it is about to end).
  virtual void HideWindow() = 0;

  // Ends the program at once (after the current handler returns).
  virtual void EndProgram() = 0;
};

}  // namespace wizard
