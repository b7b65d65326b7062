// The data layer's error box as a step runner's reporter, for a routine whose failures the
// suite tells in that box (Retry, Ignore, Abort) without running a statement of its own.
#pragma once

#include "core/step_runner.h"

#include <QString>

namespace core
{

class DB_Dll;

// The data layer's error box (TratamientoErrores of `db`, gDB when none) under the label, as a
// step runner's reporter.
Reporter reporterDatos(const QString& rutina, DB_Dll* db = nullptr);

} // namespace core
