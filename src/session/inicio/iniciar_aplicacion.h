// The start of the program's working session: the start-up line, the main and statistics
// connections, the look-up service's preparation, the configuration, the user check with the
// sign-in window and the usage-log row. The station window calls it first thing when it loads.
#pragma once

#include "core/errores.h"

#include <QString>
#include <functional>

namespace session
{

// What the caller does after the start: go on with the session open and the user signed in, or
// stop loading because the program is ending (ui::endProgram has been called already).
enum class ResultadoInicio { Continuar, Terminar };

// The look-up service's preparation with the main connection's text (query masks on, the mask
// file created when missing). The look-up area installs it before the start; none installed
// skips the step.
using PreparacionConsultas = std::function<core::ErrorInfo(const QString& connString)>;
void setPreparacionConsultas(PreparacionConsultas preparar);

// The workstation key gPcUsuario: computer and user names in capitals joined by "|", cut to its
// first 50 characters when its trimmed length exceeds 50.
QString puestoDeTrabajo(const QString& equipo, const QString& usuario);

// Opens the session. `LineaComando` is the start-up line of "@key=value;" pairs; empty: the
// program's own arguments joined by blanks. With `UsarArchivoIni` a blank line is made from the
// sign-in section of "QV710ap.INI" instead. `ConnString` empty lets the database object build
// the connection text (filled in here for an Oracle server); `lCursor` is the main connection's
// cursor location. A failed connection, a cancelled sign-in window, three refused attempts or an
// unexpected error end the program (through ui::endProgram) and give Terminar.
ResultadoInicio IniciarAplicacion(bool UsarArchivoIni, const QString& LineaComando,
                                  QString& ConnString, long lCursor);
// With `diferir`, the start leaves for later what the first window does not need: the
// statistics database (the main connection keeps the default time-out until then) and the
// usage-log row of an accepted user. completarInicio() does that work, once; the program calls
// it when its window is on screen, and before it ends. Off unless set.
void setInicioDiferido(bool diferir);
void completarInicio();

// The station's start: no settings-file sign-in, no connection text, client-side cursors.
ResultadoInicio IniciarAplicacion(const QString& LineaComando = QString());

} // namespace session
