// The configuration flags and session values that the article code resolver and the LIKE
// look-ups read. They are the session's own values (core::sesion()), filled by the start-up's
// configuration loading; this name is the look-up service's view of them. Tests set them directly.
#pragma once

#include "core/sesion.h"

#include <QString>

namespace lookup
{

using OpcionesConsultas = core::Sesion;

OpcionesConsultas& opcionesConsultas();
// Back to the defaults (tests): the whole session starts afresh.
void reiniciarOpcionesConsultas();

// Whether a flag's configuration value reads as on: "SI" without surrounding blanks, any case.
bool valorSi(const QString& valor);

} // namespace lookup
