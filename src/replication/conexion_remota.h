// The remote connection gDBRemota(): the check that a point of sale can be reached, recorded in
// its V_TA_TPV row, or, with no server given, the remote server configured in the statistics
// database, with a second configured set as fallback.
#pragma once

#include <QString>

namespace replication
{

// Keys of the statistics database's configuration: the first and the second remote set.
struct ClavesRemotas {
    QString servidor, base, usuario, password;
};
inline const ClavesRemotas kClavesRemotas{QStringLiteral("grServer"), QStringLiteral("grdbname"),
                                          QStringLiteral("gruser"), QStringLiteral("grpass")};
inline const ClavesRemotas kClavesRemotas1{QStringLiteral("grServer1"), QStringLiteral("grdbname1"),
                                           QStringLiteral("gruser1"), QStringLiteral("grpass1")};
// What an empty database key is filled with (and stored as).
inline const QString kBaseRemotaPorDefecto = QStringLiteral("GANADERIASUR");

// True when gDBRemota() is open on the requested database. A trimmed `puerto` "3306" is refused
// at once. With `servidor` given: opens it (reduced by NombreServidor, then servidorDestino) with
// `base`, `usuario` and `clave` trimmed, in silence; with `codigo` given, records in that point
// of sale's V_TA_TPV row CONECTADO = 1, or CONECTADO = 0 with ULTIMA_DETECCION and the pending
// marks of the running program. With `servidor` empty: the configured sets, first then second;
// on success the session's gRemoto… values hold the set reached; V_TA_TPV is not touched.
// Run-time errors go to InformarError ("Conexion Base Remota", Retry or Cancel; Cancel answers
// False), but for 3704 (object closed), which is passed over. `reservado` is not used.
bool ConexionBaseRemota(const QString& servidor, const QString& base, const QString& usuario,
                        const QString& clave, const QString& codigo, const QString& puerto,
                        bool reservado = true);

} // namespace replication
