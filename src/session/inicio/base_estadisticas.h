// The statistics database DM_ESTADISTICAS beside the business database: opening it at start-up
// through gDBEstadisticas() and reading the command time-out "TimeOut" into the session.
#pragma once

#include <QString>

namespace session
{

inline const QString kBaseEstadisticas = QStringLiteral("DM_ESTADISTICAS");
// The command time-out, in seconds, when the statistics database does not say another.
constexpr qint16 kTimeOutPorDefecto = 90;

// Opens (or reopens) the statistics database on the main connection's server with the
// statistics login, and leaves the command time-out in sesion().gTimeOut (90 unless its key
// "TimeOut" says otherwise; a missing or unusable key is written as "0" for the administrator
// to set). On the embedded engine the database file is created on first open with its own
// configuration table. Never reports an error.
void AbrirBaseEstadisticas();

} // namespace session
