// The station's start, shared by the program and the demo's.
#pragma once

#include <functional>

class frmEmpaque2024;

namespace app
{

// Runs the station: the application, the station window loaded and shown until the operator
// ends it; the program's exit code. `antesDeCargar` sees the window before its load.
int ejecutarEstacion(int argc, char** argv,
                     const std::function<void(frmEmpaque2024&)>& antesDeCargar = {});

} // namespace app
