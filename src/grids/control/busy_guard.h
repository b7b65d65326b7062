// The busy guard of a grid control: while a load, count or export runs (and lets pending window
// events run), the operator's commands other than Cancel are ignored. The control's own nested
// calls are not operator commands and still run.
#pragma once

#include "platform/ui/busy_guard.h"

namespace grids
{

using BusyGuard = ui::BusyGuard;

} // namespace grids
