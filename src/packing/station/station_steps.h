// How the station's routines run their steps: those that trap errors in the utility error box or
// the data layer's (Retry, Ignore, leave) and those that pass over a failing step in silence.
#pragma once

#include <QString>
#include <functional>

namespace estacion
{

// Runs one step; an error goes to the utility error box: Retry runs the step again, Ignore
// goes on (true), any other answer leaves (false).
bool paso(const std::function<void()>& accion);

// Runs one step; error 5 is passed over (true); any other error goes to the data layer's error
// box under the routine's label: Retry runs the step again, Ignore goes on (true), any other
// answer leaves (false).
bool pasoDatos(const QString& rutina, const std::function<void()>& accion);

// Runs one step; a failure is passed over.
void pasoSilencioso(const std::function<void()>& accion);

} // namespace estacion
