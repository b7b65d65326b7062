// What every test of a window gets: the scripted dialog service in force for the running test,
// besides the environment of every test (support/entorno.h).
#pragma once

#include "support/entorno.h"
#include "support/scripted_dialogs.h"

namespace testsupport
{

// The scripted dialogs of the running test: queue answers before the code asks.
ui::ScriptedDialogs& dialogs();
// Installs the scripted dialogs around every test, after the environment of every test.
void instalarEntornoVentanas();

} // namespace testsupport
