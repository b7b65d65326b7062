// The application start that the station's load runs first: the suite's start-up routine with
// no settings-file sign-in, the program's own command line, a connection built from it and
// client-side cursors. The program installs it; tests install their own or none.
#pragma once

#include <functional>

namespace estacion
{

// Installs the start routine (nullptr: none; the load then goes on with gDB as it is).
void setInicioAplicacion(std::function<void()> inicio);
// Runs the installed start routine, when there is one.
void iniciarAplicacion();

} // namespace estacion
