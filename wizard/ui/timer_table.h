#pragma once

#include "wizard/engine/install_chain.h"

namespace wizard {

// Sets every timer's step from the window's one timer table (timer_table.cpp).
// Call once per window.
void BindTimerTable(WizardWindow& window, const Platform& platform, CancelAndExit& cancel);

}  // namespace wizard
